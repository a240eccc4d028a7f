// Runvik MODEL [CALLER [SOLVER]]: runs the analysis of one model file with a progress window and
// ends by itself when the solver has ended. Exit status 0 when the analysis succeeded (results
// stored, model analysed), 1 when it did not, 2 without a model. CALLER is a window handle that
// is told the outcome (0 for none); SOLVER defaults to the Solver program beside this one.

#include "driver/run/runvik_settings.h"
#include "driver/ui/driver_frame.h"
#include "library/settings/ini_backend.h"
#include "library/ui/app_init.h"
#include "library/ui/qt_host.h"
#include "post/core/result_model_check.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2)
        return kx::ui::DriverUsage;
    // A batch run on a machine without a screen runs all the same, its boxes on the console.
    kx::ui::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    kx::ui::initApplication();
    // Every box also goes to the console; without a screen nobody could answer one, so a run
    // from a script takes each box's Escape answer and ends with its status.
    kx::ui::QtHost host;
    host.echoToConsole = true;
    host.unattended = kx::ui::QtHost::displayIsHeadless();
    kx::setHost(&host);

    const kx::run::RunvikSettings settings;
    kx::run::RunSettings s;
    s.modelPath = argv[1];
    const uint32_t caller =
        argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 0;
    s.solverProgram = argc > 3 ? std::string(argv[3])
                               : QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("Solver"))
                                     .toStdString();
    s.workFolder = settings.TmpDir.value();
    s.debug = settings.SolverDebug.value();
    s.resultLayoutSetting = kx::SolverForcedWriteVer.value();
    const std::string convert = kx::run::RunvikSolverSettings().ConvertOnly.value();
    s.convertOnly =
        QString::fromStdString(convert).compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
    s.storedModelCheck = kx::post::resultModelRefusal;

    kx::ui::CDriverFrame frame(s, caller);
    // The run's boxes, the stop question among them, belong to the progress dialog.
    host.owner = [&frame]() -> QWidget * {
        if (QWidget *dialog = frame.progressDialog())
            return dialog;
        return QApplication::activeWindow();
    };
    int status = kx::ui::DriverFailed;
    QObject::connect(&frame, &kx::ui::CDriverFrame::closed, &app, [&](int st) {
        status = st;
        app.quit();
    });
    QTimer::singleShot(0, &frame, &kx::ui::CDriverFrame::start);
    app.exec();
    kx::setHost(nullptr);
    return status;
}
