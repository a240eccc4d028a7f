// The layout screen driven as a user drives it: tools and mouse gestures on the page, the page
// commands, leaving with the page document written back, and printing to PDF.
#include "library/layout/ui/layout_printing.h"
#include "library/layout/ui/page_layout_screen.h"

#include "library/errors/file_reason.h"
#include "library/layout/layout_settings.h"
#include "library/layout/ui/grid_dialog.h"
#include "library/layout/ui/layout_object_commands.h"
#include "library/layout/ui/layout_screen_gestures.h"
#include "library/layout/ui/layout_tool_bars.h"
#include "library/layout/ui/page_painter.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/layout/ui/text_font_dialog.h"
#include "library/settings/reg_profile.h"
#include "library/settings/settings_backend.h"
#include "library/ui/path_text.h"
#include "library/ui/testing/file_gestures.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "library/ui/wmf_label.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"
#include "platform/text/cp932.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::layout::ui {
namespace {

class FakeHost : public LayoutHost
{
public:
    Bytes &pageDocument() override { return document; }
    void layoutChanged() override { ++changes; }
    int pictureWindowCount() const override { return windows; }
    QString pictureWindowName(int index) const override
    {
        return index == 0 ? QStringLiteral("作図") : QStringLiteral("窓%1").arg(index);
    }
    PictureView fitPicture(int, const LayoutRect &frame, std::int32_t w, std::int32_t h) override
    {
        PictureView v;
        v.base = {frame.left, h - frame.bottom, h, w, 1.0f};
        return v;
    }
    void drawPicture(QPainter &p, int index, const PictureView &v, const LayoutRect &,
                     DrawTarget target) override
    {
        ++draws;
        lastTarget = target;
        (target == DrawTarget::Screen ? screenFontHeight : paperFontHeight) =
            p.fontMetrics().height();
        // A 50 x 20 block at the world origin.
        p.fillRect(QRectF(v.base.originX, v.base.height - v.base.originY - 20 * v.base.scale,
                          50 * v.base.scale, 20 * v.base.scale),
                   index == 0 ? Qt::blue : Qt::red);
    }
    QString modelPath() const override { return model; }
    std::string settingsKey() const override { return key; }
    void dockBars(LayoutToolBars &bars) override
    {
        if (frame)
            bars.dock(*frame, key);
    }

    std::string key;
    // The program's main window the bars dock at; none: they stay off.
    QMainWindow *frame = nullptr;
    QString model;
    int windows = 2;

    Bytes document;
    int changes = 0;
    int draws = 0;
    DrawTarget lastTarget = DrawTarget::Screen;
    // The font a window's labels would be placed by, as the last picture drew it.
    int screenFontHeight = 0, paperFontHeight = 0;
};

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class LayoutScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts as a program that has not printed yet.
        setApplicationPrinter(std::nullopt);
        makeScreen();
    }
    void makeScreen(bool atFullSize = true)
    {
        bar.reset();
        screen.reset();
        screen = std::make_unique<PageLayoutScreen>(host);
        bar.reset(screen->createBar());
        screen->ask = [this](const QString &text, bool question) {
            asked << text;
            return answer;
        };
        if (atFullSize)
            screen->setZoom(100);
        screen->resize(900, 700);
    }
    // Page 1 printed to PDF through the print command; the file name the dialog offered.
    QString printFirstPageToPdf()
    {
        screen->printer().setOutputFormat(QPrinter::PdfFormat);
        screen->askPrint = [this](QPrinter &p, int &from, int &to) {
            offeredPdf = p.outputFileName();
            from = to = 1;
            return true;
        };
        screen->runCommand(lcmd::Print);
        return offeredPdf;
    }
    // Window pixels of a layout point.
    QPoint px(std::int32_t x, std::int32_t y) const
    {
        return {screen->mapping().toPixelsX(x), screen->mapping().toPixelsY(y)};
    }
    // Mouse events as the canvas receives them; a hand that moves the mouse has held the button
    // past the drag delay, unless `afterMs` says how long after the last event the move came.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::KeyboardModifiers m,
              std::uint64_t afterMs = 0)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : b;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : b;
        QMouseEvent e(type, QPointF(at), screen->canvas()->mapToGlobal(QPointF(at)), button, held,
                      m);
        clockMs += afterMs ? afterMs : type == QEvent::MouseMove ? 300 : 10;
        e.setTimestamp(clockMs);
        QApplication::sendEvent(screen->canvas(), &e);
    }
    void click(LayoutPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, px(p.x, p.y), b, Qt::NoModifier);
        send(QEvent::MouseButtonRelease, px(p.x, p.y), b, Qt::NoModifier);
    }
    void drag(LayoutPoint from, LayoutPoint to, Qt::KeyboardModifiers m = Qt::NoModifier,
              Qt::MouseButton b = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, px(from.x, from.y), b, m);
        const QPoint mid = (px(from.x, from.y) + px(to.x, to.y)) / 2;
        send(QEvent::MouseMove, mid + QPoint(5, 5), b, m);
        send(QEvent::MouseMove, px(to.x, to.y), b, m);
        send(QEvent::MouseButtonRelease, px(to.x, to.y), b, m);
    }
    void doubleClick(QPoint at)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
    }
    void doubleClickAtLayout(const PageObject &o)
    {
        doubleClick(px((o.rect.left + o.rect.right) / 2, (o.rect.top + o.rect.bottom) / 2));
    }
    // A text box made with the text tool, its in-place editing (begun at once) ended untouched.
    PageObject *addText(LayoutRect r)
    {
        screen->setTool(lcmd::TextTool);
        drag({r.left, r.top}, {r.right, r.bottom});
        screen->objectCommands().finishTextEdit();
        return screen->layout().current();
    }
    PageSet reread()
    {
        PageSet set;
        EXPECT_FALSE(readPageDocument(host.document, set).damaged);
        return set;
    }

    FakeHost host;
    std::unique_ptr<PageLayoutScreen> screen;
    std::unique_ptr<QToolBar> bar;
    QString offeredPdf; // what the print dialog offered
    QStringList asked;
    bool answer = true;
    std::uint64_t clockMs = 1000;
};

TEST_F(LayoutScreen, LeavingUntouchedKeepsTheDocumentBytes)
{
    host.document = {0xF6, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes before = host.document; // a trailing byte no writer makes
    makeScreen();
    screen->setZoom(50);
    click({10, 10});
    screen->leave();
    EXPECT_EQ(host.document, before);
    EXPECT_EQ(host.changes, 0);
}

TEST_F(LayoutScreen, ToolsMakeObjectsAndLeavingWritesThem)
{
    screen->setTool(lcmd::TextTool);
    click({40, 60});
    ASSERT_EQ(screen->layout().page().size(), 1u);
    EXPECT_EQ(screen->layout().page()[0]->rect, (LayoutRect{40, 60, 140, 110}));
    EXPECT_EQ(screen->tool(), lcmd::Select);
    EXPECT_GT(host.changes, 0);

    screen->setTool(lcmd::FirstPictureTool + 1);
    drag({200, 100}, {400, 200});
    auto *picture = dynamic_cast<PictureObject *>(screen->layout().current());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->windowIndex, 1);
    EXPECT_EQ(picture->rect, (LayoutRect{200, 100, 400, 200}));

    screen->leave();
    const PageSet set = reread();
    ASSERT_EQ(set.pages[0].size(), 2u);
    EXPECT_EQ(set.pages[0][0]->kindNumber(), 201);
    EXPECT_EQ(set.pages[0][1]->kindNumber(), kindnum::Text);
}

TEST_F(LayoutScreen, ClicksCycleAndDragsMoveResizeAndTrim)
{
    PageObject *back = addText({100, 100, 300, 200});
    PageObject *front = addText({150, 150, 300, 200});
    click({200, 180});
    EXPECT_EQ(screen->layout().current(), back);
    click({200, 180});
    EXPECT_EQ(screen->layout().current(), front);
    click({600, 600});
    EXPECT_EQ(screen->layout().current(), nullptr);

    // Move by dragging the inside.
    click({200, 180});
    drag({200, 180}, {250, 200});
    EXPECT_EQ(front->rect, (LayoutRect{200, 170, 350, 220}));

    // Ctrl at the end copies instead.
    drag({250, 200}, {250, 300}, Qt::ControlModifier);
    EXPECT_EQ(front->rect, (LayoutRect{200, 170, 350, 220}));
    ASSERT_EQ(screen->layout().page().size(), 3u);
    EXPECT_EQ(screen->layout().current()->rect, (LayoutRect{200, 270, 350, 320}));

    // A picture keeps its aspect at a corner and is trimmed by the trim tool.
    screen->setTool(lcmd::FirstPictureTool);
    drag({400, 400}, {500, 450});
    PageObject *picture = screen->layout().current();
    const std::int32_t h = screen->mapping().lengthToLayout(8) / 2;
    drag({500 + h, 450 + h}, {600, 470});
    EXPECT_EQ(picture->rect.width() * 50, picture->rect.height() * 100) << picture->rect.right;
    const LayoutRect resized = picture->rect;
    screen->setTool(lcmd::TrimTool);
    drag({410, 410}, {460, 440});
    EXPECT_EQ(picture->rect, (LayoutRect{410, 410, 460, 440}));
    EXPECT_NE(picture->rect, resized);
    EXPECT_EQ(screen->tool(), lcmd::Select);
}

TEST_F(LayoutScreen, RightDragAsksWhereTheObjectGoes)
{
    PageObject *o = addText({100, 100, 200, 150});
    int answerDrop = lcmd::CancelDrop;
    screen->askDrop = [&](QPoint) { return answerDrop; };
    drag({150, 120}, {150, 320}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(o->rect.top, 100);
    EXPECT_EQ(screen->layout().page().size(), 1u);
    answerDrop = lcmd::CopyHere;
    drag({150, 120}, {150, 320}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(o->rect.top, 100);
    ASSERT_EQ(screen->layout().page().size(), 2u);
    EXPECT_EQ(screen->layout().current()->rect.top, 300);
    answerDrop = lcmd::MoveHere;
    click({150, 320});
    drag({150, 320}, {400, 320}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(screen->layout().current()->rect.left, 350);
}

TEST_F(LayoutScreen, CutCopyPasteAndOrder)
{
    auto *t = dynamic_cast<TextObject *>(addText({100, 100, 200, 150}));
    t->text = "写し";
    PageObject *other = addText({120, 120, 220, 170});
    screen->runCommand(lcmd::ToBack);
    EXPECT_EQ(screen->layout().page().back().get(), other);
    screen->runCommand(lcmd::ToFront);
    EXPECT_EQ(screen->layout().page().front().get(), other);

    click({110, 110});
    ASSERT_EQ(screen->layout().current(), t);
    screen->runCommand(lcmd::Cut);
    EXPECT_EQ(screen->layout().page().size(), 1u);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("写し"));
    EXPECT_FALSE(screen->action(lcmd::Cut)->isEnabled()); // nothing chosen to cut
    screen->setTool(lcmd::PasteTool);
    click({300, 300});
    ASSERT_EQ(screen->layout().page().size(), 2u);
    auto *pasted = dynamic_cast<TextObject *>(screen->layout().current());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->text, "写し");
    EXPECT_EQ(pasted->rect, (LayoutRect{300, 300, 400, 350}));
    EXPECT_TRUE(screen->action(lcmd::Cut)->isEnabled()); // the pasted object is chosen
}

TEST_F(LayoutScreen, TextIsEditedInPlace)
{
    addText({100, 100, 300, 200});
    const int before = host.changes;
    doubleClick(px(150, 150));
    ASSERT_NE(screen->objectCommands().textEditor(), nullptr);
    screen->objectCommands().finishTextEdit(); // unchanged: not a change
    EXPECT_EQ(host.changes, before);
    doubleClick(px(150, 150));
    screen->objectCommands().textEditor()->setPlainText(QStringLiteral("地盤の断面"));
    click({600, 600}); // a click elsewhere ends the editing
    EXPECT_EQ(screen->objectCommands().textEditor(), nullptr);
    EXPECT_GT(host.changes, before);
    screen->leave();
    const PageSet set = reread();
    EXPECT_EQ(dynamic_cast<const TextObject &>(*set.pages[0][0]).text, "地盤の断面");
}

// Made by a click or by a drag, a text box takes the keys at once: no double click first.
TEST_F(LayoutScreen, ANewTextBoxTakesTypingAtOnce)
{
    struct Case
    {
        const char *how;
        bool byDrag;
    };
    for (const Case c : {Case{"by a click", false}, Case{"by a drag", true}}) {
        SCOPED_TRACE(c.how);
        host.document.clear();
        makeScreen();
        screen->setTool(lcmd::TextTool);
        if (c.byDrag)
            drag({100, 100}, {300, 160});
        else
            click({100, 100});
        QPlainTextEdit *editor = screen->objectCommands().textEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->window()->focusWidget(), editor);
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("盛土"));
        QApplication::sendEvent(editor->window()->focusWidget(), &typed);
        click({600, 600});
        EXPECT_EQ(screen->objectCommands().textEditor(), nullptr);
        screen->leave();
        const PageSet set = reread();
        ASSERT_EQ(set.pages[0].size(), 1u);
        EXPECT_EQ(dynamic_cast<const TextObject &>(*set.pages[0][0]).text, "盛土");
    }
}

// A quick flick of the mouse is a click, as in every other window: it selects, nothing moves.
TEST_F(LayoutScreen, AQuickFlickIsAClickNotADrag)
{
    PageObject *t = addText({100, 100, 300, 200});
    click({600, 600});
    send(QEvent::MouseButtonPress, px(150, 150), Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, px(250, 250), Qt::LeftButton, Qt::NoModifier, 50);
    send(QEvent::MouseButtonRelease, px(250, 250), Qt::LeftButton, Qt::NoModifier, 10);
    EXPECT_EQ(screen->layout().current(), t);
    EXPECT_EQ(t->rect, (LayoutRect{100, 100, 300, 200}));
}

// Every tool and command says in the status bar what it does.
TEST_F(LayoutScreen, ToolsAndCommandsHavePrompts)
{
    for (int id : {lcmd::Select,
                   lcmd::TrimTool,
                   lcmd::TextTool,
                   lcmd::PasteTool,
                   lcmd::FirstPictureTool,
                   lcmd::FirstPictureTool + 1,
                   lcmd::Copy,
                   lcmd::Cut,
                   lcmd::Delete,
                   lcmd::ToFront,
                   lcmd::ToBack,
                   lcmd::Frame,
                   lcmd::Fill,
                   lcmd::Grid,
                   lcmd::Export,
                   lcmd::EditText,
                   lcmd::ChooseFont,
                   lcmd::PictureSettings,
                   lcmd::PasteText,
                   lcmd::Print,
                   lcmd::PrinterSettings,
                   lcmd::DeletePage,
                   lcmd::Confirm,
                   lcmd::Back}) {
        const QString tip = screen->action(id)->statusTip();
        EXPECT_FALSE(tip.isEmpty()) << id;
        EXPECT_FALSE(tip.contains('\n')) << id; // the prompt only, not the tool tip after it
    }
}

TEST_F(LayoutScreen, PagesAreAddedAskedAndDeleted)
{
    answer = false;
    screen->pageSpin()->setValue(2);
    EXPECT_EQ(screen->layout().pageCount(), 1);
    EXPECT_EQ(screen->pageSpin()->value(), 1);
    answer = true;
    screen->pageSpin()->setValue(2);
    EXPECT_EQ(screen->layout().pageCount(), 2);
    EXPECT_EQ(screen->layout().currentPage(), 2);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], kx::ui::text(libstr::AddPageQuestion));
    screen->runCommand(lcmd::DeletePage);
    EXPECT_EQ(screen->layout().pageCount(), 1);
    screen->runCommand(lcmd::DeletePage);
    EXPECT_EQ(asked.back(), kx::ui::text(libstr::CannotDeletePage));
}

TEST_F(LayoutScreen, ConfirmFreezesPicturesThroughTheWindowsDrawing)
{
    screen->setTool(lcmd::FirstPictureTool);
    drag({100, 100}, {300, 200});
    EXPECT_TRUE(screen->action(lcmd::Confirm)->isEnabled());
    const int changes = host.changes;
    screen->runCommand(lcmd::Confirm);
    PageObject *p = screen->layout().page()[0].get();
    EXPECT_EQ(p->kind(), kindbit::Picture);
    EXPECT_TRUE(isDrawablePicture(p->picture()));
    EXPECT_EQ(host.lastTarget, DrawTarget::Paper);
    EXPECT_GT(host.changes, changes);
    EXPECT_FALSE(screen->action(lcmd::Confirm)->isEnabled());
    // The frozen picture no longer asks the window.
    const int draws = host.draws;
    QImage image(screen->canvas()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    screen->paintPage(painter);
    painter.end();
    EXPECT_EQ(host.draws, draws);
    const QPoint inside = px(110, 195);
    EXPECT_EQ(image.pixelColor(inside), QColor(Qt::blue));
}

// A confirmed picture keeps all of its frame, also what stood beyond the printable area: moved
// inwards it shows its picture there, not white.
TEST_F(LayoutScreen, AConfirmedPictureKeepsWhatStoodBeyondThePrintableArea)
{
    screen->setTool(lcmd::FirstPictureTool);
    drag({100, 100}, {300, 200});
    auto *p = dynamic_cast<PictureObject *>(screen->layout().current());
    ASSERT_NE(p, nullptr);
    // The frame half over the left edge, its block (at the frame's lower-left) wholly beyond it.
    p->rect = {-200, 100, 0, 200};
    p->view.base.originX = -200;
    screen->runCommand(lcmd::Confirm);
    ASSERT_EQ(p->kind(), kindbit::Picture);
    p->rect = p->rect.moved(300, 0);
    QImage image(screen->canvas()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    screen->paintPage(painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(px(p->rect.left + 10, p->rect.bottom - 8)), QColor(Qt::blue));
}

TEST_F(LayoutScreen, ExportFreezesOnlyAfterTheFileWasWritten)
{
    testing_support::TempDir dir;
    screen->setTool(lcmd::FirstPictureTool);
    drag({100, 100}, {300, 200});
    PageObject *p = screen->layout().current();
    QString path = QString::fromStdString((dir.path() / "missing" / "p.svg").string());
    screen->askExportPath = [&] { return path; };
    screen->runCommand(lcmd::Export);
    EXPECT_TRUE(p->canFreeze());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(path));
    EXPECT_TRUE(asked[0].contains(QString::fromStdString(kx::fileErrorReason(ENOENT))))
        << asked[0].toStdString();

    // An earlier file of the name is replaced whole, never emptied in place: another name of it
    // (a hard link) keeps the old bytes.
    const std::filesystem::path svg = dir.path() / "p.svg", other = dir.path() / "other.svg";
    testing_support::writeBytes(svg.string(), "old");
    std::filesystem::create_hard_link(svg, other);
    path = QString::fromStdString(svg.string());
    screen->runCommand(lcmd::Export);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));
    EXPECT_EQ(testing_support::readBytes(other.string()), "old");
    EXPECT_FALSE(p->canFreeze());
    EXPECT_EQ(p->kind(), kindbit::Picture);

    // Into a folder named in Shift_JIS ("ダム"), under the bytes chosen.
    const std::filesystem::path dam = dir.path() / "\x83\x5f\x83\x80";
    std::filesystem::create_directory(dam);
    path = kx::ui::pathText((dam / "p.svg").string());
    screen->runCommand(lcmd::Export);
    EXPECT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
    EXPECT_NE(testing_support::readBytes((dam / "p.svg").string()).find("<svg"), std::string::npos);

    // A copy of the picture offers an image too.
    screen->runCommand(lcmd::Copy);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
}

// Another user's link at the name, in a shared folder (sticky, writable by all): the picture's
// export and the PDF, to a name Qt cannot write (a folder named in Shift_JIS) or to one it can,
// write nothing through it or over it, and the box says that another user holds the name, not
// that a permission is missing.
enum class LayoutWrite { PictureExport, PdfMove, PdfReadableName };

class LayoutWriteAtOthersLink : public LayoutScreen,
                                public ::testing::WithParamInterface<LayoutWrite>
{
};

TEST_P(LayoutWriteAtOthersLink, IsRefusedNamingAnotherUsersLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    testing_support::TempDir dir;
    const bool readable = GetParam() == LayoutWrite::PdfReadableName;
    const std::filesystem::path shared =
        dir.path() / (readable ? "ダム" : "\x83\x5f\x83\x80"); // ダム
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string victim = (dir.path() / "victim").string();
    testing_support::writeBytes(victim, "victim");
    const bool exporting = GetParam() == LayoutWrite::PictureExport;
    const std::string body = readable ? "堤体" : "\x92\xe7\x91\xcc"; // 堤体
    const std::filesystem::path link = shared / (exporting ? "p.svg" : body + ".pdf");
    std::filesystem::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), 60118, 60118), 0);
    if (exporting) {
        screen->setTool(lcmd::FirstPictureTool);
        drag({100, 100}, {300, 200});
        screen->askExportPath = [&] { return kx::ui::pathText(link.string()); };
        screen->runCommand(lcmd::Export);
    } else {
        host.model = kx::ui::pathText((shared / (body + ".pmxl")).string());
        makeScreen();
        addText({50, 50, 600, 200});
        printFirstPageToPdf();
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(kx::ui::text(libstr::ReasonOthersLink)))
        << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(kx::ui::text(libstr::ReasonNoPermission)));
    EXPECT_EQ(testing_support::readBytes(victim), "victim");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing_support::folderListing(shared),
              std::vector<std::string>{link.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Writes, LayoutWriteAtOthersLink,
                         ::testing::Values(LayoutWrite::PictureExport, LayoutWrite::PdfMove,
                                           LayoutWrite::PdfReadableName),
                         [](const auto &info) {
                             switch (info.param) {
                             case LayoutWrite::PictureExport:
                                 return "PictureExport";
                             case LayoutWrite::PdfMove:
                                 return "PdfMove";
                             default:
                                 return "PdfReadableName";
                             }
                         });

// A name typed into the export's file dialog without an extension is written with ".svg"; one
// with an extension keeps it.
TEST_F(LayoutScreen, ExportGivesANameTypedWithoutAnExtensionItsOwn)
{
    testing_support::TempDir dir;
    screen->setTool(lcmd::FirstPictureTool);
    drag({100, 100}, {300, 200});
    struct Case
    {
        const char *typed, *written;
    };
    for (const Case &c : {Case{"plan", "plan.svg"}, Case{"plan.v2", "plan.v2"}}) {
        QStringList refused;
        auto answer = kx::ui::testing::answerFileDialogWith(
            QString::fromStdString((dir.path() / c.typed).string()), refused);
        screen->runCommand(lcmd::Export);
        EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
        EXPECT_NE(testing_support::readBytes((dir.path() / c.written).string()).find("<svg"),
                  std::string::npos)
            << c.typed;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "plan"));
}

// After a drag on the page the keyboard focus goes to the top bar: Del, Ctrl+C and Ctrl+X (and
// their second keys) still act on the current object while the zoom list has the focus.
TEST_F(LayoutScreen, ObjectKeysWorkWhileTheZoomListHasTheFocus)
{
    QMainWindow frame;
    frame.setCentralWidget(screen.get());
    frame.addToolBar(bar.get());
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(kx::ui::testing::waitUntil([&] { return QApplication::activeWindow() == &frame; }));
    struct Case
    {
        const char *name;
        QKeyCombination key;
        bool removed;
        bool copied;
    };
    const Case cases[] = {
        {"Del", Qt::Key_Delete, true, false},
        {"Ctrl+C", Qt::CTRL | Qt::Key_C, false, true},
        {"Ctrl+Ins", Qt::CTRL | Qt::Key_Insert, false, true},
        {"Ctrl+X", Qt::CTRL | Qt::Key_X, true, true},
        {"Shift+Del", Qt::SHIFT | Qt::Key_Delete, true, true},
    };
    for (const Case &c : cases) {
        auto *t = dynamic_cast<TextObject *>(addText({100, 100, 300, 200}));
        ASSERT_NE(t, nullptr) << c.name;
        t->text = c.name;
        QApplication::clipboard()->clear();
        screen->zoomBox()->setFocus();
        ASSERT_TRUE(kx::ui::testing::waitUntil(
            [&] { return QApplication::focusWidget() == screen->zoomBox(); }));
        QTest::keyClick(screen->zoomBox(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(screen->layout().page().empty(), c.removed) << c.name;
        EXPECT_EQ(QApplication::clipboard()->text() == QString::fromLatin1(c.name), c.copied)
            << c.name;
        screen->layout().setCurrent(nullptr);
        while (!screen->layout().page().empty()) {
            screen->layout().setCurrent(screen->layout().page().front().get());
            screen->layout().removeCurrent();
        }
    }
    frame.takeCentralWidget();
    frame.removeToolBar(bar.get());
    screen->setParent(nullptr);
    bar->setParent(nullptr);
}

// The buttons of the two tool bars show pictures, their words as tool tips; each window's
// picture tool has a picture of its own.
TEST_F(LayoutScreen, ToolBarButtonsShowPicturesWithTheirWordsAsTips)
{
    QMainWindow frame;
    frame.setCentralWidget(screen.get());
    frame.show();
    host.frame = &frame;
    screen->onPushed();
    std::vector<QImage> pictures;
    for (const char *name : kToolBarStates) {
        auto *toolBar = frame.findChild<QToolBar *>(QString::fromLatin1(name));
        ASSERT_NE(toolBar, nullptr) << name;
        EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        for (QAction *a : toolBar->actions()) {
            if (a->isSeparator())
                continue;
            const std::string text = a->text().toStdString();
            EXPECT_FALSE(a->icon().isNull()) << text;
            // The words less a trailing "...".
            EXPECT_EQ(a->toolTip(), QString(a->text()).remove(QStringLiteral("..."))) << text;
            EXPECT_FALSE(a->isIconVisibleInMenu()) << text; // the context menus keep words
            pictures.push_back(a->icon().pixmap(QSize(16, 16)).toImage());
        }
    }
    // No two buttons look alike, the picture tools of the windows among them.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " and " << j;
    screen->leave();
    frame.takeCentralWidget();
    screen->setParent(nullptr);
}

// A bar left floating comes back floating where it was when a screen shows that place, else
// docked at the side it was last docked at.
TEST_F(LayoutScreen, AFloatingBarComesBackFloatingOrAtItsLastSide)
{
    MemorySettings settings;
    SettingsBackendScope scope{settings};
    host.key = "Software\\Test";
    const QRect onScreen(QGuiApplication::primaryScreen()->availableGeometry().topLeft() +
                             QPoint(40, 60),
                         QSize(60, 460));
    struct Case
    {
        const char *name;
        QRect floated;
        bool floating;
    };
    for (const Case &c :
         {Case{"on a screen", onScreen, true},
          Case{"on a screen in a row", QRect(onScreen.topLeft(), QSize(460, 60)), true},
          Case{"off every screen", QRect(60000, 60000, 30, 200), false}}) {
        CRegProfile profile(RegRoot::CurrentUser, host.key);
        BarInfo info;
        info.left = c.floated.left();
        info.top = c.floated.top();
        info.right = c.floated.right() + 1;
        info.bottom = c.floated.bottom() + 1;
        info.floating = true;
        info.visible = true;
        info.style = 0x2000; // last docked at the top
        profile.SaveBarState("Print", kToolBarStates[0], info,
                             barpart::PositionAndStyle | barpart::Visibility);
        makeScreen();
        QMainWindow frame;
        frame.setCentralWidget(screen.get());
        frame.show();
        host.frame = &frame;
        screen->onPushed();
        auto *tools = frame.findChild<QToolBar *>(QString::fromLatin1(kToolBarStates[0]));
        ASSERT_NE(tools, nullptr) << c.name;
        EXPECT_EQ(tools->isFloating(), c.floating) << c.name;
        EXPECT_EQ(frame.toolBarArea(tools), Qt::TopToolBarArea) << c.name;
        // Floating, it lies as it lay: its buttons in a row in a frame wider than high.
        if (c.floating) {
            EXPECT_EQ(tools->geometry(), c.floated) << c.name;
            EXPECT_EQ(tools->orientation(),
                      c.floated.width() >= c.floated.height() ? Qt::Horizontal : Qt::Vertical)
                << c.name;
        }
        // Left as it is, it is kept so: floating at its place, or at the top.
        screen->leave();
        const auto kept = profile.LoadBarState("Print", kToolBarStates[0]);
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(bool(kept->flags & barflag::Floating), c.floating) << c.name;
        EXPECT_EQ(kept->style & 0xF000, 0x2000) << c.name;
        frame.takeCentralWidget();
        screen->setParent(nullptr);
    }
}

TEST_F(LayoutScreen, PictureSettingsAimTheFrameAtAnotherWindowAndRange)
{
    screen->setTool(lcmd::FirstPictureTool);
    drag({100, 100}, {300, 200});
    auto *p = dynamic_cast<PictureObject *>(screen->layout().current());
    ASSERT_NE(p, nullptr);
    const auto range = p->range();
    ASSERT_TRUE(range);
    QStringList complaints;
    screen->runPictureSettings = [&](PictureSettingsDialog &dlg) {
        dlg.complain = [&](const QString &t) { complaints << t; };
        auto *picture = dlg.findChild<kx::ui::CWMFlabel *>(QStringLiteral("4208"));
        EXPECT_TRUE(picture && picture->hasPicture()) << "the corner picture";
        EXPECT_EQ(dlg.windowBox()->currentIndex(), 0);
        dlg.field(2)->setText(dlg.field(0)->text()); // x min = x max: refused, stays open
        dlg.accept();
        EXPECT_EQ(dlg.result(), 0);
        dlg.field(2)->setText(QString::number(double(range->xMin)));
        dlg.field(0)->setText(QString::number(double(range->xMax + (range->xMax - range->xMin))));
        dlg.windowBox()->setCurrentIndex(1);
        dlg.accept();
        return dlg.result();
    };
    const int changes = host.changes;
    doubleClickAtLayout(*p);
    ASSERT_EQ(complaints.size(), 1);
    EXPECT_EQ(complaints[0], kx::ui::text(libstr::PrintRangeInvalid));
    EXPECT_EQ(p->windowIndex, 1);
    EXPECT_EQ(p->rect.left, 100);
    EXPECT_NEAR(p->rect.right, 500, 1); // twice the width at the same scale
    EXPECT_GT(host.changes, changes);
}

TEST_F(LayoutScreen, ZoomAndGridAreKeptBetweenVisits)
{
    MemorySettings settings;
    SettingsBackendScope scope{settings};
    bar.reset();
    screen.reset();
    host.key = "Software\\Test";
    const LayoutSettings stored(host.key);
    stored.zoom.setValue(60);
    stored.gridWidth.setValue(0); // a damaged value: one millimetre
    stored.persistFlag.setValue(kPersistShowGrid);
    makeScreen(false);
    EXPECT_EQ(screen->mapping().zoom, 60);
    EXPECT_EQ(screen->zoomBox()->currentText(), "100"); // no entry begins with 60
    EXPECT_TRUE(screen->grid().show);
    EXPECT_FALSE(screen->grid().snap);
    EXPECT_EQ(screen->grid().widthMm, kMinGridMm);
    screen->grid().snap = true;
    screen->setZoom(70);
    screen->leave();
    EXPECT_EQ(stored.persistFlag.value(), kPersistShowGrid | kPersistSnap);
    EXPECT_EQ(stored.zoom.value(), 70);
    EXPECT_EQ(stored.gridWidth.value(), kMinGridMm);

    // A new text box takes the font and colour chosen last.
    LogFont gothic = defaultTextFont();
    gothic.height = -20;
    gothic.setFaceNameUtf8("IPAGothic");
    stored.setTextFont(gothic);
    stored.textColour.setValue(0xFF0000);
    auto *t = dynamic_cast<TextObject *>(addText({10, 10, 100, 60}));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font, gothic);
    EXPECT_EQ(t->colour, 0xFF0000u);
}

TEST_F(LayoutScreen, PaperChosenInThePrintDialogIsLaidOutBeforePrinting)
{
    testing_support::TempDir dir;
    const PrintableSize a4 = screen->printable();
    const QString file = QString::fromStdString((dir.path() / "a3.pdf").string());
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(file);
    screen->askPrint = [](QPrinter &p, int &from, int &to) {
        p.setPageSize(QPageSize(QPageSize::A3));
        from = to = 1;
        return true;
    };
    screen->runCommand(lcmd::Print);
    EXPECT_GT(screen->printable().width, a4.width * 13 / 10);
    ASSERT_TRUE(screen->layout().pages().paper);
    EXPECT_EQ(screen->layout().pages().paper->widthTenthMm, 2970);
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        EXPECT_TRUE(run(pdfinfo, {file}).contains("(A3)"));
    }
}

TEST_F(LayoutScreen, DamagedDocumentOpensEmptyAndSaysSo)
{
    host.document = {0xF6, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 10, 0, 0, 0, 0x7F};
    makeScreen();
    EXPECT_EQ(screen->layout().pageCount(), 1);
    EXPECT_TRUE(screen->layout().page().empty());
    screen->onPushed();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], kx::ui::text(libstr::DamagedLayout));
}

TEST_F(LayoutScreen, GridDialogKeepsSizesAboveNothing)
{
    GridSettings g;
    g.widthMm = 0;
    GridDialog dlg(g);
    EXPECT_FALSE(dlg.widthEdit()->isEnabled());
    dlg.snapBox()->setChecked(true);
    EXPECT_TRUE(dlg.widthEdit()->isEnabled());
    dlg.widthEdit()->setValue(0);
    EXPECT_EQ(dlg.settings().widthMm, kMinGridMm);
    dlg.snapBox()->setChecked(false);
    dlg.showBox()->setChecked(true);
    EXPECT_TRUE(dlg.heightEdit()->isEnabled());
}

TEST_F(LayoutScreen, PrintsPagesAndRangesToPdf)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    testing_support::TempDir dir;
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            screen->pageSpin()->setValue(page);
        auto *t = dynamic_cast<TextObject *>(addText({50, 50, 600, 200}));
        t->text = "ページ" + std::to_string(page) + " 地盤解析";
    }
    EXPECT_EQ(asked.size(), 2); // two pages added
    asked.clear();
    screen->setZoom(50);
    const QString all = QString::fromStdString((dir.path() / "all.pdf").string());
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(all);
    PrintResult r = screen->printRange(1, 3);
    EXPECT_EQ(r.outcome, PrintOutcome::Printed);
    EXPECT_EQ(r.pagesPrinted, 3);
    EXPECT_TRUE(run(pdfinfo, {all}).contains(QRegularExpression("Pages:\\s+3\\n")));
    const QStringList pages = run(pdftotext, {all, "-"}).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("ページ%1 地盤解析").arg(p + 1))) << p;
    EXPECT_EQ(screen->mapping().zoom, 50);
    EXPECT_EQ(screen->layout().currentPage(), 3);

    // The range through the print dialog.
    const QString range = QString::fromStdString((dir.path() / "range.pdf").string());
    screen->printer().setOutputFileName(range);
    screen->askPrint = [](QPrinter &, int &from, int &to) {
        from = 2;
        to = 3;
        return true;
    };
    screen->runCommand(lcmd::Print);
    EXPECT_TRUE(run(pdfinfo, {range}).contains(QRegularExpression("Pages:\\s+2\\n")));
    EXPECT_TRUE(asked.isEmpty());

    // Cancel after the first page: nothing more is printed, and it is not reported as printed.
    int asks = 0;
    screen->printCancelled = [&] { return ++asks > 1; };
    screen->printer().setOutputFileName(QString::fromStdString((dir.path() / "c.pdf").string()));
    r = screen->printRange(1, 3);
    EXPECT_EQ(r.outcome, PrintOutcome::Cancelled);
    EXPECT_EQ(r.pagesPrinted, 1);
    screen->printCancelled = {};

    // A file that cannot be made: said with its reason, naming it.
    screen->printer().setOutputFileName(
        QString::fromStdString((dir.path() / "missing" / "x.pdf").string()));
    screen->runCommand(lcmd::Print);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(kx::ui::text(libstr::PrintFailed))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("missing/x.pdf"))) << asked[0].toStdString();
}

TEST_F(LayoutScreen, PrintsByDefaultBesideTheModelUnderItsOwnName)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    testing_support::TempDir dir;
    host.model = QString::fromStdString((dir.path() / "excavation.pmxl").string());
    makeScreen();
    addText({50, 50, 600, 200});
    const QString offered = printFirstPageToPdf();
    const QString pdf = QString::fromStdString((dir.path() / "excavation.pdf").string());
    EXPECT_EQ(offered, pdf);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    // The job (the PDF's title) is the model file's name.
    EXPECT_TRUE(run(pdfinfo, {pdf}).contains(QRegularExpression("Title:\\s+excavation.pmxl\\n")))
        << run(pdfinfo, {pdf}).toStdString();
}

// The user's own link at the PDF's name: the PDF goes where the link leads, and the link stays.
TEST_F(LayoutScreen, PrintsThroughTheUsersOwnLinkAtThePdfsName)
{
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.path() / "out");
    std::filesystem::create_symlink("out/kept.pdf", dir.path() / "excavation.pdf");
    host.model = QString::fromStdString((dir.path() / "excavation.pmxl").string());
    makeScreen();
    addText({50, 50, 600, 200});
    printFirstPageToPdf();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "excavation.pdf"));
    EXPECT_TRUE(
        testing_support::readBytes((dir.path() / "out" / "kept.pdf").string()).starts_with("%PDF"));
}

// A pipe at the PDF's name, or the user's own link to one (a spooler reading it): the job is
// written into it as it goes, and the pipe stays a pipe.
class PrintIntoPipe : public LayoutScreen, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PrintIntoPipe, WritesTheJobIntoIt)
{
    testing_support::TempDir dir;
    const std::filesystem::path fifo = dir.path() / "spool";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    if (GetParam())
        std::filesystem::create_symlink("spool", dir.path() / "excavation.pdf");
    else
        std::filesystem::rename(fifo, dir.path() / "excavation.pdf");
    const std::string name = (dir.path() / "excavation.pdf").string();
    std::string read;
    std::thread reader([&] {
        std::ifstream in(name, std::ios::binary);
        read.assign(std::istreambuf_iterator<char>(in), {});
    });
    host.model = QString::fromStdString((dir.path() / "excavation.pmxl").string());
    makeScreen();
    addText({50, 50, 600, 200});
    printFirstPageToPdf();
    // A reader still waiting for a writer is let go.
    if (const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
        ::close(fd);
    reader.join();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_TRUE(read.starts_with("%PDF")) << read.size() << " bytes read";
    EXPECT_TRUE(std::filesystem::is_fifo(name));
    EXPECT_EQ(screen->printer().outputFileName(), QString::fromStdString(name));
}

INSTANTIATE_TEST_SUITE_P(Names, PrintIntoPipe, ::testing::Bool(), [](const auto &info) {
    return info.param ? "TheUsersOwnLinkToAPipe" : "APipe";
});

// A job that must not take the PDF's name leaves the file there as it was and no temporary
// file behind, the box says why (a cancel says nothing), and the print dialog shows the user's
// name again at the next visit.
enum class Unplaced {
    Cancelled,        // stopped after its first page
    TheOpenModel,     // the model's own name typed as the PDF's
    NoTemporaryFile,  // no temporary file can be made: Qt must not open the name itself
    WrittenShort,     // Qt's writes failed (a full disk), which it does not tell
    AnotherUsersPipe, // another user's pipe at the name in a shared folder
};

struct UnplacedCase
{
    const char *name;
    Unplaced what;
    libstr::Id reason; // the box's second line; PrintFailed: none
};

const UnplacedCase kUnplaced[] = {
    {"Cancelled", Unplaced::Cancelled, libstr::PrintFailed},
    {"TheOpenModel", Unplaced::TheOpenModel, libstr::OutputIsInput},
    {"NoTemporaryFile", Unplaced::NoTemporaryFile, libstr::PrintFailed},
    {"WrittenShort", Unplaced::WrittenShort, libstr::PrintFailed},
    {"AnotherUsersPipe", Unplaced::AnotherUsersPipe, libstr::ReasonOthersLink},
};

class PrintNotPlaced : public LayoutScreen, public ::testing::WithParamInterface<UnplacedCase>
{
protected:
    void TearDown() override
    {
        qunsetenv("TMPDIR");
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
};

TEST_P(PrintNotPlaced, KeepsTheFileThereAndLeavesNothingBehind)
{
    const UnplacedCase &c = GetParam();
    if (c.what == Unplaced::AnotherUsersPipe && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a pipe to another user";
    testing_support::TempDir dir;
    const std::filesystem::path temp = dir.path() / "temp", shared = dir.path() / "shared";
    std::filesystem::create_directory(temp);
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    // /proc takes no file, not even the superuser's.
    qputenv("TMPDIR",
            c.what == Unplaced::NoTemporaryFile ? QByteArray("/proc") : QByteArray(temp.c_str()));
    const std::string model = (shared / "m.pmxl").string(), pdf = (shared / "m.pdf").string();
    testing_support::writeBytes(model, "model");
    int pipe = -1;
    if (c.what == Unplaced::AnotherUsersPipe) {
        ASSERT_EQ(::mkfifo(pdf.c_str(), 0666), 0);
        ASSERT_EQ(::chown(pdf.c_str(), 60118, 60118), 0);
        pipe = ::open(pdf.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(pipe, 0);
    } else {
        testing_support::writeBytes(pdf, "old");
    }
    host.model = QString::fromStdString(model);
    makeScreen();
    for (int page = 1; page <= 8; ++page) {
        if (page > 1)
            screen->pageSpin()->setValue(page);
        addText({50, 50, 600, 200});
    }
    asked.clear();
    const QString shown = QString::fromStdString(c.what == Unplaced::TheOpenModel ? model : pdf);
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(shown);
    screen->askPrint = [](QPrinter &, int &, int &) { return true; };
    if (c.what == Unplaced::Cancelled)
        screen->printCancelled = [pages = 0]() mutable { return ++pages > 1; };
    if (c.what == Unplaced::WrittenShort) {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {3000, RLIM_INFINITY};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    screen->runCommand(lcmd::Print);
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    screen->printCancelled = {};
    if (c.what == Unplaced::Cancelled) {
        EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    } else {
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].startsWith(kx::ui::text(libstr::PrintFailed)));
        EXPECT_TRUE(asked[0].contains(kx::ui::text(c.reason))) << asked[0].toStdString();
    }
    EXPECT_EQ(testing_support::readBytes(model), "model");
    if (pipe >= 0) {
        char byte = 0;
        EXPECT_LE(::read(pipe, &byte, 1), 0) << "written into another user's pipe";
        ::close(pipe);
        EXPECT_TRUE(std::filesystem::is_fifo(pdf));
    } else {
        EXPECT_EQ(testing_support::readBytes(pdf), "old");
    }
    EXPECT_TRUE(testing_support::folderListing(temp).empty());
    EXPECT_EQ(testing_support::folderListing(shared).size(), 2u);
    EXPECT_EQ(screen->printer().outputFileName(), shown);
}

INSTANTIATE_TEST_SUITE_P(Jobs, PrintNotPlaced, ::testing::ValuesIn(kUnplaced),
                         [](const auto &info) { return std::string(info.param.name); });

// A process of another user flips the PDF's name in a shared folder while the user prints there
// again and again: a link of theirs to the user's file made and removed, one renamed over the
// name, a pipe of theirs made and removed (held, it would take the job, or wait for a reader
// forever). No round writes the user's file or waits, none leaves a temporary file, each box
// says why, and the dialog shows the user's name again.
enum class Flip { Link, LinkRenamedOver, Pipe };

class PrintWhileAnotherUserFlipsTheName : public LayoutScreen,
                                          public ::testing::WithParamInterface<Flip>
{
};

TEST_P(PrintWhileAnotherUserFlipsTheName, NeverReachesTheUsersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can run a process of another user";
    testing_support::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::filesystem::path temp = dir.path() / "temp", shared = dir.path() / "ダム";
    std::filesystem::create_directory(temp);
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    qputenv("TMPDIR", QByteArray(temp.c_str()));
    const std::string victim = (dir.path() / "victim").string();
    testing_support::writeBytes(victim, "victim");
    const std::string pdf = (shared / "堤体.pdf").string(), next = (shared / "next").string();
    const Flip flip = GetParam();
    // Gone with the test, however it ends (a job waiting on a pipe is stopped by a timeout).
    testing_support::OtherUserRacer racer(60119, [&] {
        if (flip == Flip::Pipe)
            (void)::mkfifo(pdf.c_str(), 0666);
        else if (flip == Flip::Link)
            (void)::symlink(victim.c_str(), pdf.c_str());
        else if (::symlink(victim.c_str(), next.c_str()) == 0)
            (void)::rename(next.c_str(), pdf.c_str());
        (void)::unlink(pdf.c_str());
    });
    ASSERT_TRUE(racer.started());
    host.model = QString::fromStdString((shared / "堤体.pmxl").string());
    makeScreen();
    addText({50, 50, 600, 200});
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->askPrint = [](QPrinter &, int &, int &) { return true; };
    for (int round = 0; round < 200; ++round) {
        asked.clear();
        screen->printer().setOutputFileName(QString::fromStdString(pdf));
        screen->runCommand(lcmd::Print);
        ASSERT_EQ(testing_support::readBytes(victim), "victim") << "round " << round;
        ASSERT_LE(asked.size(), 1);
        if (!asked.isEmpty()) {
            ASSERT_TRUE(asked[0].startsWith(kx::ui::text(libstr::PrintFailed) + "\n"))
                << asked[0].toStdString();
        }
        ASSERT_TRUE(testing_support::folderListing(temp).empty()) << "round " << round;
        ASSERT_EQ(screen->printer().outputFileName(), QString::fromStdString(pdf));
        // The user's own PDF, printed when the name was free, goes: the flipping goes on.
        if (struct stat st = {}; ::lstat(pdf.c_str(), &st) == 0 && st.st_uid == ::geteuid())
            ::unlink(pdf.c_str());
    }
    qunsetenv("TMPDIR");
}

INSTANTIATE_TEST_SUITE_P(Flips, PrintWhileAnotherUserFlipsTheName,
                         ::testing::Values(Flip::Link, Flip::LinkRenamedOver, Flip::Pipe),
                         [](const auto &info) {
                             switch (info.param) {
                             case Flip::Link:
                                 return "ALinkMadeAndRemoved";
                             case Flip::LinkRenamedOver:
                                 return "ALinkRenamedOverTheName";
                             default:
                                 return "APipeMadeAndRemoved";
                             }
                         });

// A model named in Shift_JIS under a folder so named ("ダム/堤体.pmxl"): the PDF is proposed
// beside it under its own name, read as such, and written there with the model's bytes.
TEST_F(LayoutScreen, PrintsBesideAModelWhoseFolderAndNameAreNotUtf8)
{
    testing_support::TempDir dir;
    const std::filesystem::path folder = dir.path() / "\x83\x5f\x83\x80";
    std::filesystem::create_directory(folder);
    host.model = kx::ui::pathText((folder / "\x92\xe7\x91\xcc.pmxl").string());
    makeScreen();
    addText({50, 50, 600, 200});
    const QString offered = printFirstPageToPdf();
    EXPECT_EQ(offered.toStdString(), dir.path().string() + "/ダム\\(CP932)/堤体.pdf\\(CP932)");
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    const std::string pdf = (folder / "\x92\xe7\x91\xcc.pdf").string();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(testing_support::readBytes(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(testing_support::folderListing(folder),
              (std::vector<std::string>{"\x92\xe7\x91\xcc.pdf"}));
    // The next print proposes the same file again (not the file the job was written into).
    offeredPdf.clear();
    screen->runCommand(lcmd::Print);
    EXPECT_EQ(offeredPdf, offered);
}

struct DefaultPdfCase
{
    const char *name;
    const char *model; // "" none; "@" stands for an existing folder
    const char *job;
    const char *pdf; // "~" stands for the home folder
};

class DefaultPdf : public ::testing::TestWithParam<DefaultPdfCase>
{
};

TEST_P(DefaultPdf, ExistingFolderAndPlainName)
{
    const DefaultPdfCase &c = GetParam();
    testing_support::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    QString model = QString::fromUtf8(c.model);
    model.replace("@", folder);
    QString want = QString::fromUtf8(c.pdf);
    want.replace("@", folder);
    want.replace("~", QDir::homePath());
    EXPECT_EQ(printJobName(model).toStdString(), c.job);
    EXPECT_EQ(defaultPdfPath(model).toStdString(), want.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Models, DefaultPdf,
    ::testing::Values(
        DefaultPdfCase{"BesideTheModel", "@/footing.pmxl", "footing.pmxl", "@/footing.pdf"},
        DefaultPdfCase{"DotsInTheName", "@/road.v2.pmx", "road.v2.pmx", "@/road.v2.pdf"},
        DefaultPdfCase{"FolderGone", "@/gone/footing.pmxl", "footing.pmxl", "~/footing.pdf"},
        DefaultPdfCase{"NotSavedYet", "", "layout", "~/layout.pdf"}),
    [](const auto &info) { return std::string(info.param.name); });

// A window's paint routine places its labels by the painter's font: on paper at a printer's
// resolution that font must be as tall, in layout units, as on the screen (in points it came out
// a dozen times taller and the labels stood above the page).
TEST_F(LayoutScreen, PicturesDrawTheirLabelsAsTallOnPaperAsOnTheScreen)
{
    testing_support::TempDir dir;
    screen->setTool(lcmd::FirstPictureTool);
    drag({200, 100}, {400, 200});
    ASSERT_NE(dynamic_cast<PictureObject *>(screen->layout().current()), nullptr);
    screen->canvas()->grab();
    ASSERT_GT(host.screenFontHeight, 0);
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(QString::fromStdString((dir.path() / "p.pdf").string()));
    screen->printer().setResolution(1200);
    ASSERT_EQ(screen->printRange(1, 1).outcome, PrintOutcome::Printed);
    EXPECT_NEAR(host.paperFontHeight, host.screenFontHeight, 2);
}

TEST_F(LayoutScreen, TabbedRowsStayRowsOnPaper)
{
    // A copied table: columns between tabs. The page's text engine must not stretch the tab
    // stops by the printer's resolution, which would break every cell onto a line of its own.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    testing_support::TempDir dir;
    auto *t = dynamic_cast<TextObject *>(addText({50, 50, 600, 300}));
    ASSERT_NE(t, nullptr);
    t->text = "No.\tx\ty\tux\tuy\n"
              "    1\t  0.0000\t  0.0000\t 0.000000\t-0.079442\n"
              "   12\t 10.0000\t 10.0000\t-0.000000\t-0.105923\n";
    const QString pdf = QString::fromStdString((dir.path() / "rows.pdf").string());
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(pdf);
    screen->printer().setResolution(1200); // as a printer at high resolution
    ASSERT_EQ(screen->printRange(1, 1).outcome, PrintOutcome::Printed);
    const QString text = run(pdftotext, {"-layout", pdf, "-"});
    // Each row one line (\h: blanks within a line).
    for (const char *row :
         {"No\\.\\h+x\\h+y\\h+ux\\h+uy", "1\\h+0\\.0000\\h+0\\.0000\\h+0\\.000000\\h+-0\\.079442",
          "12\\h+10\\.0000\\h+10\\.0000\\h+-0\\.000000\\h+-0\\.105923"})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^\\h*") + row + "\\h*$",
                                                     QRegularExpression::MultilineOption)))
            << row << " in\n"
            << text.toStdString();
}

// ---- printing what the screen shows ----

// Pixels of `colour` inside layout rectangle `r` of a page printed to `pdf` (its first page at
// 72 dpi); -1 without poppler.
int printedInk(const QString &pdf, const QPrinter &printer, const LayoutRect &r, QColor colour)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        return -1;
    const QString base = pdf + ".page";
    run(pdftoppm, {"-r", "72", "-png", "-singlefile", pdf, base});
    const QImage page(base + ".png");
    const QPointF corner = printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    const auto x = [&](std::int32_t u) { return int((corner.x() + u * 0.3) * 72 / 25.4); };
    const auto y = [&](std::int32_t u) { return int((corner.y() + u * 0.3) * 72 / 25.4); };
    int ink = 0;
    for (int py = y(r.top); py <= y(r.bottom); ++py)
        for (int px = x(r.left); px <= x(r.right); ++px) {
            const QColor c = page.pixelColor(px, py);
            ink += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                       std::abs(c.blue() - colour.blue()) <
                   60;
        }
    return ink;
}

// A confirmed page draws its fixed pictures into their frames as they are now, on the screen and
// on paper: one moved after the confirm shows its picture in its new frame, and the printer's
// resolution does not throw the pictures off the sheet.
TEST_F(LayoutScreen, AConfirmedPageShowsAndPrintsItsPicturesInTheirFrames)
{
    testing_support::TempDir dir;
    screen->setTool(lcmd::FirstPictureTool);
    drag({100, 100}, {300, 200});
    PageObject *blue = screen->layout().current();
    screen->setTool(lcmd::FirstPictureTool + 1);
    drag({100, 300}, {300, 400});
    PageObject *red = screen->layout().current();
    addText({400, 300, 600, 400});
    screen->runCommand(lcmd::Confirm);
    ASSERT_EQ(blue->kind(), kindbit::Picture);
    ASSERT_EQ(red->kind(), kindbit::Picture);
    click({200, 150});
    ASSERT_EQ(screen->layout().current(), blue);
    drag({200, 150}, {400, 150});
    ASSERT_GE(blue->rect.left, 290);
    const int draws = host.draws;

    // On the screen: the block at the bottom-left corner of the moved frame.
    QImage image(screen->canvas()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    screen->paintPage(painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(px(blue->rect.left + 10, blue->rect.bottom - 8)), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(px(red->rect.left + 10, red->rect.bottom - 8)), QColor(Qt::red));

    const QString pdf = QString::fromStdString((dir.path() / "confirmed.pdf").string());
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(pdf);
    ASSERT_EQ(screen->printRange(1, 1).outcome, PrintOutcome::Printed);
    EXPECT_EQ(host.draws, draws); // fixed pictures do not ask their windows
    const int blueInk = printedInk(pdf, screen->printer(), blue->rect, Qt::blue);
    if (blueInk < 0)
        GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_GT(blueInk, 100);
    EXPECT_GT(printedInk(pdf, screen->printer(), red->rect, Qt::red), 100);
    // Nothing of the picture is left where it was recorded.
    EXPECT_EQ(printedInk(pdf, screen->printer(), {100, 100, 300, 200}, Qt::blue), 0);
}

// While pages print, the layout takes no command: a page deleted between two printed pages
// would pull the page out from under the job. Only the printing dialog can be used.
TEST_F(LayoutScreen, WhilePrintingOnlyThePrintingDialogCanBeUsed)
{
    testing_support::TempDir dir;
    QMainWindow frame;
    frame.setCentralWidget(screen.get());
    frame.addToolBar(bar.get());
    frame.show();
    host.frame = &frame;
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            screen->pageSpin()->setValue(page);
        auto *t = dynamic_cast<TextObject *>(addText({50, 50, 600, 200}));
        t->text = "page " + std::to_string(page);
    }
    screen->onPushed(); // the tool bars onto the window
    auto *toolBar = frame.findChild<QToolBar *>(QString::fromLatin1(kToolBarStates[0]));
    ASSERT_NE(toolBar, nullptr);
    ASSERT_TRUE(toolBar->isVisible());
    auto *deleteButton =
        qobject_cast<QToolButton *>(bar->widgetForAction(screen->action(lcmd::DeletePage)));
    ASSERT_NE(deleteButton, nullptr);
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(
        QString::fromStdString((dir.path() / "three.pdf").string()));
    screen->askPrint = [](QPrinter &, int &from, int &to) {
        from = 1;
        to = 3;
        return true;
    };
    asked.clear();
    int pages = 0;
    bool frameUsable = false, toolsShown = false, dialogUsable = false;
    screen->printCancelled = [&] {
        ++pages;
        frameUsable = frameUsable || frame.isEnabled() || deleteButton->isEnabled();
        toolsShown = toolsShown || toolBar->isVisible();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
                dialogUsable = dialogUsable || d->isEnabled();
        deleteButton->click(); // a user's click on the page deletion
        return false;
    };
    screen->runCommand(lcmd::Print);
    EXPECT_EQ(pages, 3);
    EXPECT_FALSE(frameUsable);
    EXPECT_FALSE(toolsShown);
    EXPECT_TRUE(dialogUsable);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_EQ(screen->layout().pageCount(), 3);
    EXPECT_TRUE(frame.isEnabled());
    EXPECT_TRUE(toolBar->isVisible());
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        EXPECT_TRUE(run(pdfinfo, {screen->printer().outputFileName()})
                        .contains(QRegularExpression("Pages:\\s+3\\n")));
    }
    screen->printCancelled = {};
    frame.takeCentralWidget();
    frame.removeToolBar(bar.get());
    screen->setParent(nullptr);
    bar->setParent(nullptr);
}

// The paper chosen when printing stays the layout's: it is there again on the next visit.
TEST_F(LayoutScreen, PaperChosenForPrintingIsKeptForTheNextVisit)
{
    testing_support::TempDir dir;
    const PrintableSize a4 = screen->printable();
    screen->printer().setOutputFormat(QPrinter::PdfFormat);
    screen->printer().setOutputFileName(QString::fromStdString((dir.path() / "a3.pdf").string()));
    screen->askPrint = [](QPrinter &p, int &from, int &to) {
        p.setPageSize(QPageSize(QPageSize::A3));
        from = to = 1;
        return true;
    };
    screen->runCommand(lcmd::Print);
    screen->leave();
    makeScreen();
    EXPECT_TRUE(screen->printer().pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A3)));
    EXPECT_GT(screen->printable().width, a4.width * 13 / 10);
}

// A text box's lines end with CR LF in the page document: a stored text opened, edited without a
// change and left is the same text, and the layout stays unmodified.
TEST_F(LayoutScreen, StoredTextLinesKeepTheirEndsThroughAnUntouchedEdit)
{
    PageSet set;
    auto t = std::make_unique<TextObject>();
    t->rect = {100, 100, 400, 200};
    t->text = "一行目\n二行目";
    set.pages[0].push_back(std::move(t));
    host.document = writePageDocument(set);
    const std::string text = platform::utf8ToCp932("一行目\r\n二行目");
    const Bytes crlf(text.begin(), text.end());
    EXPECT_NE(std::search(host.document.begin(), host.document.end(), crlf.begin(), crlf.end()),
              host.document.end());
    const Bytes before = host.document;
    makeScreen();
    doubleClick(px(150, 150));
    ASSERT_NE(screen->objectCommands().textEditor(), nullptr);
    EXPECT_EQ(screen->objectCommands().textEditor()->toPlainText(),
              QStringLiteral("一行目\n二行目"));
    screen->objectCommands().finishTextEdit();
    screen->leave();
    EXPECT_EQ(host.changes, 0);
    EXPECT_EQ(host.document, before);
}

// ---- editing as the layout's own rules give it ----

// The paste tool makes a text box of the clipboard's text in the frame dragged or clicked, with
// the font new boxes get (not the font of a box the text was copied from); it is there only
// while the clipboard offers something to paste.
TEST_F(LayoutScreen, PasteToolMakesATextBoxOfTheClipboardText)
{
    auto *source = dynamic_cast<TextObject *>(addText({100, 100, 200, 150}));
    source->text = "写し";
    source->font.height = -40;
    QApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_FALSE(screen->action(lcmd::PasteTool)->isEnabled());
    click({150, 120});
    screen->runCommand(lcmd::Copy);
    EXPECT_TRUE(screen->action(lcmd::PasteTool)->isEnabled());
    screen->setTool(lcmd::PasteTool);
    drag({300, 300}, {500, 420});
    auto *pasted = dynamic_cast<TextObject *>(screen->layout().current());
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted, source);
    EXPECT_EQ(pasted->text, "写し");
    EXPECT_EQ(pasted->rect, (LayoutRect{300, 300, 500, 420}));
    EXPECT_EQ(pasted->font, defaultTextFont());
    screen->setTool(lcmd::PasteTool);
    click({50, 500});
    EXPECT_EQ(screen->layout().current()->rect, (LayoutRect{50, 500, 150, 550}));
}

// A copied picture pasted by a drag of the paste tool takes the dragged frame, its drawing
// scaled with it around the frame's centre; pasted by a click it keeps its own size.
TEST_F(LayoutScreen, PasteToolGivesACopiedPictureTheDraggedFrame)
{
    screen->setTool(lcmd::FirstPictureTool);
    drag({100, 100}, {200, 150});
    auto *source = dynamic_cast<PictureObject *>(screen->layout().current());
    ASSERT_NE(source, nullptr);
    const float sourceScale = source->view.base.scale;
    screen->runCommand(lcmd::Copy);
    ASSERT_TRUE(screen->action(lcmd::PasteTool)->isEnabled());

    struct Case
    {
        const char *name;
        LayoutRect gesture; // a drag from corner to corner, or a click at the top-left corner
        bool byClick;
        LayoutRect placed;
        float scale; // relative to the copied picture's
    };
    const Case cases[] = {
        {"Drag", {300, 300, 500, 420}, false, {300, 300, 500, 420}, 2.0f},
        {"DragUpwardsToTheLeft", {250, 650, 200, 600}, false, {200, 600, 250, 650}, 0.5f},
        {"Click", {50, 500, 0, 0}, true, {50, 500, 150, 550}, 1.0f},
    };
    for (const Case &c : cases) {
        screen->setTool(lcmd::PasteTool);
        if (c.byClick)
            click({c.gesture.left, c.gesture.top});
        else
            drag({c.gesture.left, c.gesture.top}, {c.gesture.right, c.gesture.bottom});
        auto *pasted = dynamic_cast<PictureObject *>(screen->layout().current());
        ASSERT_TRUE(pasted && pasted != source) << c.name;
        EXPECT_EQ(pasted->rect, c.placed) << c.name;
        EXPECT_FLOAT_EQ(pasted->view.base.scale, sourceScale * c.scale) << c.name;
        // The model point at the copied picture's centre is at the pasted one's.
        const LayoutRect &r = pasted->rect;
        const double centreX =
            (source->rect.left + source->rect.right) / 2 - source->view.base.originX;
        EXPECT_NEAR(pasted->view.base.originX + centreX * c.scale, (r.left + r.right) / 2, 1.0)
            << c.name;
    }
}

// Over a handle the pointer is the handle's resize arrow; while a move is tracked, Ctrl shows
// the copy pointer.
TEST_F(LayoutScreen, PointerShowsResizeArrowsAndTheCopyWhileCtrlIsHeld)
{
    PageObject *t = addText({100, 100, 300, 200});
    const std::int32_t h = screen->mapping().lengthToLayout(8) / 2;
    screen->gestures().hoverAt(px(300 + h, 150));
    EXPECT_EQ(screen->canvas()->cursor().shape(), Qt::SizeHorCursor);
    screen->gestures().hoverAt(px(300 + h, 200 + h));
    EXPECT_EQ(screen->canvas()->cursor().shape(), Qt::SizeFDiagCursor);
    send(QEvent::MouseButtonPress, px(200, 150), Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseMove, px(230, 170), Qt::LeftButton, Qt::NoModifier);
    screen->gestures().controlKey(true);
    EXPECT_EQ(screen->canvas()->cursor().shape(), Qt::DragCopyCursor);
    screen->gestures().controlKey(false);
    EXPECT_EQ(screen->canvas()->cursor().shape(), Qt::ArrowCursor);
    send(QEvent::MouseButtonRelease, px(230, 170), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(t->rect.left, 130);
    screen->setTool(lcmd::TextTool);
    screen->gestures().hoverAt(px(600, 600));
    EXPECT_EQ(screen->canvas()->cursor().shape(), Qt::IBeamCursor);
}

// The font dialog chooses the colour too; both are the box's and the next new box's.
TEST_F(LayoutScreen, FontDialogChoosesFontAndColour)
{
    MemorySettings settings;
    SettingsBackendScope scope{settings};
    host.key = "Software\\Test";
    makeScreen();
    auto *t = dynamic_cast<TextObject *>(addText({100, 100, 300, 200}));
    const int changes = host.changes;
    screen->runFontDialog = [](TextFontDialog &dlg) {
        QFont f = dlg.fonts()->currentFont();
        f.setPointSize(18);
        f.setUnderline(true);
        dlg.fonts()->setCurrentFont(f);
        dlg.askColour = [](QColor) { return QColor(0, 0, 255); };
        dlg.colourButton()->click();
        return int(QDialog::Accepted);
    };
    screen->runCommand(lcmd::ChooseFont);
    EXPECT_EQ(t->colour, 0xFF0000u);
    EXPECT_EQ(t->font.height, -21); // 18 points in layout units
    EXPECT_TRUE(t->font.underline);
    EXPECT_GT(host.changes, changes);
    auto *next = dynamic_cast<TextObject *>(addText({100, 300, 300, 400}));
    EXPECT_EQ(next->colour, 0xFF0000u);
    EXPECT_EQ(next->font, t->font);
    // Cancel changes nothing.
    screen->runFontDialog = [](TextFontDialog &) { return int(QDialog::Rejected); };
    click({150, 150});
    screen->runCommand(lcmd::ChooseFont);
    EXPECT_EQ(t->colour, 0xFF0000u);
    // 10216 repaints the page; its button is never seen.
    ASSERT_NE(screen->action(lcmd::Invalidate), nullptr);
    EXPECT_FALSE(screen->action(lcmd::Invalidate)->isVisible());
}

// The sheet: its shadow lies 17 units off, a window narrower than the sheet shows its middle,
// the scroll bars step by 4 and 32 pixels, and the page number changes by the spin alone.
TEST_F(LayoutScreen, SheetShadowScrollingAndPageField)
{
    QImage image(screen->canvas()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    screen->paintPage(painter);
    painter.end();
    const QPageLayout pl = screen->printer().pageLayout();
    const auto units = [](double mm) { return std::int32_t(mm * kUnitsPerMm + 0.5); };
    const std::int32_t paperRight = units(pl.fullRect(QPageLayout::Millimeter).width() -
                                          pl.paintRect(QPageLayout::Millimeter).left());
    EXPECT_EQ(image.pixelColor(px(paperRight + 13, 300)), QColor(Qt::darkGray));

    screen->show();
    screen->resize(300, 250);
    QApplication::processEvents();
    QApplication::processEvents();
    QScrollBar *h = screen->scrollArea()->horizontalScrollBar();
    QScrollBar *v = screen->scrollArea()->verticalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    EXPECT_NEAR(h->value(), h->maximum() / 2, 1);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(h->singleStep(), 4);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v->value(), 32);
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v->value(), 36);

    auto *field = screen->pageSpin()->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isReadOnly());
    screen->pageSpin()->stepUp();
    EXPECT_EQ(screen->layout().pageCount(), 2);
    screen->hide();
}

// A confirmation-window picture's settings offer the division window; OK without a change keeps
// the confirmation window, another choice takes that window.
TEST_F(LayoutScreen, ConfirmationPictureSettingsOfferTheDivisionWindow)
{
    host.windows = 6;
    makeScreen();
    screen->setTool(lcmd::FirstPictureTool + 5);
    drag({100, 100}, {300, 200});
    auto *p = dynamic_cast<PictureObject *>(screen->layout().current());
    ASSERT_NE(p, nullptr);
    int offered = -1, choose = -1;
    screen->runPictureSettings = [&](PictureSettingsDialog &dlg) {
        offered = dlg.window();
        if (choose >= 0)
            dlg.windowBox()->setCurrentIndex(choose);
        return int(QDialog::Accepted);
    };
    screen->runCommand(lcmd::PictureSettings);
    EXPECT_EQ(offered, 4);
    EXPECT_EQ(p->windowIndex, 5);
    choose = 3;
    screen->runCommand(lcmd::PictureSettings);
    EXPECT_EQ(p->windowIndex, 3);
}

// OK in the printer settings marks the layout modified only when the paper changed.
TEST_F(LayoutScreen, PrinterSettingsMarkTheLayoutOnlyForAnotherPaper)
{
    screen->askPrinterSettings = [](QPrinter &) { return int(QDialog::Accepted); };
    screen->runCommand(lcmd::PrinterSettings);
    EXPECT_EQ(host.changes, 0);
    EXPECT_FALSE(screen->changed());
    screen->askPrinterSettings = [](QPrinter &p) {
        p.setPageSize(QPageSize(QPageSize::A3));
        return int(QDialog::Accepted);
    };
    screen->runCommand(lcmd::PrinterSettings);
    EXPECT_GT(host.changes, 0);
    ASSERT_TRUE(screen->layout().pages().paper);
    EXPECT_EQ(screen->layout().pages().paper->widthTenthMm, 2970);
}

} // namespace
} // namespace kx::layout::ui
