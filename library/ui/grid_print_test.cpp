// A grid printed to PDF has exactly the pages its pagination counts, the captions on every page
// and the page number at the foot of each; a printer that cannot start is reported, not
// counted as printed; without a printer the PDF goes where the user names it.
#include "library/ui/grid_ex_ctrl.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_print.h"
#include "library/ui/path_dialog.h"
#include "library/ui/ui_text.h"
#include "platform/testing/temp_dir.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace kx {
namespace {

struct Row
{
    float e;
    float nu;
};

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class GridPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 45; ++i)
            rows.push_back({1000.0f + static_cast<float>(i), 0.3f});
        fill(grid);
    }
    void fill(CGridEx &g)
    {
        g.SetColumns({{coltype::RowNumber, 0, 3, 0, 0, 0, "No"},
                      {coltype::Float, offsetof(Row, e), 10, 1, 0, 0, "弾性係数"},
                      {coltype::Float, offsetof(Row, nu), 8, 3, 0, 0, "Poisson"},
                      {coltype::End, sizeof(Row), 0, 0, 0, 0, ""}});
        g.SetData(rows.data(), static_cast<int>(rows.size()), false);
        g.core().SetStyle(gxstyle::Default); // header and page numbers on
        g.core().printFont.setFaceNameUtf8("IPAGothic");
        g.core().printFont.height = 100;
        // A wide line gap gives room for about 20 rows an A4 page.
        g.core().printLayout = {22, 20, 20, 20};
    }

    ScriptedHost host;
    HostScope hostScope{host};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    std::vector<Row> rows;
    CGridEx grid;
};

TEST_F(GridPrint, PdfHasThePaginatedPagesWithHeaderAndFooterOnEach)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    testing_support::TempDir dir;
    const QString file = QString::fromStdString((dir.path() / "grid.pdf").string());
    grid.printer().setOutputFormat(QPrinter::PdfFormat);
    grid.printer().setOutputFileName(file);
    grid.printer().setPageSize(QPageSize(QPageSize::A4));

    const int counted = grid.Print(true);
    const Pagination plan = paginateGrid(grid.core(), grid.printer());
    EXPECT_EQ(counted, plan.pages);
    EXPECT_EQ(plan.pages, (45 + plan.rowsPerPage - 1) / plan.rowsPerPage);
    ASSERT_EQ(plan.pages, 3) << "rows per page " << plan.rowsPerPage;
    ASSERT_EQ(grid.Print(false), 3);

    EXPECT_TRUE(run(pdfinfo, {file}).contains(QRegularExpression("Pages:\\s+3\\n")));
    const QStringList pages =
        run(pdftotext, {"-layout", file, "-"}).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].contains(QString::fromUtf8("弾性係数"))) << p;
        EXPECT_TRUE(pages[p].contains("Poisson")) << p;
        EXPECT_TRUE(pages[p].contains(QString("-%1-").arg(p + 1))) << p;
    }
    // Rows run on from page to page: the last record is on the last page.
    EXPECT_TRUE(pages[2].contains("1044.0"));
    EXPECT_FALSE(pages[1].contains("1044.0"));
    EXPECT_TRUE(host.shown.empty());
}

// The material table's first captions: the swatch column's and the name column's stand apart,
// each as its own word, not run together as one.
TEST_F(GridPrint, ASwatchColumnsCaptionStandsApartFromTheNext)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    struct Material
    {
        LogBrush brush;
        const char *name;
    };
    std::vector<Material> materials{{{0, 0x0000ff, 0}, "Clay"}, {{0, 0x00ff00, 0}, "Sand"}};
    CGridEx g;
    g.SetColumns({{coltype::Brush, offsetof(Material, brush), 6, 0, 0, 0, "表示色"},
                  {coltype::String, offsetof(Material, name), 15, 0, 0, colflag::Left, "材料名"},
                  {coltype::End, sizeof(Material), 0, 0, 0, 0, ""}});
    g.SetData(materials.data(), static_cast<int>(materials.size()), false);
    g.core().SetStyle(gxstyle::Default);
    g.core().printFont.setFaceNameUtf8("IPAGothic");
    g.core().printFont.height = 100;
    testing_support::TempDir dir;
    const QString file = QString::fromStdString((dir.path() / "materials.pdf").string());
    g.printer().setOutputFormat(QPrinter::PdfFormat);
    g.printer().setOutputFileName(file);
    ASSERT_EQ(g.Print(false), 1);
    const QStringList words =
        run(pdftotext, {file, "-"}).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    EXPECT_TRUE(words.contains(QString::fromUtf8("表示色"))) << words.join(' ').toStdString();
    EXPECT_TRUE(words.contains(QString::fromUtf8("材料名"))) << words.join(' ').toStdString();
}

TEST_F(GridPrint, APdfThatCannotBeWrittenSaysWhyAndWhere)
{
    grid.printer().setOutputFormat(QPrinter::PdfFormat);
    grid.printer().setOutputFileName("/nonexistent-folder/x/grid.pdf");
    host.boxAnswers = {id::Ok};
    EXPECT_EQ(grid.Print(false), -1);
    ASSERT_EQ(host.shown.size(), 1u);
    // Why, and where.
    EXPECT_EQ(host.shown[0].text,
              kx::text(libstr::PrintFailed) + "\n" + kx::text(libstr::ReasonFolderMissing) +
                  kx::text(libstr::PathLabel) + "/nonexistent-folder/x/grid.pdf");
}

// Answers the save dialog that printing opens: the file, or Cancel when empty. False when no
// save dialog came up.
bool printAnswering(CGridEx &g, const QString &file, int *printed)
{
    bool asked = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<ui::PathDialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible())
            return;
        asked = true;
        poll.stop();
        if (file.isEmpty()) {
            dlg->reject();
            return;
        }
        // The name typed into its name field, as a user types it, then Save.
        dlg->findChild<QLineEdit *>("fileNameEdit")->setText(file);
        dlg->accept();
    });
    poll.start();
    *printed = g.Print(false);
    return asked;
}

// Without a printer the grid is printed to a PDF the user names; Cancel writes nothing, and no
// file in the home folder is written or overwritten.
TEST_F(GridPrint, WithoutAPrinterThePdfGoesWhereTheUserSays)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    testing_support::TempDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    const QString inHome = QString::fromStdString((home.path() / "grid.pdf").string());
    {
        CGridEx g;
        fill(g);
        g.printer().setPageSize(QPageSize(QPageSize::A4));
        int printed = -1;
        EXPECT_TRUE(printAnswering(g, QString(), &printed));
        EXPECT_EQ(printed, 0);
        EXPECT_FALSE(QFileInfo::exists(inHome));

        testing_support::TempDir out;
        const QString file = QString::fromStdString((out.path() / "table.pdf").string());
        EXPECT_TRUE(printAnswering(g, file, &printed));
        EXPECT_EQ(printed, 3);
        EXPECT_TRUE(QFileInfo(file).size() > 0);
        EXPECT_FALSE(QFileInfo::exists(inHome));
        EXPECT_TRUE(host.shown.empty());
    }
    qputenv("HOME", oldHome);
}

// A file name typed without an extension is given ".pdf".
TEST_F(GridPrint, APdfNameTypedWithoutAnExtensionGetsIt)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    testing_support::TempDir out;
    CGridEx g;
    fill(g);
    g.printer().setPageSize(QPageSize(QPageSize::A4));
    int printed = -1;
    EXPECT_TRUE(
        printAnswering(g, QString::fromStdString((out.path() / "table").string()), &printed));
    EXPECT_EQ(printed, 3);
    EXPECT_GT(QFileInfo(QString::fromStdString((out.path() / "table.pdf").string())).size(), 0);
    EXPECT_FALSE(std::filesystem::exists(out.path() / "table"));
    EXPECT_TRUE(host.shown.empty());
}

} // namespace
} // namespace kx
