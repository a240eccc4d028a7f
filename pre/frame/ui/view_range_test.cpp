// What a step window shows of a model: a model written without a window opens whole and filling
// much of the window (also before the window has its size), and the view range dialog
// shows the typed range whole or refuses an unordered one; the dialog opens at the pointer wholly
// on the screen, and each of its fields keeps its own number format.
#include "pre/frame/ui/pre_main_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "library/ui/wmf_label.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/solver_input/model_part.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/frame/ui/view_range_dlg.h"
#include "pre/resources/pre_string_ids.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

class StepWindowView : public ::testing::Test
{
protected:
    void start(const QStringList &args = {})
    {
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance(args, false));
        frame()->resize(1000, 700);
        frame()->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    CPreMainWnd *frame() { return app->frame(); }
    CSubWnd *active() { return frame()->activeModelWindow(); }
    std::string squareModel()
    {
        const std::string path = tmp.file("square.pmxl");
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = path;
        model::file::WriteOptions o;
        o.view = model::file::windowlessView(st);
        EXPECT_TRUE(model::file::writeModelFile(st, path, o).ok);
        return path;
    }
    // The share of the window's shorter side that the model's extent covers.
    double modelShare()
    {
        const model::DeviceRect r =
            ModelDeviceExtent(app->store().data(), active()->view().transform());
        const auto &v = active()->view().transform();
        return double(std::max(r.right - r.left, r.bottom - r.top)) / std::min(v.width, v.height);
    }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_F(StepWindowView, AModelFillsTheWindowOnOpen)
{
    const std::string model = squareModel();
    // Opened from the command line before the window has its size (fitted then), and later by
    // the command (at the stored view, fitted to a usual window).
    start({QString::fromStdString(model)});
    EXPECT_GT(modelShare(), 0.8);
    EXPECT_LE(modelShare(), 1.0);
    frame()->OpenModel(model);
    EXPECT_GT(modelShare(), 0.6);
    EXPECT_LE(modelShare(), 1.0);
    // Every step window shows the same.
    const auto &a = active()->view().transform();
    const auto &b = frame()->GetStepWnd(3)->view().transform();
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_EQ(a.originX, b.originX);
}

TEST_F(StepWindowView, ViewRangeDialogShowsTheTypedRangeOrRefusesAnUnorderedOne)
{
    start();
    struct Typed
    {
        float xMin, xMax, yMin, yMax;
    };
    // The first answer is refused (x minimum = x maximum) and the dialog stays; the second holds.
    const Typed answers[] = {{5, 5, 0, 1}, {100, 102, 50, 51}};
    int shown = 0;
    std::function<void()> poll = [&] {
        auto *dlg = qobject_cast<CViewRangeDlg *>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, poll);
            return;
        }
        const Typed &t = answers[shown++];
        dlg->findChild<CFloatEdit *>("1220")->SetFloat(t.xMin);
        dlg->findChild<CFloatEdit *>("1221")->SetFloat(t.xMax);
        dlg->findChild<CFloatEdit *>("1222")->SetFloat(t.yMin);
        dlg->findChild<CFloatEdit *>("1223")->SetFloat(t.yMax);
        dlg->accept();
        if (dlg->isVisible())
            QTimer::singleShot(0, poll);
    };
    host.boxAnswers = {id::Ok};
    QTimer::singleShot(0, poll);
    frame()->runCommand(cmd::ViewRange);

    EXPECT_EQ(shown, 2);
    ASSERT_EQ(host.boxAnswers.size(), 0u);
    EXPECT_EQ(host.shown.back().text, kx::ui::text(prestr::ViewRangeInvalid).toStdString());
    // A range twice as wide as high in a wider-than-high window: the height decides, the lower
    // left corner sits at the window's lower left and the whole range is visible.
    const WorldRange r = active()->view().visibleRange();
    EXPECT_NEAR(r.xMin, 100.0f, 0.05f);
    EXPECT_NEAR(r.yMin, 50.0f, 0.05f);
    EXPECT_GE(r.xMax, 102.0f - 0.05f);
    EXPECT_GE(r.yMax, 51.0f - 0.05f);
    EXPECT_TRUE(active()->CanGoBack());
}

// Runs the view range command and hands the open dialog to `look`, then cancels it.
void inViewRangeDialog(CPreMainWnd *frame, const std::function<void(CViewRangeDlg *)> &look)
{
    bool seen = false;
    std::function<void()> poll = [&] {
        auto *dlg = qobject_cast<CViewRangeDlg *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        look(dlg);
        seen = true;
        dlg->reject();
    };
    QTimer::singleShot(0, poll);
    frame->runCommand(cmd::ViewRange);
    EXPECT_TRUE(seen);
}

// The dialog opens centred on the pointer and stays wholly on the screen where the pointer is
// near an edge or a corner.
TEST_F(StepWindowView, ViewRangeDialogOpensAtThePointerWhollyOnTheScreen)
{
    start();
    const QRect screen = frame()->screen()->availableGeometry();
    const QPoint pointers[] = {screen.center(), screen.topLeft(), screen.bottomRight(),
                               QPoint(screen.left() + 3, screen.bottom() - 3),
                               QPoint(screen.right() - 3, screen.top() + 3)};
    for (const QPoint &at : pointers) {
        QCursor::setPos(at);
        ASSERT_EQ(QCursor::pos(), at);
        inViewRangeDialog(frame(), [&](CViewRangeDlg *dlg) {
            const QRect f = dlg->frameGeometry();
            EXPECT_TRUE(screen.contains(f)) << at.x() << "," << at.y();
            if (at == screen.center()) {
                EXPECT_LE((f.center() - at).manhattanLength(), 2);
            }
        });
    }
}

// Each field keeps its number format under its own control id: a format stored for the x
// minimum (0x4C4) shows there and nowhere else.
TEST_F(StepWindowView, ViewRangeFieldsKeepTheirOwnNumberFormats)
{
    start();
    const std::string title = kx::ui::text(prestr::ViewRangeCaption).toStdString();
    controlsProfile().WriteString("CVEditFormat\\" + title + "-4C4", "%12.4e");
    inViewRangeDialog(frame(), [&](CViewRangeDlg *dlg) {
        for (const int id : {1220, 1221, 1222, 1223}) {
            auto *field = dlg->findChild<CFloatEdit *>(QString::number(id));
            ASSERT_NE(field, nullptr) << id;
            EXPECT_EQ(field->formatValueName(), fieldFormatValueName(FieldFormatSection, title, id))
                << id;
            EXPECT_EQ(field->format() == "%12.4e", id == 1220) << id << " " << field->format();
            EXPECT_EQ(field->text().contains('e'), id == 1220) << field->text().toStdString();
        }
    });
}

// The corner picture is the library's picture label, showing its picture within the dialog.
TEST_F(StepWindowView, ViewRangeDialogShowsTheCornerPictureInAPictureLabel)
{
    start();
    inViewRangeDialog(frame(), [&](CViewRangeDlg *dlg) {
        auto *picture = dlg->findChild<kx::ui::CWMFlabel *>(QStringLiteral("1000"));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->hasPicture());
        EXPECT_TRUE(picture->isVisible());
        EXPECT_TRUE(dlg->rect().contains(picture->geometry()));
    });
}

} // namespace
} // namespace kx::pre::ui
