#include "library/ui/app_init.h"

#include "library/errors/settings_file_notice.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"
#include "platform/text/file_name_text.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSocketNotifier>
#include <QTranslator>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kx::ui {

namespace {

// The print dialog's texts the catalogue lacks (its page choice and its double-sided printing,
// the printer properties' advanced tab), from our own table.
QString printDialogText(const char *context, const char *source)
{
    static constexpr struct
    {
        const char *context;
        const char *source;
        libstr::Id id;
    } kTexts[] = {
        {"QPrintSettingsOutput", "Pages", libstr::PrintPagesChoice},
        {"QPrintSettingsOutput", "Off", libstr::DuplexOff},
        {"QPrintSettingsOutput", "Double Sided Printing", libstr::DuplexPrinting},
        {"QPrintSettingsOutput", "Long side binding", libstr::LongSideBinding},
        {"QPrintSettingsOutput", "Short side binding", libstr::ShortSideBinding},
        {"QPrintPropertiesWidget", "Advanced", libstr::PrinterAdvancedTab},
    };
    for (const auto &t : kTexts)
        if (std::strcmp(context, t.context) == 0 && std::strcmp(source, t.source) == 0)
            return kx::ui::text(t.id);
    return {};
}

// Qt's catalogue, with the kinds of the file dialog's list it lacks: the catalogue holds "Folder",
// "File", "Drive" and "Unknown" under the file dialog, where older Qt asked for them, so the list
// of today's dialogs would show them in English. They are looked up there instead. The print
// dialog's missing texts come from our table.
class QtCatalogue : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *disambiguation,
                      int n) const override
    {
        QString t = QTranslator::translate(context, source, disambiguation, n);
        if (t.isEmpty() && context && source &&
            std::strcmp(context, "QAbstractFileIconProvider") == 0)
            t = QTranslator::translate("QFileDialog", source, nullptr, n);
        if (t.isEmpty() && context && source)
            t = printDialogText(context, source);
        return t;
    }
};

} // namespace

void useClassicNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

bool useJapaneseQtTexts()
{
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *translator = new QtCatalogue(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    // Qt's own lists (the file kinds' descriptions) follow the default locale's language; its
    // numbers keep the classic form without group separators.
    QLocale japanese(QLocale::Japanese, QLocale::Japan);
    japanese.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(japanese);
    return true;
}

void initApplication()
{
    useClassicNumbers();
    useJapaneseQtTexts();
    tellSettingsFilesLeftAlone();
}

bool useOffscreenWithoutDisplay()
{
    const auto set = [](const char *name) {
        const char *v = std::getenv(name);
        return v && *v;
    };
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return false;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &number, 1);
    errno = saved;
}

} // namespace

void endOnTerminationSignal()
{
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        unsigned char number = 0;
        if (::read(g_signalPipe[0], &number, 1) == 1)
            QCoreApplication::exit(128 + number);
    });
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

QStringList commandLineArguments(int argc, char **argv)
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << QString::fromStdString(platform::keepFileNameBytes(argv[i]));
    return out;
}

} // namespace kx::ui
