// The result windows after another mode or step of the two-step excavation example, driven
// through Post's frame: nothing on screen keeps the values of the results shown before. The
// section's curve and table are sampled again, contour tags go, the values window's lists close
// and a copy then lists the values shown. The lists of the result windows go with their window
// and stay off a page pushed over the workspace; the copy options are one set for every table.

#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"
#include "post/frame/ui/testing/open_model.h"

#include "library/host/testing/test_backends.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "post/core/iso_geometry.h"
#include "post/core/testing/post_fixtures.h"
#include "post/core/view_geometry.h"
#include "post/views/result_tables.h"
#include "post/views/ui/post_conter.h"
#include "post/views/ui/post_danmen.h"
#include "post/views/ui/post_value.h"
#include "post/views/window_command_ids.h"
#include "solver/testing/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx::post::ui {
namespace {

using kx::ui::testing::waitUntil;

const std::string &excavation()
{
    static solver::testing::TempDir dir;
    static const std::string path = [] {
        const std::string p = dir.folder() + "excavation.pmxl";
        EXPECT_EQ(post::testing::writeExcavation(p, true), "");
        return p;
    }();
    return path;
}

// The value column of a table, as its cells show it.
// The values of a section window's samples as it draws them.
std::vector<double> drawnSamples(CPostDanmen &w)
{
    w.canvas()->grab();
    std::vector<double> out;
    for (const SectionSample &p : w.samples().samples)
        out.push_back(double(float(p.value)));
    return out;
}

class ShownResults : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override
    {
        host.boxAnswers = {id::Ok, id::Ok, id::Ok};
        frame = testing::shownFrame();
        ASSERT_TRUE(testing::openThroughCommand(*frame, excavation()));
        ASSERT_EQ(model().analysedSteps, 2);
    }

    const PostModel &model() const { return frame->document().model(); }

    // Window `number` made active and shown at its usable size, its view taken there.
    template <class W> W *activate(int number)
    {
        EXPECT_TRUE(frame->OnCommand(cmd::FirstResultWnd + number));
        auto *w = static_cast<W *>(frame->GetResultWnd(number));
        EXPECT_TRUE(waitUntil([&] {
            w->canvas()->grab();
            const QSize usable = usableResultWndSize(w->mdiArea());
            return frame->GetActiveResultWnd() == w && !w->isMinimized() &&
                   w->width() >= usable.width() / 2 && w->height() >= usable.height() / 2 &&
                   w->view().scale > 0 && w->view().width == w->canvas()->width() &&
                   w->view().height == w->canvas()->height();
        }));
        return w;
    }

    // A vertical section through model x = 5.3 for σy.
    CPostDanmen *section()
    {
        auto *w = activate<CPostDanmen>(WndDanmen);
        w->selectComponent(1);
        w->OnCommand(cmd::VerticalSection);
        w->releaseAt({WorldToScreenX(5.3, w->view()), 10});
        EXPECT_TRUE(w->input().defined());
        return w;
    }

    // The samples of the window's section on the results shown now.
    std::vector<double> freshSamples(const CPostDanmen &w) const
    {
        const SectionSamples s = sampleSection(model(), w.input().line(), w.input().kind(), 1);
        EXPECT_EQ(s.status, SectionStatus::Ok);
        std::vector<double> out;
        for (const SectionSample &p : s.samples)
            out.push_back(double(float(p.value)));
        return out;
    }

    static void expectNear(const std::vector<double> &shown, const std::vector<double> &expected,
                           double tolerance)
    {
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i], expected[i], tolerance) << "row " << i + 1;
    }

    // A tag placed on the middle of the first contour segment that takes one.
    static bool placeTag(CPostConter &w, const PostModel &m)
    {
        for (const IsoSegment &s : contourLines(m, w.component() + 2, w.currentLevels())) {
            const double x = (s.from.x + s.to.x) / 2, y = (s.from.y + s.to.y) / 2;
            if (w.placeTagAt({WorldToScreenX(x, w.view()), WorldToScreenY(y, w.view())}))
                return true;
        }
        return false;
    }

    std::unique_ptr<CMDIPostFrame> frame;
};

TEST_F(ShownResults, TheSectionSamplesTheModeAndTheStepShown)
{
    CPostDanmen *w = section();
    const auto shownName = [&] { return kx::ui::text(w->GetStatusTextId()).toStdString(); };
    EXPECT_EQ(shownName(), "σy(&Y)");
    const std::vector<double> firstStep = freshSamples(*w);
    expectNear(drawnSamples(*w), firstStep, 1e-5);
    EXPECT_GT(w->graphMaximum(), 100.0f);

    // Strains: the curve shows εy, scaled to the strains.
    ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
    EXPECT_EQ(shownName(), "εy(&Y)");
    expectNear(drawnSamples(*w), freshSamples(*w), 1e-6);
    EXPECT_LT(w->graphMaximum(), 1.0f);
    EXPECT_GT(w->graphMaximum(), 0.0f);

    // The second step's stresses.
    ASSERT_TRUE(frame->OnCommand(cmd::StressMode));
    ASSERT_TRUE(frame->OnCommand(cmd::NextStep));
    ASSERT_EQ(model().shownStep, 2);
    EXPECT_EQ(shownName(), "σy(&Y)");
    const std::vector<double> secondStep = freshSamples(*w);
    EXPECT_NE(secondStep, firstStep);
    expectNear(drawnSamples(*w), secondStep, 1e-5);
}

TEST_F(ShownResults, ContourTagsGoWithTheResultsTheyWerePlacedOn)
{
    auto *w = activate<CPostConter>(WndConter);
    ASSERT_TRUE(placeTag(*w, model()));
    // A redraw keeps them.
    w->SetViewTransform(&w->view());
    EXPECT_EQ(w->tags(w->component()).size(), 1u);

    ASSERT_TRUE(frame->OnCommand(cmd::NextStep));
    EXPECT_TRUE(w->tags(w->component()).empty()) << "step 2 shows other values";
    ASSERT_TRUE(placeTag(*w, model()));
    ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
    EXPECT_TRUE(w->tags(w->component()).empty()) << "strains are other values";
}

TEST_F(ShownResults, TheValueSheetClosesWithTheModeAndACopyListsTheModeShown)
{
    auto *w = activate<CPostValue>(WndValue);
    ASSERT_TRUE(w->setKind(kPickGauss));
    w->mouseSelect({2, 2}, {w->canvas()->width() - 2, w->canvas()->height() - 2}, false);
    ASSERT_NE(w->sheet(), nullptr);
    ASSERT_TRUE(w->copyValues());
    EXPECT_TRUE(QApplication::clipboard()->text().section("\r\n", 0, 0).contains("σx"));

    ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
    EXPECT_EQ(w->sheet(), nullptr);
    ASSERT_TRUE(w->copyValues());
    const QString titles = QApplication::clipboard()->text().section("\r\n", 0, 0);
    EXPECT_TRUE(titles.contains("εx")) << titles.toStdString();
    EXPECT_FALSE(titles.contains("σx")) << titles.toStdString();
}

TEST_F(ShownResults, ListsGoWithTheirWindowAndStayOffAPushedPage)
{
    auto *values = activate<CPostValue>(WndValue);
    values->mouseSelect({2, 2}, {values->canvas()->width() - 2, values->canvas()->height() - 2},
                        false);
    ASSERT_NE(values->table(), nullptr);
    EXPECT_TRUE(values->table()->isVisible());
    activate<CPostConter>(WndConter);
    EXPECT_TRUE(waitUntil([&] { return !values->table()->isVisible(); }));
    activate<CPostValue>(WndValue);
    EXPECT_TRUE(waitUntil([&] { return values->table()->isVisible(); }));

    // A page over the workspace: the list stays hidden, also when the page takes its values.
    frame->PushModalScreen(new QWidget);
    EXPECT_FALSE(values->table()->isVisible());
    ASSERT_TRUE(values->copyValues());
    EXPECT_FALSE(values->table()->isVisible());
    ASSERT_TRUE(frame->PopModalScreen());
    EXPECT_TRUE(waitUntil([&] { return values->table()->isVisible(); }));
}

TEST_F(ShownResults, TheCopyOptionsAreOneSetForEveryTable)
{
    auto *values = activate<CPostValue>(WndValue);
    const auto pickAll = [&] {
        values->mouseSelect({2, 2}, {values->canvas()->width() - 2, values->canvas()->height() - 2},
                            false);
    };
    pickAll();
    ASSERT_NE(values->table(), nullptr);
    // By default a title line and commas.
    const auto lines = [] { return QApplication::clipboard()->text().split("\r\n"); };
    ASSERT_TRUE(values->copyValues());
    EXPECT_EQ(lines()[0].split(',').size(), 5) << lines()[0].toStdString();
    EXPECT_EQ(lines()[1].split(',').size(), 5) << lines()[1].toStdString();

    // TABs without titles set in the value sheet serve the displacement table too.
    ASSERT_TRUE(values->setKind(kPickGauss));
    pickAll();
    ASSERT_NE(values->sheet(), nullptr);
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QAbstractButton *>("1010")->setChecked(false);
        dialog->findChild<QAbstractButton *>("1008")->setChecked(true);
        static_cast<QDialog *>(dialog)->accept();
    });
    ASSERT_TRUE(values->sheet()->page(0)->grid()->editCopyOptions());
    EXPECT_EQ(resultCopyStatus(), 0x8u);
    ASSERT_TRUE(values->setKind(kPickDisplacement));
    pickAll();
    ASSERT_NE(values->table(), nullptr);
    ASSERT_TRUE(values->copyValues());
    EXPECT_EQ(lines()[0].split('\t').size(), 5) << lines()[0].toStdString();
    EXPECT_FALSE(lines()[0].contains("No.")) << lines()[0].toStdString();
}

} // namespace
} // namespace kx::post::ui
