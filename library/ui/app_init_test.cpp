// Window programs keep the classic decimal point whatever the user's locale, and Qt's own buttons
// read in Japanese like the rest of the programs.
#include "library/ui/app_init.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"
#include "platform/text/file_name_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes the catalogue out again: the other tests of this program expect Qt's own texts.
void removeCatalogues()
{
    const auto installed = qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
    for (QTranslator *t : installed) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(QLocale::c());
}

// Every text a user reads on the dialog: labels, buttons, group titles and tabs.
QStringList shownTexts(const QWidget &dialog)
{
    QStringList out;
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        out << l->text();
    for (const QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        out << b->text();
    for (const QGroupBox *g : dialog.findChildren<QGroupBox *>())
        out << g->title();
    for (const QTabWidget *t : dialog.findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            out << t->tabText(i);
    return out;
}

} // namespace

TEST(AppInit, NumbersStayClassicUnderTheApplication)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
}

TEST(AppInit, QtsOwnButtonsReadInJapaneseAfterTheStartUp)
{
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    if (!QFile::exists(catalogue))
        GTEST_SKIP() << "Qt's Japanese catalogue is not installed: " << catalogue.toStdString();
    kx::ui::initApplication();
    kx::ui::initApplication(); // a second start-up adds no second catalogue

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // The kinds in the file dialogs' lists: a folder is a フォルダ.
    QFileIconProvider kinds;
    EXPECT_EQ(kinds.type(QFileInfo(QDir::tempPath())), QStringLiteral("フォルダ"));
    // Numbers Qt's own controls show stay in the classic form.
    EXPECT_EQ(QLocale().toString(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(QLocale().toString(2.5), QStringLiteral("2.5"));
    // Asked only now: the start-up alone must have loaded the catalogue.
    EXPECT_TRUE(kx::ui::useJapaneseQtTexts());

    EXPECT_EQ(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly).size(), 1);
    removeCatalogues();
}

TEST(AppInit, ThePrintDialogReadsInJapaneseThroughout)
{
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    if (!QFile::exists(catalogue))
        GTEST_SKIP() << "Qt's Japanese catalogue is not installed: " << catalogue.toStdString();
    kx::ui::initApplication();
    QPrinter printer;
    QPrintDialog dialog(&printer);
    const QStringList texts = shownTexts(dialog);
    for (const char *japanese : {"ページ指定", "なし", "両面印刷", "長辺綴じ", "短辺綴じ"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(japanese))) << japanese;
    // No text of Latin words alone (an accelerator's "&" aside).
    const QRegularExpression english(QStringLiteral("^[A-Za-z][A-Za-z &:]*$"));
    for (const QString &t : texts)
        EXPECT_FALSE(english.match(t).hasMatch()) << t.toStdString();
    removeCatalogues();
}

// The printer's properties, opened from the print dialog: every tab in Japanese.
TEST(AppInit, ThePrinterPropertiesTabsReadInJapanese)
{
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    if (!QFile::exists(catalogue))
        GTEST_SKIP() << "Qt's Japanese catalogue is not installed: " << catalogue.toStdString();
    kx::ui::initApplication();
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"),
              QString::fromUtf8("詳細設定"));
    QPrinter printer;
    QPrintDialog dialog(&printer);
    auto *properties = dialog.findChild<QPushButton *>(QStringLiteral("properties"));
    if (!properties || !properties->isEnabled()) {
        removeCatalogues();
        GTEST_SKIP() << "the print dialog offers no printer properties here";
    }
    QStringList tabs;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == &dialog)
            return;
        for (const QTabWidget *t : modal->findChildren<QTabWidget *>())
            for (int i = 0; i < t->count(); ++i)
                tabs << t->tabText(i);
        poll.stop();
        static_cast<QDialog *>(modal)->reject();
    });
    poll.start();
    properties->click();
    EXPECT_TRUE(tabs.contains(QString::fromUtf8("詳細設定"))) << tabs.join('|').toStdString();
    const QRegularExpression english(QStringLiteral("^[A-Za-z][A-Za-z &:]*$"));
    for (const QString &t : tabs)
        EXPECT_FALSE(english.match(t).hasMatch()) << t.toStdString();
    removeCatalogues();
}

// A path on the command line reaches the program with its bytes, whatever they are.
TEST(AppInit, CommandLineArgumentsKeepEveryByteOfAPath)
{
    std::vector<std::string> given = {"pre", "/data/\x83\x5f\x83\x80/\x92\xe7\x91\xcc.pmxl",
                                      "/x/caf\xe9 \xff.pmxl", "/data/ダム.pmxl"};
    std::vector<char *> argv;
    for (std::string &a : given)
        argv.push_back(a.data());
    const QStringList args = kx::ui::commandLineArguments(int(argv.size()), argv.data());
    ASSERT_EQ(args.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kx::platform::fileNameBytes(args[i].toStdString()), given[std::size_t(i) + 1]);
    EXPECT_EQ(args[2], QString::fromUtf8("/data/ダム.pmxl"));
}

// Without a display a script's program takes the offscreen platform rather than aborting; a
// platform the user named, or any display, keeps Qt's own choice.
TEST(AppInit, OffscreenOnlyWithoutAnyDisplayOrNamedPlatform)
{
    const char *names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    // Each given back as it was at the end.
    kx::testing_support::EnvScope kept[] = {{names[0], ""}, {names[1], ""}, {names[2], ""}};
    const struct
    {
        const char *what, *display, *wayland, *platform;
        bool chosen;               // the offscreen platform taken
        const char *platformAfter; // null: left unset
    } cases[] = {
        {"no display at all", nullptr, nullptr, nullptr, true, "offscreen"},
        {"empty display names", "", "", nullptr, true, "offscreen"},
        {"an X display", ":3", nullptr, nullptr, false, nullptr},
        {"a Wayland display", nullptr, "wayland-0", nullptr, false, nullptr},
        {"the user's platform", nullptr, nullptr, "xcb", false, "xcb"},
        {"the user's platform with a display", ":3", nullptr, "minimal", false, "minimal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const char *values[] = {c.display, c.wayland, c.platform};
        for (int i = 0; i < 3; ++i)
            values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
        EXPECT_EQ(kx::ui::useOffscreenWithoutDisplay(), c.chosen);
        const char *after = std::getenv("QT_QPA_PLATFORM");
        EXPECT_EQ(after ? std::string(after) : "(unset)",
                  c.platformAfter ? c.platformAfter : "(unset)");
    }
}
