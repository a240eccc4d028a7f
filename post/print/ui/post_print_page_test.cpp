// Post's print command through the real frame and result windows: the print page over the
// workspace, a contour picture drawn by the contour window, and the page kept in the work
// state's image in the result programs' record form; the numeric list filled from the values
// window's copy.
#include "post/frame/ui/testing/open_model.h"
#include "post/print/ui/post_print_page.h"

#include "library/host/testing/test_backends.h"
#include "library/layout/ui/layout_screen_gestures.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "post/core/testing/post_fixtures.h"
#include "post/core/view_geometry.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"
#include "post/views/ui/post_value.h"
#include "post/views/ui/total_view.h"
#include "post/views/window_command_ids.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace kx::post::ui {
namespace {

using layout::ui::PageLayoutScreen;

std::string writeSolvedExcavation(const std::string &path)
{
    model::ModelData st;
    model::file::WriteOptions o;
    o.view = model::file::exampleView();
    model::file::buildExcavationStep(st, 1, 100.0f);
    st.Doc.path = path;
    o.create = true;
    EXPECT_TRUE(model::file::writeModelFile(st, path, o).ok);
    EXPECT_EQ(kx::post::testing::solveModelFile(path), "");
    return path;
}

using testing::openThroughCommand;

class PostPrintPage : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override
    {
        host.boxAnswers = {id::Ok, id::Ok, id::Ok};
        frame = testing::shownFrame();
        installPrintPage(*frame);
    }

    testing_support::TempDir tmp;
    std::unique_ptr<CMDIPostFrame> frame;
};

// A drag with a placing tool at 100 % zoom from one page point to another (page units).
void placeWithTool(PageLayoutScreen &s, int tool, QPoint fromPage, QPoint toPage)
{
    s.setZoom(100);
    s.setTool(tool);
    const auto m = s.mapping();
    const QPoint from(m.toPixelsX(fromPage.x()), m.toPixelsY(fromPage.y()));
    const QPoint to(m.toPixelsX(toPage.x()), m.toPixelsY(toPage.y()));
    s.gestures().pressAt(Qt::LeftButton, from, 0);
    s.gestures().moveTo(from + QPoint(10, 10), 300); // held past the drag delay
    s.gestures().moveTo(to, 310);
    s.gestures().releaseAt(Qt::LeftButton, to, Qt::NoModifier);
}

// A new picture fits the model into its frame inset by 8 units of the page's view, as the
// windows fit it into their client areas: the model fills the frame less the inset on the side
// that decides the scale.
TEST_F(PostPrintPage, APictureFitsTheModelIntoItsFrameLessTheInset)
{
    ASSERT_TRUE(frame->OpenModel(writeSolvedExcavation(tmp.file("excavation.pmxl"))));
    ASSERT_TRUE(frame->OnCommand(cmd::PrintPage));
    auto *s = dynamic_cast<PageLayoutScreen *>(frame->topScreen());
    ASSERT_NE(s, nullptr);
    placeWithTool(*s, layout::lcmd::FirstPictureTool + WndCondition, {100, 100}, {900, 700});
    ASSERT_EQ(s->layout().page().size(), 1u);
    auto *picture = dynamic_cast<layout::PictureObject *>(s->layout().page()[0].get());
    ASSERT_NE(picture, nullptr);
    const auto shown = picture->range();
    const auto model = GetModelExtents(frame->document().model());
    ASSERT_TRUE(shown && model);
    const double unit = 1 / double(picture->view.base.scale), inset = kFitInset * unit;
    const double left = model->xMin - shown->xMin, right = shown->xMax - model->xMax;
    const double bottom = model->yMin - shown->yMin, top = shown->yMax - model->yMax;
    for (const double room : {left, right, bottom, top})
        EXPECT_GE(room, inset - 2 * unit);
    // Integer pixels: within two units of the inset on the deciding side.
    EXPECT_LE(std::min(left + right, bottom + top), 2 * inset + 4 * unit);
    frame->PopModalScreen();
}

TEST_F(PostPrintPage, ContourPictureIsDrawnByItsWindowAndKeptInTheImage)
{
    EXPECT_FALSE(frame->OnCommand(cmd::PrintPage)); // no model: nothing to print
    ASSERT_TRUE(frame->OpenModel(writeSolvedExcavation(tmp.file("excavation.pmxl"))));
    const bool overviewShown = frame->overview()->isVisible();
    ASSERT_TRUE(frame->OnCommand(cmd::PrintPage));
    auto *s = dynamic_cast<PageLayoutScreen *>(frame->topScreen());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(frame->overview()->isVisible());

    placeWithTool(*s, layout::lcmd::FirstPictureTool + WndConter, {100, 100}, {500, 400});
    const auto m = s->mapping();
    // The contour picture brings its legend, which is current now, at its left, kept inside
    // the printable area where that side has too little room for it.
    ASSERT_EQ(s->layout().page().size(), 2u);
    auto *legend = dynamic_cast<layout::PictureObject *>(s->layout().page()[0].get());
    auto *picture = dynamic_cast<layout::PictureObject *>(s->layout().page()[1].get());
    ASSERT_TRUE(legend && picture);
    EXPECT_TRUE(legend->legend);
    // Left of the picture where the page has room for it there, else at its right.
    if (picture->rect.left >= legend->rect.width())
        EXPECT_EQ(legend->rect.right, picture->rect.left);
    else
        EXPECT_EQ(legend->rect.left, picture->rect.right);
    EXPECT_EQ(legend->rect.top, picture->rect.top);
    // As large on the page as the window's legend is on a screen (units of 0.3 mm, not pixels).
    const QSize pixels = frame->GetResultWnd(WndConter)->GetLegendRect().size();
    ASSERT_FALSE(pixels.isEmpty());
    const layout::LayoutMapping fullSize;
    EXPECT_EQ(legend->rect.width(), fullSize.lengthToLayout(pixels.width()));
    EXPECT_EQ(legend->rect.height(), fullSize.lengthToLayout(pixels.height()));
    EXPECT_FALSE(s->action(layout::lcmd::Delete)->isEnabled());
    EXPECT_EQ(picture->form, layout::PictureForm::Result);
    EXPECT_EQ(picture->kindNumber(), layout::kindnum::FirstResultPicture);

    QImage image(s->canvas()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        s->paintPage(p);
    }
    int coloured = 0;
    for (int y = m.toPixelsY(110); y < m.toPixelsY(390); ++y)
        for (int x = m.toPixelsX(110); x < m.toPixelsX(490); ++x) {
            const QColor c = image.pixelColor(x, y);
            coloured += c.saturation() > 80;
        }
    EXPECT_GT(coloured, 1000) << "the contour bands are drawn in the picture";

    frame->PopModalScreen();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->overview()->isVisible(), overviewShown);
    layout::PageSet set;
    ASSERT_FALSE(
        layout::readPageDocument(frame->docStore().image(), set, {}, layout::PictureForm::Result)
            .damaged);
    ASSERT_EQ(set.pages[0].size(), 2u);
    const auto &kept = dynamic_cast<const layout::PictureObject &>(*set.pages[0][1]);
    EXPECT_EQ(kept.windowIndex, WndConter);
    EXPECT_TRUE(dynamic_cast<const layout::PictureObject &>(*set.pages[0][0]).legend);

    // The save of the print work writes the image into a model file, the open restores it.
    const std::string other = tmp.file("excavation.pmxl");
    const Bytes image1 = frame->docStore().image();
    ASSERT_TRUE(frame->savePrintWorkAs(other));
    ASSERT_TRUE(frame->OpenModel(other));
    EXPECT_EQ(frame->docStore().image(), image1);
}

// The SVG of the page as the screen shows it: its texts are words of the file.
QString pageSvg(PageLayoutScreen &s)
{
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator gen;
    gen.setOutputDevice(&svg);
    gen.setSize(s.canvas()->size());
    {
        QPainter p(&gen);
        s.paintPage(p);
    }
    return QString::fromUtf8(svg.data());
}

// A picture carries the scale value its window writes beside its bracket, in the picture's
// bottom right, as the window does in its own.
struct ScaleCase
{
    const char *name;
    int window;
};

using kx::testing_support::operator<<;

class PrintedScale : public PostPrintPage, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(PrintedScale, IsWrittenInThePicture)
{
    ASSERT_TRUE(frame->OpenModel(writeSolvedExcavation(tmp.file("excavation.pmxl"))));
    CPostWnd *w = frame->GetResultWnd(GetParam().window);
    ASSERT_TRUE(w && w->HasScaleBar() && w->GetScaleValue());
    const QString value = QString::asprintf("%f", double(*w->GetScaleValue()));
    ASSERT_TRUE(frame->OnCommand(cmd::PrintPage));
    auto *s = dynamic_cast<PageLayoutScreen *>(frame->topScreen());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(pageSvg(*s).contains(value));
    placeWithTool(*s, layout::lcmd::FirstPictureTool + GetParam().window, {100, 100}, {600, 500});
    ASSERT_EQ(s->layout().page().size(), 1u);
    EXPECT_TRUE(pageSvg(*s).contains(value)) << value.toStdString();
    frame->PopModalScreen();
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintedScale,
                         ::testing::Values(ScaleCase{"Deformation", WndHenkei},
                                           ScaleCase{"PrincipalStresses", WndOhryoku}),
                         kx::testing_support::CaseName{});

// A picture dragged past the printable area's right and bottom edges prints its scale value
// whole, inside the printable area.
TEST_F(PostPrintPage, ScaleValueOfAPictureAtThePageEdgePrintsWhole)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    ASSERT_TRUE(frame->OpenModel(writeSolvedExcavation(tmp.file("excavation.pmxl"))));
    CPostWnd *w = frame->GetResultWnd(WndHenkei);
    ASSERT_TRUE(w && w->HasScaleBar() && w->GetScaleValue());
    const QString value = QString::asprintf("%f", double(*w->GetScaleValue()));
    ASSERT_TRUE(frame->OnCommand(cmd::PrintPage));
    auto *s = dynamic_cast<PageLayoutScreen *>(frame->topScreen());
    ASSERT_NE(s, nullptr);
    placeWithTool(*s, layout::lcmd::FirstPictureTool + WndHenkei, {100, 100}, {500, 400});
    // Dragged with the select tool until it runs 30 units past the right and 20 past the foot.
    const layout::PrintableSize page = s->printable();
    const QPoint by(page.width + 30 - 500, page.height + 20 - 400);
    const auto m = s->mapping();
    const QPoint from(m.toPixelsX(300), m.toPixelsY(250));
    const QPoint to(m.toPixelsX(300 + by.x()), m.toPixelsY(250 + by.y()));
    s->gestures().pressAt(Qt::LeftButton, from, 0);
    s->gestures().moveTo(from + QPoint(10, 10), 300);
    s->gestures().moveTo(to, 310);
    s->gestures().releaseAt(Qt::LeftButton, to, Qt::NoModifier);
    ASSERT_EQ(s->layout().page()[0]->rect.right, page.width + 30);

    const std::string pdf = tmp.file("edge.pdf");
    s->printer().setOutputFormat(QPrinter::PdfFormat);
    s->printer().setOutputFileName(QString::fromStdString(pdf));
    ASSERT_EQ(s->printRange(1, 1).outcome, layout::ui::PrintOutcome::Printed);
    const QRectF printable = s->printer().pageLayout().paintRect(QPageLayout::Point);
    QProcess run;
    run.start(pdftotext, {"-bbox", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    const QRegularExpression word(
        R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    bool found = false;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto hit = it.next();
        const QRectF box(QPointF(hit.captured(1).toDouble(), hit.captured(2).toDouble()),
                         QPointF(hit.captured(3).toDouble(), hit.captured(4).toDouble()));
        EXPECT_TRUE(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
            << hit.captured(5).toStdString() << " outside the printable area";
        found = found || hit.captured(5) == value;
    }
    EXPECT_TRUE(found) << value.toStdString() << " not printed whole:\n" << html.toStdString();
    frame->PopModalScreen();
}

// The entries of the context menu a right click on `o` opens (empty: no menu).
QStringList contextMenuOf(PageLayoutScreen &s, const layout::PageObject &o)
{
    QStringList menu;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            opened = true;
            for (QAction *a : popup->actions())
                if (!a->isSeparator())
                    menu << a->text();
            popup->close();
        }
    });
    const layout::LayoutPoint centre{(o.rect.left + o.rect.right) / 2,
                                     (o.rect.top + o.rect.bottom) / 2};
    EXPECT_EQ(s.layout().selectAt(centre), &o);
    const QPoint inside(s.mapping().toPixelsX(centre.x), s.mapping().toPixelsY(centre.y));
    s.gestures().pressAt(Qt::RightButton, inside, 0);
    s.gestures().releaseAt(Qt::RightButton, inside, Qt::NoModifier);
    QApplication::processEvents();
    return opened ? menu : QStringList();
}

// A picture's menu: its settings and the object commands, no copy or cut; a text box's: font,
// text, the two pastes and the object commands, no copy or cut either; a legend has none.
TEST_F(PostPrintPage, ContextMenusHoldTheirObjectsItems)
{
    ASSERT_TRUE(frame->OpenModel(writeSolvedExcavation(tmp.file("excavation.pmxl"))));
    ASSERT_TRUE(frame->OnCommand(cmd::PrintPage));
    auto *s = dynamic_cast<PageLayoutScreen *>(frame->topScreen());
    ASSERT_NE(s, nullptr);
    placeWithTool(*s, layout::lcmd::FirstPictureTool + WndConter, {300, 100}, {700, 400});
    auto box = std::make_unique<layout::TextObject>();
    box->rect = {300, 500, 700, 600};
    s->layout().add(std::move(box));
    ASSERT_EQ(s->layout().page().size(), 3u);
    const auto texts = [s](std::initializer_list<int> ids) {
        QStringList out;
        for (int id : ids)
            out << s->action(id)->text();
        return out;
    };
    const layout::PageObject *text = nullptr, *picture = nullptr, *legend = nullptr;
    for (const auto &o : s->layout().page()) {
        if (dynamic_cast<const layout::TextObject *>(o.get()))
            text = o.get();
        else if (layout::isLegend(o.get()))
            legend = o.get();
        else
            picture = o.get();
    }
    ASSERT_TRUE(text && picture && legend);
    EXPECT_EQ(contextMenuOf(*s, *picture),
              texts({layout::lcmd::PictureSettings, layout::lcmd::Fill, layout::lcmd::Frame,
                     layout::lcmd::ToFront, layout::lcmd::ToBack, layout::lcmd::Delete}));
    EXPECT_EQ(contextMenuOf(*s, *text),
              texts({layout::lcmd::ChooseFont, layout::lcmd::EditText, layout::lcmd::PasteText,
                     kPasteValuesCommand, layout::lcmd::Fill, layout::lcmd::Frame,
                     layout::lcmd::ToFront, layout::lcmd::ToBack, layout::lcmd::Delete}));
    EXPECT_EQ(contextMenuOf(*s, *legend), QStringList()) << "a legend has no menu";
    frame->PopModalScreen();
}

// A printed range whose minimum is not below its maximum is refused under the caption "印刷:".
TEST_F(PostPrintPage, ARefusedRangeIsToldUnderThePrintCaption)
{
    ASSERT_TRUE(frame->OpenModel(writeSolvedExcavation(tmp.file("excavation.pmxl"))));
    ASSERT_TRUE(frame->OnCommand(cmd::PrintPage));
    auto *s = dynamic_cast<PageLayoutScreen *>(frame->topScreen());
    ASSERT_NE(s, nullptr);
    placeWithTool(*s, layout::lcmd::FirstPictureTool + WndHenkei, {100, 100}, {600, 500});
    QString caption;
    QStringList complaints;
    s->runPictureSettings = [&](layout::ui::PictureSettingsDialog &dlg) {
        caption = dlg.rangeCaption();
        dlg.complain = [&](const QString &t) { complaints << t; };
        dlg.field(2)->setText(dlg.field(0)->text()); // x min = x max
        dlg.accept();
        return dlg.result();
    };
    s->runCommand(layout::lcmd::PictureSettings);
    EXPECT_EQ(caption, QStringLiteral("印刷:"));
    ASSERT_EQ(complaints.size(), 1);
    EXPECT_EQ(complaints[0], kx::ui::text(libstr::PrintRangeInvalid));
    frame->PopModalScreen();
}

class PostNumericList : public PostPrintPage
{
protected:
    void SetUp() override
    {
        PostPrintPage::SetUp();
        ASSERT_TRUE(openThroughCommand(*frame, writeSolvedExcavation(tmp.file("list.pmxl"))));
        // The values window brought up by its menu command.
        ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndValue));
        values = dynamic_cast<CPostValue *>(frame->GetResultWnd(WndValue));
        ASSERT_NE(values, nullptr);
        QApplication::processEvents();
    }

    // Every node inside the values window's picture.
    void pickAllNodes()
    {
        const QSize size = values->canvas()->size();
        values->mouseSelect({1, 1}, {size.width() - 2, size.height() - 2}, false);
        ASSERT_FALSE(values->picks().picks().empty());
    }

    PageLayoutScreen *enter()
    {
        EXPECT_TRUE(frame->OnCommand(cmd::PrintPage));
        auto *s = dynamic_cast<PageLayoutScreen *>(frame->topScreen());
        if (s)
            s->setZoom(100);
        return s;
    }

    // A click with the current tool at a page point.
    static void clickAt(PageLayoutScreen &s, int x, int y)
    {
        const QPoint at(s.mapping().toPixelsX(x), s.mapping().toPixelsY(y));
        s.gestures().pressAt(Qt::LeftButton, at, 0);
        s.gestures().releaseAt(Qt::LeftButton, at, Qt::NoModifier);
    }

    static layout::TextObject *currentText(PageLayoutScreen &s)
    {
        return dynamic_cast<layout::TextObject *>(s.layout().current());
    }

    void leave()
    {
        frame->PopModalScreen();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CPostValue *values = nullptr;
};

TEST_F(PostNumericList, TheToolPlacesTheValuesWindowsCopyAndTheSavedPageKeepsIt)
{
    pickAllNodes();
    ASSERT_TRUE(values->OnCommand(cmd::CopyValues));
    const QString copied = QApplication::clipboard()->text();
    ASSERT_FALSE(copied.isEmpty());
    QApplication::clipboard()->setText(QStringLiteral("something else"));

    PageLayoutScreen *s = enter();
    ASSERT_NE(s, nullptr);
    QAction *tool = s->action(kValueListTool);
    ASSERT_NE(tool, nullptr);
    tool->trigger();
    EXPECT_TRUE(tool->isChecked());
    clickAt(*s, 100, 100);
    EXPECT_FALSE(tool->isChecked()) << "the tool places one list";
    ASSERT_EQ(s->layout().page().size(), 1u);
    layout::TextObject *list = currentText(*s);
    ASSERT_NE(list, nullptr);
    // A text box holds its lines with LF; the record writes them CR LF.
    EXPECT_EQ(list->text, layout::withLf(copied.toStdString()));
    EXPECT_EQ(list->kindNumber(), layout::kindnum::Text);

    // Fewer picks: the paste command refills the box from the values window as it is now.
    const QSize size = values->canvas()->size();
    values->mouseSelect({1, 1}, {size.width() / 2, size.height() / 2}, false);
    ASSERT_TRUE(values->OnCommand(cmd::CopyValues));
    const QString fewer = QApplication::clipboard()->text();
    ASSERT_NE(fewer, copied);
    QAction *paste = s->action(kPasteValuesCommand);
    ASSERT_TRUE(paste && paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(list->text, layout::withLf(fewer.toStdString()));

    // The text box's context menu offers the paste after the clipboard's.
    QStringList menu;
    QTimer::singleShot(0, [&menu] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            for (QAction *a : popup->actions())
                menu << a->text();
            popup->close();
        }
    });
    const QPoint inside(s->mapping().toPixelsX(list->rect.left + 5),
                        s->mapping().toPixelsY(list->rect.top + 5));
    s->gestures().pressAt(Qt::RightButton, inside, Qt::NoModifier);
    s->gestures().releaseAt(Qt::RightButton, inside, Qt::NoModifier);
    const qsizetype at = menu.indexOf(QStringLiteral("数値出力の貼り付け"));
    ASSERT_GT(at, 0) << menu.join('|').toStdString();
    EXPECT_EQ(menu[at - 1], QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞから貼り付け"));
    leave();

    // The print work saved into the model file, which is opened again.
    const std::string path = frame->currentPath();
    ASSERT_TRUE(frame->savePrintWorkAs(path));
    ASSERT_TRUE(openThroughCommand(*frame, path));
    s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->layout().page().size(), 1u);
    const auto *kept = dynamic_cast<const layout::TextObject *>(s->layout().page()[0].get());
    ASSERT_NE(kept, nullptr) << "a numeric list reads back as a text box";
    EXPECT_EQ(kept->text, layout::withLf(fewer.toStdString()));
}

TEST_F(PostNumericList, WithNoValuesTheClipboardIsNotTakenForThem)
{
    const QString old = QStringLiteral("older clipboard text");
    struct Case
    {
        const char *name;
        bool openTable; // picks made and then dropped, so a list window was once open
    };
    for (const Case c : {Case{"never picked", false}, Case{"picks cleared", true}}) {
        SCOPED_TRACE(c.name);
        if (c.openTable) {
            pickAllNodes();
            values->OnCommand(kPickDisplacement); // picking anew: an empty selection
            ASSERT_TRUE(values->picks().picks().empty());
        }
        QApplication::clipboard()->setText(old);
        frame->statusBar()->clearMessage();
        PageLayoutScreen *s = enter();
        ASSERT_NE(s, nullptr);
        s->action(kValueListTool)->trigger();
        clickAt(*s, 100, 100);
        layout::TextObject *list = currentText(*s);
        ASSERT_NE(list, nullptr) << "the box is placed all the same";
        EXPECT_EQ(list->text, "");
        EXPECT_EQ(frame->statusBar()->currentMessage(), kx::ui::text(poststr::NoValuesListed));

        list->text = "typed";
        s->action(kPasteValuesCommand)->trigger();
        EXPECT_EQ(list->text, "typed");
        EXPECT_EQ(QApplication::clipboard()->text(), old);
        s->layout().removeCurrent();
        leave();
    }
}

} // namespace
} // namespace kx::post::ui
