// The pre-processor's print command through the real frame: the layout screen over the
// workspace, a picture of a step window drawn by that window, and leaving marks the layout
// modified so that the next save writes it.
#include "pre/page_layout/ui/pre_page_layout.h"

#include "library/host/scripted_host.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/settings/settings_backend.h"
#include "library/ui/pdv_status_bar.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/prep_app.h"
#include "pre/core/window/model_view.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using layout::ui::PageLayoutScreen;
namespace lcmd = layout::ui::lcmd;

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
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({QString::fromStdString(path)}, false));
        installPageLayout(*frame());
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
    s->setTool(lcmd::FirstPictureTool + 3);
    const auto m = s->mapping();
    const QPoint from(m.toPixelsX(100), m.toPixelsY(100));
    const QPoint to(m.toPixelsX(400), m.toPixelsY(300));
    s->pressAt(Qt::LeftButton, from, 0);
    s->moveTo(from + QPoint(10, 10), 300); // held past the drag delay
    s->moveTo(to, 310);
    s->releaseAt(Qt::LeftButton, to, Qt::NoModifier);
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

} // namespace
} // namespace kx::pre::ui
