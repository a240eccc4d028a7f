#include "library/ui/kx_mdi_frame.h"

#include <QMdiArea>
#include <QStackedWidget>

namespace kx::ui {

CKXMDIFrame::CKXMDIFrame(QWidget *parent) : QMainWindow(parent)
{
    m_stack = new QStackedWidget(this);
    m_mdi = new QMdiArea;
    m_mdi->setObjectName("mdiArea");
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_stack->addWidget(m_mdi);
    setCentralWidget(m_stack);
}

void CKXMDIFrame::PushModalScreen(QWidget *screen)
{
    m_stack->addWidget(screen);
    m_pushed.push_back(screen);
    m_stack->setCurrentWidget(screen);
    screen->setFocus();
    if (auto *p = dynamic_cast<PushedScreen *>(screen))
        p->onPushed();
}

bool CKXMDIFrame::PopModalScreen()
{
    if (m_pushed.empty())
        return false;
    QWidget *top = m_pushed.back();
    PopAnswer a = PopAnswer::Destroy;
    if (auto *p = dynamic_cast<PushedScreen *>(top))
        a = p->queryPop();
    if (a == PopAnswer::Refuse)
        return false;
    m_pushed.pop_back();
    m_stack->removeWidget(top);
    if (a == PopAnswer::Destroy)
        top->deleteLater();
    else
        top->hide();
    m_stack->setCurrentWidget(m_pushed.empty() ? static_cast<QWidget *>(m_mdi) : m_pushed.back());
    return true;
}

} // namespace kx::ui
