/*
 * Drives one solver run behind a modal dialog that closes itself when the run ends. The first show
 * queues the start, the bridge's signals move the bar and the label, and its finish signal leads
 * to the single ending path, which keeps the result, shows an outcome text if there is one and
 * closes. A start that fails takes that same path directly. One flag lets the run start once;
 * another lets it end once and unlocks closing.
 */
#include "driver/ui/dlg_slv_exec.h"

#include "driver/resources/driver_string_ids.h"
#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kx::ui {

// A small looping picture that shows the run is alive.
class RunAnimation : public QWidget
{
public:
    explicit RunAnimation(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("1000"));
        setFixedSize(48, 48);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_frame = (m_frame + 1) % 12;
            update();
        });
    }
    // Twelve frames of 80 ms make one full turn in 960 ms.
    void play() { m_timer.start(80); }
    void stop() { m_timer.stop(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            // Age counts how far a spoke lies behind the current frame, and older spokes are
            // fainter; the added 12 keeps the remainder from going negative. With m_frame 2, spoke
            // 2 has age 0 and alpha 255, spoke 1 age 1 and alpha 237, spoke 3 age 11 and alpha 57.
            const int age = (m_frame - i + 12) % 12;
            p.setPen(QPen(QColor(40, 90, 160, 255 - age * 18), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -12), QPointF(0, -20));
            p.rotate(30);
        }
    }

private:
    QTimer m_timer;
    int m_frame = 0;
};

CDlgSlvExec::CDlgSlvExec(QWidget *parent, run::RunSettings settings, std::string caption)
    : QDialog(parent), m_settings(std::move(settings)), m_caption(std::move(caption))
{
    // Replaces whatever kind the caller passed, and must come before the bridge is given the kind
    // below.
    m_settings.kind = run::ControllerKind::PreProcessor;
    setWindowTitle(kx::ui::text(driverstr::RunningTitle));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    m_animation = new RunAnimation(this);
    layout->addWidget(m_animation, 0, Qt::AlignHCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1001"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setObjectName(QStringLiteral("1002"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_percent);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel =
        buttons->addButton(kx::ui::text(libstr::AbortButton), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    // A focused auto-default button clicks on Enter, which would get past the key filter in
    // keyPressEvent.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CDlgSlvExec::askCancel);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    resize(360, sizeHint().height());

    m_bridge.showThroughHost(m_caption, m_settings.kind);
    connect(&m_bridge, &RunBridge::progressChanged, this, [this](int p) {
        m_bar->setValue(p);
        m_percent->setText(QStringLiteral("%1%").arg(p));
    });
    connect(&m_bridge, &RunBridge::runFinished, this, &CDlgSlvExec::end);
}

CDlgSlvExec::~CDlgSlvExec() = default;

int CDlgSlvExec::progress() const
{
    return m_bar->value();
}

QString CDlgSlvExec::percentText() const
{
    return m_percent->text();
}

void CDlgSlvExec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // The zero timer defers the start until the event loop runs, so a start that fails at once
        // ends a dialog that is already shown.
        QTimer::singleShot(0, this, &CDlgSlvExec::startRun);
    }
}

void CDlgSlvExec::startRun()
{
    m_run = std::make_unique<run::SolverRun>(m_settings, &m_bridge);
    if (!m_run->start()) {
        end(m_run->result());
        return;
    }
    m_animation->play();
}

void CDlgSlvExec::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgSlvExec::reject()
{
    // Only the run's end closes the dialog; the button asks first.
    if (m_ending)
        QDialog::reject();
}

void CDlgSlvExec::askCancel()
{
    // There is no run between the first show and the queued start, and an ended run has nothing
    // left to stop.
    if (!m_run || m_run->ended())
        return;
    if (host().messageBox(driverstr::AbortRunQuestion, m_caption,
                          mb::YesNo | mb::IconExclamation) == id::Yes)
        m_run->requestStop();
}

void CDlgSlvExec::end(const run::RunResult &result)
{
    // The end can arrive from startRun or from the bridge; the first one counts, and its box is
    // shown once.
    if (m_ending)
        return;
    m_ending = true;
    m_result = result;
    m_animation->stop();
    if (result.succeeded()) {
        m_bar->setValue(100);
        m_percent->setText(QStringLiteral("100%"));
    }
    const std::string text = run::outcomeText(result, m_settings);
    if (!text.empty())
        host().messageBox(text, m_caption, mb::Ok | mb::IconExclamation);
    if (result.succeeded())
        accept();
    else
        QDialog::reject();
}

} // namespace kx::ui
