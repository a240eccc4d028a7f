// The values window on a block with beams and a wire solved by the solver, driven through
// Post's frame as a user drives it: the kinds chosen by the window's commands, points picked
// with the mouse on the canvas; the beam and wire tables list the records the solver stored for
// the picked elements; the display options, the next label, the saved selection, the right-button
// menu and the lists that follow the window's activation.
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"
#include "post/frame/ui/testing/open_model.h"

#include "library/host/testing/test_backends.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_ex_ctrl.h"
#include "library/ui/path_dialog.h"
#include "library/ui/path_text.h"
#include "library/ui/testing/wait_until.h"
#include "model/file/example_models.h"
#include "platform/testing/temp_dir.h"
#include "post/core/member_results.h"
#include "post/core/post_settings.h"
#include "post/core/testing/post_fixtures.h"
#include "post/views/axis_lines.h"
#include "post/views/ui/grid_dialog.h"
#include "post/views/ui/post_henkei.h"
#include "post/views/ui/post_value.h"
#include "post/views/ui/table_print_dlg.h"
#include "post/views/window_command_ids.h"
#include "solver/testing/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QRubberBand>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kx::post::ui {
namespace {

using kx::ui::testing::waitUntil;

// The square block with beams on its right side and its loaded top and a wire on its left side,
// solved with 44-byte records (the beams' shear force stored).
const std::string &beamModel()
{
    static solver::testing::TempDir dir;
    static const std::string path = [] {
        model::ModelData st;
        model::file::buildSquareWithMembers(st);
        const std::string p = dir.folder() + "beams.pmxl";
        EXPECT_EQ(post::testing::writeAndSolve(st, p, 1), "");
        return p;
    }();
    return path;
}

// The stored records of a member kind in element order, as the axis-line window reads them.
std::vector<MemberValue> storedRecords(const PostModel &m, int kind)
{
    std::vector<MemberValue> out;
    if (const auto members = readMemberResults(m, kind))
        for (const SegmentMembers &sm : *members)
            out.insert(out.end(), sm.values.begin(), sm.values.end());
    return out;
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods,
               Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), b, held, mods);
    QApplication::sendEvent(w, &e);
}

class ValueWindow : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override
    {
        host.boxAnswers = {id::Ok, id::Ok, id::Ok};
        frame = testing::shownFrame();
        ASSERT_TRUE(testing::openThroughCommand(*frame, beamModel()));
        ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndValue));
        w = static_cast<CPostValue *>(frame->GetResultWnd(WndValue));
        // Restored from its icon at its usable size, and fitted there.
        ASSERT_TRUE(waitUntil([this] {
            const QSize usable = usableResultWndSize(w->mdiArea());
            w->canvas()->grab();
            return frame->GetActiveResultWnd() == w && !w->isMinimized() &&
                   w->width() >= usable.width() / 2 && w->height() >= usable.height() / 2 &&
                   w->view().scale > 0 && w->view().width == w->canvas()->width() &&
                   w->view().height == w->canvas()->height();
        }));
    }

    // Clicks at candidate c where the window draws it.
    void click(int c, bool shift)
    {
        const QPoint at = w->candidateOnScreen(c, w->view()) + QPoint(1, -1);
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        sendMouse(w->canvas(), QEvent::MouseButtonPress, at, mods);
        sendMouse(w->canvas(), QEvent::MouseButtonRelease, at, mods);
    }

    std::vector<std::vector<std::string>> tableRows() const
    {
        std::vector<std::vector<std::string>> out;
        if (!w->table())
            return out;
        const CGridExCore &g = w->table()->grid()->core();
        for (int r = 0; r < g.rowCount(); ++r) {
            out.emplace_back();
            for (int c = 0; c < g.columnCount(); ++c)
                out.back().push_back(
                    QString::fromStdString(g.CellText(r, c)).trimmed().toStdString());
        }
        return out;
    }

    QImage picture()
    {
        QImage img(w->canvas()->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        w->paintClient(p, QRegion(img.rect()));
        return img;
    }

    std::unique_ptr<CMDIPostFrame> frame;
    CPostValue *w = nullptr;
};

std::string cell(float v, const char *format)
{
    return QString::asprintf(format, double(v)).trimmed().toStdString();
}

TEST_F(ValueWindow, PickedMembersListTheRecordsTheSolverStored)
{
    struct Case
    {
        int command, memberKind;
        std::size_t columns;
    };
    for (const Case c : {Case{kPickBeam, kMemberBeam, 6}, Case{kPickWire, kMemberWire, 4}}) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(frame->OnCommand(c.command));
        frame->updateCommands();
        EXPECT_TRUE(frame->action(c.command)->isChecked());
        const std::vector<MemberValue> records =
            storedRecords(frame->document().model(), c.memberKind);
        const auto &candidates = w->picks().candidates();
        ASSERT_EQ(candidates.size(), records.size());
        ASSERT_GE(candidates.size(), 4u);
        // Each point lies where the solver put the record of its element.
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_TRUE(candidates[i]);
            EXPECT_NEAR(candidates[i]->x, records[i].x, 1e-4) << i;
            EXPECT_NEAR(candidates[i]->y, records[i].y, 1e-4) << i;
        }
        click(3, false);
        click(1, true);
        const auto rows = tableRows();
        ASSERT_EQ(rows.size(), 2u);
        for (std::size_t r = 0; r < 2; ++r) {
            const MemberValue &v = records[r == 0 ? 3 : 1];
            ASSERT_EQ(rows[r].size(), c.columns);
            EXPECT_EQ(rows[r][0], std::to_string(r + 1));
            EXPECT_EQ(rows[r][1], cell(v.x, "%10.4f"));
            EXPECT_EQ(rows[r][2], cell(v.y, "%10.4f"));
            for (std::size_t k = 3; k < c.columns; ++k)
                EXPECT_EQ(rows[r][k], cell(v.v[k - 3], "%10.6f")) << k;
        }
        if (c.memberKind == kMemberBeam) {
            EXPECT_NE(records[3].v[2], 0.0f) << "44-byte records hold the shear force";
        }
    }
    EXPECT_TRUE(host.texts("box").empty());
}

TEST_F(ValueWindow, MemberRecordsThatCannotBeReadGiveTheMessageAndNoTable)
{
    ASSERT_TRUE(frame->OnCommand(kPickBeam));
    // The step's records read from result data cut short (a file cut short reads the same way).
    PostModel &m = frame->document().model();
    m.resultData.resize(m.resultData.size() / 2);
    keepMemberResults(m);
    click(0, false);
    EXPECT_EQ(w->table(), nullptr);
    EXPECT_EQ(host.texts("box"), (std::vector<std::string>{"データに異常があります(0002)"}));
}

TEST_F(ValueWindow, MemberRecordsAreReadWithTheStepNotAtEachPick)
{
    ASSERT_TRUE(frame->OnCommand(kPickBeam));
    click(0, false);
    const auto one = tableRows();
    ASSERT_EQ(one.size(), 1u);
    // The result bytes are not read again by a pick: the table lists the step's records.
    PostModel &m = frame->document().model();
    m.resultData.resize(m.resultData.size() / 2);
    click(2, true);
    EXPECT_TRUE(host.texts("box").empty());
    const auto two = tableRows();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], one[0]);
}

TEST_F(ValueWindow, AMemberSelectionComesBackFromTheModelFile)
{
    ASSERT_TRUE(frame->OnCommand(kPickBeam));
    click(0, false);
    click(5, true);
    click(2, true);
    const auto before = tableRows();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(frame->OnCommand(cmd::SaveSelection));
    ASSERT_TRUE(frame->OnCommand(kPickDisplacement));
    EXPECT_EQ(w->table() ? w->table()->grid()->core().columnCount() : 0, 0);
    ASSERT_TRUE(frame->OnCommand(cmd::LoadSelection));
    EXPECT_EQ(w->picks().kind(), kPickBeam);
    EXPECT_EQ(tableRows(), before);
    EXPECT_TRUE(host.texts("box").empty());
}

TEST_F(ValueWindow, TheNextLabelDialogNumbersTheNextShiftPick)
{
    click(0, false);
    click(1, true);
    QString start;
    QTimer::singleShot(0, [&start] {
        if (auto *d = qobject_cast<CWordEditDlg *>(QApplication::activeModalWidget())) {
            auto *edit = d->findChild<QLineEdit *>();
            start = edit->text();
            edit->setText("10");
            d->accept();
        }
    });
    frame->updateCommands();
    ASSERT_TRUE(frame->action(cmd::NextLabel)->isVisible() &&
                frame->action(cmd::NextLabel)->isEnabled());
    ASSERT_TRUE(frame->OnCommand(cmd::NextLabel));
    EXPECT_EQ(start.toStdString(), "3") << "one past the highest label";
    click(4, true);
    ASSERT_EQ(w->picks().picks().size(), 3u);
    EXPECT_EQ(w->picks().picks().back().label, 10);
    EXPECT_EQ(tableRows().back()[0], "10");
}

TEST_F(ValueWindow, TheDeformedMeshOptionDrawsItAndIsKept)
{
    const QColor deformed = frame->document().colour(15);
    auto count = [&](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y).rgb() == deformed.rgb();
        return n;
    };
    EXPECT_EQ(count(picture()), 0);
    QStringList boxes;
    QTimer::singleShot(0, [&boxes] {
        if (QWidget *d = QApplication::activeModalWidget()) {
            for (QCheckBox *b : d->findChildren<QCheckBox *>()) {
                boxes << b->text();
                if (b->text() == QString::fromUtf8("変形後メッシュの表示"))
                    b->setChecked(true);
            }
            static_cast<QDialog *>(d)->accept();
        }
    });
    ASSERT_TRUE(frame->OnCommand(cmd::DisplayOptions));
    EXPECT_EQ(boxes, (QStringList{"選択点のみ印刷", "変位後の座標に節点を表示",
                                  "変形後メッシュの表示", "変形前メッシュの表示"}));
    EXPECT_EQ(w->options(), (ValueOptions{0, 0, 1, 0, 0}));
    EXPECT_GT(count(picture()), 50);
    frame.reset();
    EXPECT_EQ(PostProcessorSettings().ValueWindowOption.value(), "0,0,1,0,0");
}

TEST_F(ValueWindow, DisplacedNodesArePickedWhereTheDeformationWindowDrawsThem)
{
    // The deformation window in multiplier mode, with a factor that moves the nodes visibly.
    auto *henkei = static_cast<CPostHenkei *>(frame->GetResultWnd(WndHenkei));
    henkei->setRelativeScale(false);
    float largest = 0;
    for (const float u : frame->document().model().disp)
        largest = std::max(largest, std::fabs(u));
    ASSERT_GT(largest, 0.0f);
    ASSERT_TRUE(henkei->setDeformationValue(60.0f / (largest * w->view().scale)));
    ValueOptions o{};
    o[kDisplacedNodes] = 1;
    w->setOptions(o);
    const PostModel &m = frame->document().model();
    // The node that moves farthest.
    int node = 0;
    for (int n = 0; n < m.nodeCount; ++n)
        if (std::hypot(m.disp[2 * std::size_t(n)], m.disp[2 * std::size_t(n) + 1]) >
            std::hypot(m.disp[2 * std::size_t(node)], m.disp[2 * std::size_t(node) + 1]))
            node = n;
    const QPoint still(WorldToScreenX(m.x[std::size_t(node)], w->view()),
                       WorldToScreenY(m.y[std::size_t(node)], w->view()));
    const QPoint moved = w->candidateOnScreen(node, w->view());
    EXPECT_GT((moved - still).manhattanLength(), 40);
    click(node, false);
    ASSERT_EQ(w->picks().picks().size(), 1u);
    EXPECT_EQ(w->picks().picks()[0].candidate, node);
    // The table keeps the node's own position.
    EXPECT_EQ(tableRows()[0][1], cell(m.x[std::size_t(node)], "%10.4f"));
}

TEST_F(ValueWindow, TheRightButtonMenuChoosesTheKindsAndStrainModeDisablesTheMembers)
{
    struct Item
    {
        std::string text;
        bool enabled;
    };
    auto items = [this] {
        std::vector<Item> out;
        QTimer::singleShot(0, [&out] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : menu->actions())
                    out.push_back({a->text().toStdString(), a->isEnabled()});
                menu->hide();
                menu->actions()[3]->trigger();
            }
        });
        sendMouse(w->canvas(), QEvent::MouseButtonPress, {5, 5}, Qt::NoModifier, Qt::RightButton);
        return out;
    };
    const std::vector<Item> stress = items();
    ASSERT_EQ(stress.size(), 4u);
    EXPECT_EQ(stress[0].text, "変位(&H)");
    EXPECT_EQ(stress[1].text, "応力(&S)");
    EXPECT_EQ(stress[2].text, "ワイヤー(&B)");
    EXPECT_EQ(stress[3].text, "梁(&E)");
    EXPECT_TRUE(stress[2].enabled && stress[3].enabled);
    EXPECT_EQ(w->picks().kind(), kPickBeam);

    ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
    const std::vector<Item> strain = items();
    ASSERT_EQ(strain.size(), 4u);
    EXPECT_EQ(strain[1].text, "ひずみ");
    EXPECT_EQ(strain[3].text, "梁");
    EXPECT_FALSE(strain[2].enabled || strain[3].enabled);
}

// The excavation's second step has lost the upper layer: the points that can be picked are
// those of the step shown, and picks keep their labels where a point is left.
TEST_F(ValueWindow, AnotherStepHasItsOwnPointsAndThePicksStayWhereTheyLie)
{
    solver::testing::TempDir dir;
    const std::string model = dir.folder() + "excavation.pmxl";
    ASSERT_EQ(post::testing::writeExcavation(model, true), "");
    ASSERT_TRUE(testing::openThroughCommand(*frame, model));
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndValue));
    w = static_cast<CPostValue *>(frame->GetResultWnd(WndValue));
    ASSERT_TRUE(w->OnCommand(kPickGauss));
    const auto shownPoints = [this] {
        return std::count_if(w->picks().candidates().begin(), w->picks().candidates().end(),
                             [](const auto &c) { return c.has_value(); });
    };
    ASSERT_EQ(shownPoints(), 4 * frame->document().model().continuumCount);
    const QPoint corner(w->canvas()->width() - 2, w->canvas()->height() - 2);
    sendMouse(w->canvas(), QEvent::MouseButtonPress, {2, 2}, Qt::NoModifier);
    sendMouse(w->canvas(), QEvent::MouseButtonRelease, corner, Qt::NoModifier);
    ASSERT_EQ(int(w->picks().picks().size()), 8);
    std::map<int, WorldPoint> before;
    for (const Pick &p : w->picks().picks())
        before[p.label] = {p.x, p.y};

    ASSERT_TRUE(frame->OnCommand(cmd::NextStep));
    ASSERT_EQ(frame->document().model().shownStep, 2);
    ASSERT_EQ(frame->document().model().continuumCount, 1);
    EXPECT_EQ(shownPoints(), 4);
    ASSERT_EQ(w->picks().picks().size(), 4u);
    for (const Pick &p : w->picks().picks()) {
        const auto &c = w->picks().candidates().at(std::size_t(p.candidate));
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(before.at(p.label).x, c->x) << "label " << p.label;
        EXPECT_EQ(before.at(p.label).y, c->y) << "label " << p.label;
        EXPECT_LT(c->y, 5.0) << "a point of the dug-out layer";
    }
    ASSERT_NE(w->sheet(), nullptr);
}

TEST_F(ValueWindow, ADragShowsItsRectangleAndTheTableGoesWithTheWindow)
{
    // The rubber band shows once the button has been held a moment, and goes at the release.
    auto *band = w->canvas()->findChild<QRubberBand *>();
    ASSERT_NE(band, nullptr);
    const QPoint corner(w->canvas()->width() - 4, w->canvas()->height() - 4);
    sendMouse(w->canvas(), QEvent::MouseButtonPress, {4, 4}, Qt::NoModifier);
    sendMouse(w->canvas(), QEvent::MouseMove, {40, 40}, Qt::NoModifier);
    EXPECT_FALSE(band->isVisible()) << "not at once";
    QThread::msleep(250);
    sendMouse(w->canvas(), QEvent::MouseMove, corner, Qt::NoModifier);
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(band->geometry(), QRect(QPoint(4, 4), corner));
    sendMouse(w->canvas(), QEvent::MouseButtonRelease, corner, Qt::NoModifier);
    EXPECT_FALSE(band->isVisible());
    EXPECT_EQ(int(w->picks().picks().size()), frame->document().model().nodeCount);

    // The table hides while another result window is active and comes back with this one.
    ASSERT_NE(w->table(), nullptr);
    EXPECT_TRUE(w->table()->isVisible());
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndConter));
    EXPECT_TRUE(waitUntil([this] { return !w->table()->isVisible(); }));
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndValue));
    EXPECT_TRUE(waitUntil([this] { return w->table()->isVisible(); }));
}

// Every node inside the window's picture.
void pickAllNodes(CPostValue &w)
{
    const QSize size = w.canvas()->size();
    w.mouseSelect({1, 1}, {size.width() - 2, size.height() - 2}, false);
}

// A column the user dragged narrower than its title keeps that width when the table is built
// again; only a table shown for the first time widens its columns to their texts.
TEST_F(ValueWindow, ANarrowedColumnKeepsItsWidthWhenTheTableComesBack)
{
    pickAllNodes(*w);
    ASSERT_NE(w->table(), nullptr);
    CGridList *grid = w->table()->grid();
    const int title =
        grid->fontMetrics().horizontalAdvance(QString::fromStdString(grid->core().caption(3)));
    ASSERT_GT(grid->columnWidth(3), title) << "first shown: as wide as its title";
    grid->setColumnWidth(3, title / 3); // as far as the header lets it
    const int narrowed = grid->columnWidth(3);
    ASSERT_LT(narrowed, title);
    w->table()->close();
    ASSERT_TRUE(frame->OnCommand(kPickDisplacement)); // picking anew closes the list
    pickAllNodes(*w);
    ASSERT_NE(w->table(), nullptr);
    EXPECT_EQ(w->table()->grid()->columnWidth(3), narrowed);
}

// The wire and beam tables list forces, which strain mode does not show: the mode change takes
// them away, and 数値の印刷 and 数値複写 are disabled until stress mode is back; the picks stay,
// and there the table of the chosen kind comes back with them.
TEST_F(ValueWindow, MemberTablesGoWithStrainModeAndTheirCommandsWithThem)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const int kind : {kPickWire, kPickBeam}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(frame->OnCommand(kind));
        click(1, false);
        const auto stress = tableRows();
        ASSERT_EQ(stress.size(), 1u);
        const QString force = QString::fromStdString(stress[0][3]);
        ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
        EXPECT_EQ(w->table(), nullptr);
        clipboard->setText("before");
        for (const int id : {cmd::CopyValues, cmd::PrintValues}) {
            EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
            EXPECT_FALSE(frame->OnCommand(id)) << id;
        }
        EXPECT_EQ(w->table(), nullptr);
        EXPECT_EQ(clipboard->text(), "before");
        EXPECT_EQ(w->picks().picks().size(), 1u);
        ASSERT_TRUE(frame->OnCommand(cmd::StressMode));
        EXPECT_TRUE(frame->action(cmd::PrintValues)->isEnabled());
        ASSERT_TRUE(frame->OnCommand(cmd::CopyValues));
        EXPECT_EQ(tableRows(), stress);
        EXPECT_TRUE(clipboard->text().contains(force)) << clipboard->text().toStdString();
    }
}

// A table or the sheet the user moved opens where it was left when the window builds it again
// for another mode, setting or kind; the tables share one place, the sheet has its own.
TEST_F(ValueWindow, AMovedListOpensWhereTheUserLeftIt)
{
    const QPoint tablePlace(40, 50), sheetPlace(60, 90);
    pickAllNodes(*w);
    ASSERT_NE(w->table(), nullptr);
    w->table()->move(tablePlace);
    w->setOptions(w->options()); // a setting: the window builds its list again
    ASSERT_TRUE(frame->OnCommand(cmd::CopyValues));
    ASSERT_NE(w->table(), nullptr);
    EXPECT_EQ(w->table()->pos(), tablePlace);

    ASSERT_TRUE(frame->OnCommand(kPickGauss));
    EXPECT_EQ(w->table(), nullptr);
    pickAllNodes(*w);
    ASSERT_NE(w->sheet(), nullptr);
    EXPECT_NE(w->sheet()->pos(), tablePlace) << "the tables' place is not the sheet's";
    w->sheet()->move(sheetPlace);
    w->mouseSelect({1, 1}, {w->canvas()->width() / 2, w->canvas()->height() / 2}, false);
    EXPECT_EQ(w->sheet()->pos(), sheetPlace) << "other picks";
    ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
    EXPECT_EQ(w->sheet(), nullptr);
    ASSERT_TRUE(frame->OnCommand(cmd::CopyValues));
    ASSERT_NE(w->sheet(), nullptr);
    EXPECT_EQ(w->sheet()->pos(), sheetPlace);

    ASSERT_TRUE(frame->OnCommand(cmd::StressMode));
    ASSERT_TRUE(frame->OnCommand(kPickBeam));
    click(2, false);
    ASSERT_NE(w->table(), nullptr);
    EXPECT_EQ(w->table()->pos(), tablePlace);
}

// 数値の印刷 prints the list as text; without a printer the PDF file is proposed beside the model,
// under its name, and the document is named as the text output of the program.
TEST_F(ValueWindow, PrintingTheValuesProposesAPdfBesideTheModel)
{
    pickAllNodes(*w);
    const QFileInfo model(QString::fromStdString(beamModel()));
    const QString expected = model.absoluteDir().filePath(model.completeBaseName() + ".pdf");
    QFile::remove(expected);
    QString proposed;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<CTTYPropDlg *>(modal)) {
            d->printer().setOutputFormat(QPrinter::PdfFormat);
            d->printer().setOutputFileName({});
            d->accept();
        } else if (auto *f = qobject_cast<kx::ui::PathDialog *>(modal); f && f->isVisible()) {
            proposed = kx::ui::readablePathText(f->folder()) + "/" +
                       f->findChild<QLineEdit *>("fileNameEdit")->text();
            poll.stop();
            f->accept();
        }
    });
    poll.start();
    ASSERT_TRUE(frame->OnCommand(cmd::PrintValues));
    EXPECT_EQ(proposed, expected);
    ASSERT_TRUE(QFile::exists(expected));
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    QProcess info;
    info.start(pdfinfo, {expected});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString shown = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Title: +Output Text by 2D-Quiva$"),
                                   QRegularExpression::MultilineOption)
                    .match(shown)
                    .hasMatch())
        << shown.toStdString();
    QFile::remove(expected);
}

// 数値の印刷 to a PDF name nothing may be written at: the box says why, naming the name, and the
// file there stays as it was.
enum class PdfName { TheOpenModel, AnotherUsersLink };

class ValueWindowPrintRefused : public ValueWindow, public ::testing::WithParamInterface<PdfName>
{
};

TEST_P(ValueWindowPrintRefused, SaysWhyAndWritesNothing)
{
    if (GetParam() == PdfName::AnotherUsersLink && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    pickAllNodes(*w);
    solver::testing::TempDir dir;
    const std::string victim = dir.folder() + "victim";
    testing_support::writeBytes(victim, "victim");
    std::string pdf = beamModel(), kept = victim;
    if (GetParam() == PdfName::AnotherUsersLink) {
        const std::filesystem::path shared = dir.folder() + "shared";
        std::filesystem::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        pdf = (shared / "values.pdf").string();
        std::filesystem::create_symlink(victim, pdf);
        ASSERT_EQ(::lchown(pdf.c_str(), 60121, 60121), 0);
    } else {
        kept = beamModel();
    }
    const std::string before = testing_support::readBytes(kept);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<CTTYPropDlg *>(QApplication::activeModalWidget())) {
            d->printer().setOutputFormat(QPrinter::PdfFormat);
            d->printer().setOutputFileName(QString::fromStdString(pdf));
            poll.stop();
            d->accept();
        }
    });
    poll.start();
    host.shown.clear();
    frame->OnCommand(cmd::PrintValues);
    const std::vector<std::string> boxes = host.texts("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(kx::text(libstr::PrintFailed))) << boxes[0];
    EXPECT_NE(
        boxes[0].find(kx::text(GetParam() == PdfName::TheOpenModel ? libstr::OutputIsInput
                                                                   : libstr::ReasonOthersLink)),
        std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[0].find(pdf), std::string::npos) << boxes[0];
    EXPECT_EQ(testing_support::readBytes(kept), before);
}

INSTANTIATE_TEST_SUITE_P(Names, ValueWindowPrintRefused,
                         ::testing::Values(PdfName::AnotherUsersLink, PdfName::TheOpenModel),
                         [](const auto &info) {
                             return info.param == PdfName::TheOpenModel ? "TheOpenModel"
                                                                        : "AnotherUsersLink";
                         });

} // namespace
} // namespace kx::post::ui
