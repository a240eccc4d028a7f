// The pre-processor's print command through the real frame: the layout screen over the
// workspace, a picture of a step window drawn by that window, and leaving marks the layout
// modified so that the next save writes it.
#include "pre/page_layout/ui/pre_page_layout.h"

#include "library/host/scripted_host.h"
#include "library/layout/ui/layout_object_commands.h"
#include "library/layout/ui/layout_screen_gestures.h"
#include "library/layout/ui/layout_tool_bars.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/settings/settings_backend.h"
#include "library/ui/pdv_status_bar.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/window/model_view.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/page_layout/ui/install.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kx::pre::ui {
namespace {

using layout::ui::LayoutToolBars;
using layout::ui::PageLayoutScreen;

class PrePageLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = tmp.file("square.pmxl");
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = path;
        ASSERT_TRUE(model::file::writeModelFile(st, path, {}).ok);
        EditorAreas areas;
        installPageLayout(areas);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({QString::fromStdString(path)}, false));
        frame()->resize(1000, 700);
        frame()->show();
        QApplication::processEvents();
    }
    CPreMainWnd *frame() { return app->frame(); }
    PageLayoutScreen *screen() { return dynamic_cast<PageLayoutScreen *>(frame()->topScreen()); }

    testing_support::TempDir tmp;
    std::string path;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

// Highlighted in the File menu, the print item says what it does in the prompt pane, as every
// other item of the menu does.
TEST_F(PrePageLayout, PrintItemShowsItsPromptWhenHighlighted)
{
    QAction *print = frame()->action(kPrintCommand);
    ASSERT_NE(print, nullptr);
    print->showStatusText(frame()->menuBar());
    EXPECT_EQ(frame()->promptBar()->paneText(0),
              QString::fromUtf8("印刷するページをレイアウトします。"));
}

// The main tool bar: the file buttons with print, the step windows, the mesh, the analysis and
// the switch to the post-processor, the zoom buttons, then the context help button, which
// answers as F1 does.
TEST_F(PrePageLayout, MainToolBarHoldsTheFrameButtonsInTheirOrder)
{
    std::vector<int> ids;
    for (QAction *a : frame()->mainToolBar()->actions())
        if (!a->isSeparator())
            ids.push_back(a->objectName().mid(3).toInt());
    EXPECT_EQ(ids, (std::vector<int>{4135, 4101, 4105, kPrintCommand, 4148, 4104, 4103, 4113, 4107,
                                     4114, 4132, 4127, 4136, 4137, 4108, 4109, 4115, 57669}));
    for (int id : {kPrintCommand, 4137, 57669})
        EXPECT_FALSE(frame()->action(id)->icon().isNull()) << id;
    // The button is the command Shift+F1 runs; its words are its tip and its prompt.
    EXPECT_EQ(frame()->keys().commandOf("Shift+F1"), 57669);
    QAction *help = frame()->action(57669);
    EXPECT_EQ(help->toolTip(), QString::fromUtf8("ヘルプ"));
    EXPECT_EQ(help->statusTip(), QString::fromUtf8("サポートサイトを表示します。"));
}

TEST_F(PrePageLayout, PrintCommandEntersTheLayoutAndLeavingMarksItModified)
{
    ASSERT_NE(frame()->action(kPrintCommand), nullptr);
    EXPECT_EQ(frame()->action(kPrintCommand)->shortcut(), QKeySequence("Ctrl+P"));
    // In the File menu, after the save commands, a group of its own.
    QMenu *file = frame()->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    const QList<QAction *> items = file->actions();
    const auto at = items.indexOf(frame()->action(kPrintCommand));
    ASSERT_GT(at, 0);
    EXPECT_TRUE(items[at - 1]->isSeparator());
    EXPECT_TRUE(items[at + 1]->isSeparator());
    EXPECT_EQ(items[at + 2], frame()->action(cmd::Mail));
    frame()->runCommand(kPrintCommand);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(app->store().doc().printModified, 0);

    // A picture of the load window, fitted into its frame, drawn by the window.
    PageLayoutScreen *s = screen();
    s->setZoom(100);
    s->setTool(layout::lcmd::FirstPictureTool + 3);
    const auto m = s->mapping();
    const QPoint from(m.toPixelsX(100), m.toPixelsY(100));
    const QPoint to(m.toPixelsX(400), m.toPixelsY(300));
    s->gestures().pressAt(Qt::LeftButton, from, 0);
    s->gestures().moveTo(from + QPoint(10, 10), 300); // held past the drag delay
    s->gestures().moveTo(to, 310);
    s->gestures().releaseAt(Qt::LeftButton, to, Qt::NoModifier);
    auto *picture = dynamic_cast<layout::PictureObject *>(s->layout().current());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->windowIndex, 3);
    EXPECT_GT(picture->view.base.scale, 0.0f);
    EXPECT_EQ(app->store().doc().printModified, 1);
    EXPECT_EQ(app->store().doc().modified, 0); // the model itself is unchanged

    QImage image(s->canvas()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        s->paintPage(p);
    }
    int inked = 0;
    for (int y = m.toPixelsY(110); y < m.toPixelsY(290); ++y)
        for (int x = m.toPixelsX(110); x < m.toPixelsX(390); ++x)
            inked += image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, 100) << "the model is drawn in the picture";

    frame()->PopModalScreen();
    QApplication::processEvents();
    EXPECT_EQ(frame()->pushedCount(), 0);
    layout::PageSet set;
    ASSERT_FALSE(layout::readPageDocument(app->store().doc().pageDocument, set).damaged);
    ASSERT_EQ(set.pages[0].size(), 1u);
    EXPECT_EQ(set.pages[0][0]->kindNumber(), 203);
}

// The program ends (a termination signal ends the message loop and the frame goes) with the layout
// up and changed, its text box still being edited or not: the screen goes after the frame's model
// side, and nothing it does then reaches it (it aborted on a pure virtual call).
TEST_F(PrePageLayout, EndingWithTheLayoutChangedReachesNothingGone)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "a text box being edited" : "a text box placed");
        if (!app) {
            EditorAreas areas;
            installPageLayout(areas);
            app = std::make_unique<CPrepApp>(areas, &host);
            ASSERT_TRUE(app->InitInstance({QString::fromStdString(path)}, false));
        }
        frame()->runCommand(kPrintCommand);
        QApplication::processEvents();
        PageLayoutScreen *s = screen();
        ASSERT_NE(s, nullptr);
        s->setZoom(100);
        s->setTool(layout::lcmd::TextTool);
        const auto m = s->mapping();
        const QPoint from(m.toPixelsX(100), m.toPixelsY(100));
        const QPoint to(m.toPixelsX(400), m.toPixelsY(200));
        s->gestures().pressAt(Qt::LeftButton, from, 0);
        s->gestures().moveTo(from + QPoint(10, 10), 300);
        s->gestures().moveTo(to, 310);
        s->gestures().releaseAt(Qt::LeftButton, to, Qt::NoModifier);
        auto *editor = s->canvas()->findChild<QPlainTextEdit *>();
        ASSERT_NE(editor, nullptr) << "the text box is edited in place at once";
        editor->insertPlainText(QStringLiteral("Ended"));
        if (!editing)
            s->objectCommands().finishTextEdit();
        ASSERT_TRUE(s->changed() || editing);
        app.reset();
    }
    SUCCEED() << "the program ended without reaching its gone frame";
}

// Places a user can leave the two tool bars in, as a drag of their handles leaves them.
struct BarPlaces
{
    const char *name;
    std::function<void(QMainWindow &, QToolBar *tools, QToolBar *objects)> move;
};

const BarPlaces kBarPlaces[] = {
    {"BothAtTheFootInOneRow",
     [](QMainWindow &f, QToolBar *tools, QToolBar *objects) {
         f.addToolBar(Qt::BottomToolBarArea, tools);
         f.addToolBar(Qt::BottomToolBarArea, objects);
     }},
    {"BothAtTheRightInTwoRows",
     [](QMainWindow &f, QToolBar *tools, QToolBar *objects) {
         f.addToolBar(Qt::RightToolBarArea, objects);
         f.addToolBarBreak(Qt::RightToolBarArea);
         f.addToolBar(Qt::RightToolBarArea, tools);
     }},
    {"ToolsUnderTheScreensBar",
     [](QMainWindow &f, QToolBar *tools, QToolBar *) {
         f.addToolBarBreak(Qt::TopToolBarArea);
         f.addToolBar(Qt::TopToolBarArea, tools);
     }},
    {"SidesSwapped",
     [](QMainWindow &f, QToolBar *tools, QToolBar *objects) {
         f.addToolBar(Qt::LeftToolBarArea, tools);
         f.addToolBar(Qt::RightToolBarArea, objects);
     }},
    {"ObjectsFloatingOverTheWindow",
     [](QMainWindow &f, QToolBar *, QToolBar *objects) {
         // As a drag off the window leaves it, at a place on the screen.
         LayoutToolBars::floatAt(
             f, *objects, QRect(f.geometry().topLeft() + QPoint(200, 150), objects->sizeHint()));
     }},
};

using kx::testing_support::operator<<;

class LayoutToolBarPlaces : public PrePageLayout, public ::testing::WithParamInterface<BarPlaces>
{
protected:
    PageLayoutScreen *enter()
    {
        frame()->runCommand(kPrintCommand);
        QApplication::processEvents(); // the frame tells the screen it is up
        return screen();
    }
    void leave()
    {
        screen()->runCommand(layout::lcmd::Back);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame()->pushedCount(), 0);
    }
    // The tools bar and the object bar as the frame shows them (none while hidden).
    std::vector<QToolBar *> bars()
    {
        std::vector<QToolBar *> found;
        for (const char *name : {"PrnToolBarState", "PrnToolBarState2"}) {
            auto *bar = frame()->findChild<QToolBar *>(QString::fromLatin1(name));
            found.push_back(bar && !bar->isHidden() ? bar : nullptr);
        }
        return found;
    }
};

// The layout's two tool bars stand on the frame, the tools at its right and the object commands
// at its left; wherever the user moves them, they are there again at the next visit and after
// the program started anew.
TEST_P(LayoutToolBarPlaces, AreKeptBetweenVisitsAndStarts)
{
    PageLayoutScreen *s = enter();
    ASSERT_NE(s, nullptr);
    std::vector<QToolBar *> b = bars();
    ASSERT_TRUE(b[0] && b[1]);
    EXPECT_EQ(frame()->toolBarArea(b[0]), Qt::RightToolBarArea);
    EXPECT_EQ(frame()->toolBarArea(b[1]), Qt::LeftToolBarArea);
    // The tools and the object commands, each on its own bar.
    EXPECT_TRUE(b[0]->actions().contains(s->action(layout::lcmd::TextTool)));
    EXPECT_TRUE(b[1]->actions().contains(s->action(layout::lcmd::Copy)));
    EXPECT_FALSE(b[0]->actions().contains(s->action(layout::lcmd::Copy)));
    GetParam().move(*frame(), b[0], b[1]);
    QApplication::processEvents();
    const Qt::ToolBarArea areas[2] = {frame()->toolBarArea(b[0]), frame()->toolBarArea(b[1])};
    const bool floating[2] = {b[0]->isFloating(), b[1]->isFloating()};
    const QRect places[2] = {b[0]->geometry(), b[1]->geometry()};
    leave();
    EXPECT_TRUE(bars()[0] == nullptr && bars()[1] == nullptr) << "the bars go with the screen";

    for (const bool restart : {false, true}) {
        const char *when = restart ? "after a new start" : "at the next visit";
        if (restart) {
            app.reset();
            EditorAreas areas;
            installPageLayout(areas);
            app = std::make_unique<CPrepApp>(areas, &host);
            ASSERT_TRUE(app->InitInstance({QString::fromStdString(path)}, false));
            frame()->resize(1000, 700);
            frame()->show();
            QApplication::processEvents();
        }
        ASSERT_NE(enter(), nullptr) << when;
        b = bars();
        ASSERT_TRUE(b[0] && b[1]) << when;
        QApplication::processEvents();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(frame()->toolBarArea(b[i]), areas[i]) << when << ", bar " << i + 1;
            EXPECT_EQ(b[i]->isFloating(), floating[i]) << when << ", bar " << i + 1;
            EXPECT_EQ(b[i]->geometry(), places[i]) << when << ", bar " << i + 1;
        }
        leave();
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, LayoutToolBarPlaces, ::testing::ValuesIn(kBarPlaces),
                         kx::testing_support::CaseName{});

TEST_F(PrePageLayout, ModelWithoutPicturesFitsAroundTheOrigin)
{
    model::ModelData empty;
    const layout::PictureView v = fitModelPicture(empty, {100, 100, 200, 150}, 700, 900);
    EXPECT_EQ(v.base.scale, 1.0f);
    EXPECT_EQ(v.base.height, 900);

    model::ModelData square;
    model::file::buildSquareModel(square, true);
    const layout::PictureView f = fitModelPicture(square, {100, 100, 300, 300}, 700, 900);
    model::FPoint min, max;
    ASSERT_TRUE(ModelExtent(square, min, max));
    // The model's extent lies inside the frame, 10 units in.
    const float left = f.base.originX + min.x * f.base.scale;
    const float right = f.base.originX + max.x * f.base.scale;
    EXPECT_GE(left, 109.0f);
    EXPECT_LE(right, 291.0f);
    const float top = f.base.height - f.base.originY - max.y * f.base.scale;
    EXPECT_GE(top, 109.0f);
}

TEST_F(PrePageLayout, AModelOfOnePointTakesTheInsetFrameAsOneUnit)
{
    model::ModelData point;
    point.KeyPointTable[0].x = 5.0f;
    point.KeyPointTable[0].y = 7.0f;
    point.keyPointCount = 1;
    // 200 x 150 less 10 on every side: 180 x 130, the smaller across one unit.
    const layout::PictureView v = fitModelPicture(point, {100, 100, 300, 250}, 700, 900);
    EXPECT_EQ(v.base.scale, 130.0f);
}

} // namespace
} // namespace kx::pre::ui
