// The printer of the layout screen on printers the test provides: the one chosen for a print is
// the one of the next print and of the next visit (the page document keeps it), and a printer
// taken away from the system gives way to the default one.
#include "library/layout/ui/layout_printing.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/layout/ui/testing/test_print_system.h"
#include "library/strings/library_strings.h"
#include "library/ui/ui_text.h"
#include "platform/testing/outside_tools.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace kx::layout::ui {
namespace {

using testing::TestPrintSystem;

class PageDocumentHost : public LayoutHost
{
public:
    Bytes &pageDocument() override { return document; }
    void layoutChanged() override {}
    Bytes document;
};

// A visit of the layout screen: prints once through the print command, the print dialog
// answered by `choose` (which may pick another printer), and leaves. What the screen said.
QStringList printOnce(LayoutHost &host, const std::function<void(QPrinter &)> &choose,
                      QString *printerOnEntry = nullptr)
{
    QStringList said;
    PageLayoutScreen screen(host);
    if (printerOnEntry)
        *printerOnEntry = screen.printer().printerName();
    screen.ask = [&said](const QString &text, bool) {
        said << text;
        return true;
    };
    screen.askPrint = [&choose](QPrinter &p, int &from, int &to) {
        choose(p);
        from = to = 1;
        return true;
    };
    screen.runCommand(lcmd::Print);
    screen.leave();
    return said;
}

const auto kAsItComes = [](QPrinter &) {};

// A visit of `host` after a first print on Beta: it starts on Beta and prints there as the print
// dialog comes (Beta's second job, none on Alpha), and its page document names Beta afterwards
// (read into `set`).
void secondPrintOnBeta(TestPrintSystem &system, PageDocumentHost &host, PageSet &set)
{
    QString entered;
    EXPECT_EQ(printOnce(host, kAsItComes, &entered), QStringList());
    EXPECT_EQ(entered, QStringLiteral("Beta"));
    ASSERT_TRUE(system.waitForJobs(QStringLiteral("Beta"), 2));
    EXPECT_EQ(system.jobs(QStringLiteral("Alpha")), 0);
    ASSERT_FALSE(readPageDocument(host.document, set).damaged);
    ASSERT_TRUE(set.printer.has_value());
    EXPECT_EQ(set.printer->name, "Beta");
}

// Each test starts as a program that has not printed yet.
class LayoutPrinter : public ::testing::Test
{
protected:
    void SetUp() override { setApplicationPrinter(std::nullopt); }
};

TEST_F(LayoutPrinter, ThePrinterChosenForAPrintIsTheOneOfTheNextVisit)
{
    TestPrintSystem system({"Alpha", "Beta"});
    KX_REQUIRE_OUTSIDE_TOOL(system.running(), "The CUPS scheduler (cupsd, lpadmin)");
    PageDocumentHost host;
    QString entered;
    EXPECT_EQ(printOnce(
                  host,
                  [](QPrinter &p) {
                      p.setPrinterName(QStringLiteral("Beta"));
                      p.setColorMode(QPrinter::GrayScale);
                  },
                  &entered),
              QStringList());
    EXPECT_EQ(entered, QStringLiteral("Alpha")) << "the system's default at first";
    ASSERT_TRUE(system.waitForJobs(QStringLiteral("Beta"), 1));

    // The next visit starts on Beta with its settings, and prints there as the dialog comes. The
    // page document holds it, so the model file that stores the document keeps it.
    PageSet set;
    ASSERT_NO_FATAL_FAILURE(secondPrintOnBeta(system, host, set));
    EXPECT_EQ(set.printer->colour, static_cast<std::int32_t>(QPrinter::GrayScale));
    PageDocumentHost reopened;
    reopened.document = host.document;
    PageLayoutScreen screen(reopened);
    EXPECT_EQ(screen.printer().printerName(), QStringLiteral("Beta"));
    EXPECT_EQ(screen.printer().colorMode(), QPrinter::GrayScale);
}

// The printer is the application's: the layout of another model, whose document names none,
// starts on it, and its document keeps it from then on.
TEST_F(LayoutPrinter, AnotherModelsLayoutStartsOnTheApplicationsPrinter)
{
    TestPrintSystem system({"Alpha", "Beta"});
    KX_REQUIRE_OUTSIDE_TOOL(system.running(), "The CUPS scheduler (cupsd, lpadmin)");
    PageDocumentHost first;
    EXPECT_EQ(printOnce(first, [](QPrinter &p) { p.setPrinterName(QStringLiteral("Beta")); }),
              QStringList());
    ASSERT_TRUE(system.waitForJobs(QStringLiteral("Beta"), 1));

    PageDocumentHost other;
    PageSet set;
    ASSERT_NO_FATAL_FAILURE(secondPrintOnBeta(system, other, set));

    // A document that names its own printer is laid out on that one, which the application
    // takes.
    PageDocumentHost named;
    set.printer = PrinterChoice{"Alpha"};
    named.document = writePageDocument(set);
    QString entered;
    EXPECT_EQ(printOnce(named, kAsItComes, &entered), QStringList());
    EXPECT_EQ(entered, QStringLiteral("Alpha"));
    {
        PageDocumentHost fresh;
        PageLayoutScreen screen(fresh);
        EXPECT_EQ(screen.printer().printerName(), QStringLiteral("Alpha"));
    }
}

TEST_F(LayoutPrinter, APrinterTakenAwayGivesWayToTheDefaultOne)
{
    TestPrintSystem system({"Alpha", "Gamma"});
    KX_REQUIRE_OUTSIDE_TOOL(system.running(), "The CUPS scheduler (cupsd, lpadmin)");
    PageDocumentHost host;
    QStringList said;
    {
        PageLayoutScreen screen(host);
        screen.ask = [&said](const QString &text, bool) {
            said << text;
            return true;
        };
        screen.askPrint = [](QPrinter &p, int &from, int &to) {
            p.setPrinterName(QStringLiteral("Gamma"));
            from = to = 1;
            return true;
        };
        screen.runCommand(lcmd::Print);
        ASSERT_TRUE(system.waitForJobs(QStringLiteral("Gamma"), 1));
        // Gone while the screen shows: the next print goes to the default printer.
        system.remove(QStringLiteral("Gamma"));
        screen.askPrint = [](QPrinter &p, int &from, int &to) {
            from = to = 1;
            return p.printerName() == QStringLiteral("Alpha");
        };
        screen.runCommand(lcmd::Print);
        EXPECT_TRUE(system.waitForJobs(QStringLiteral("Alpha"), 1));
        screen.leave();
    }
    EXPECT_EQ(said, QStringList()) << "no print failed";

    // Stored with a printer the system no longer has: the next visit takes the default one.
    PageSet set;
    ASSERT_FALSE(readPageDocument(host.document, set).damaged);
    set.printer = PrinterChoice{"Gamma"};
    host.document = writePageDocument(set);
    QString entered;
    EXPECT_EQ(printOnce(host, kAsItComes, &entered), QStringList());
    EXPECT_EQ(entered, QStringLiteral("Alpha"));
    EXPECT_TRUE(system.waitForJobs(QStringLiteral("Alpha"), 2));
}

// A printer that refuses jobs (cupsreject) queues nothing: the print says so with the print
// service's reason, not a word less than a failed print.
TEST_F(LayoutPrinter, APrinterThatRefusesJobsSaysWhy)
{
    TestPrintSystem system({"Alpha", "Beta"});
    KX_REQUIRE_OUTSIDE_TOOL(system.running(), "The CUPS scheduler (cupsd, lpadmin)");
    system.reject(QStringLiteral("Alpha"));
    PageDocumentHost host;
    const QStringList said = printOnce(host, kAsItComes);
    ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
    const QStringList lines = said[0].split('\n');
    EXPECT_EQ(lines[0], kx::ui::text(libstr::PrintFailed));
    EXPECT_GE(lines.size(), 2) << "the service's reason follows";
    // Printed again on a printer that takes jobs, nothing is said.
    EXPECT_EQ(printOnce(host, [](QPrinter &p) { p.setPrinterName(QStringLiteral("Beta")); }),
              QStringList());
    EXPECT_TRUE(system.waitForJobs(QStringLiteral("Beta"), 1));
    EXPECT_EQ(system.jobs(QStringLiteral("Alpha")), 0);
}

} // namespace
} // namespace kx::layout::ui
