#include "library/ui/wmf_label.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// The library's pictures live in a static library: their resource is registered by hand.
static void initLibraryPictures()
{
    Q_INIT_RESOURCE(library_pictures);
}

namespace kx::ui {

CWMFlabel::CWMFlabel(QWidget *parent) : QFrame(parent)
{
    static const bool registered = (initLibraryPictures(), true);
    (void)registered;
}

CWMFlabel::~CWMFlabel() = default;

bool CWMFlabel::LoadMetafile(const QString &name)
{
    QFile f(":/pictures/" + name + ".svg");
    if (!f.open(QIODevice::ReadOnly)) {
        m_picture.reset();
        update();
        return false;
    }
    return loadPicture(f.readAll());
}

bool CWMFlabel::loadPicture(const QByteArray &svg)
{
    auto r = std::make_unique<QSvgRenderer>(svg);
    if (!r->isValid()) {
        m_picture.reset();
        update();
        return false;
    }
    // A picture with its own view box knows its extent and is fitted to the label.
    m_scaled = svg.contains("viewBox");
    r->setAspectRatioMode(Qt::IgnoreAspectRatio);
    m_picture = std::move(r);
    update();
    return true;
}

void CWMFlabel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (!m_picture)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect();
    if (m_scaled)
        m_picture->render(&p, QRectF(area));
    else
        m_picture->render(&p, QRectF(area.topLeft(), QSizeF(m_picture->defaultSize())));
}

} // namespace kx::ui
