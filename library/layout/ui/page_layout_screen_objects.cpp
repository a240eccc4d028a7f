// The layout screen's commands on objects: the context menu, the clipboard, text boxes,
// pictures, and printing.
#include "library/layout/ui/page_layout_screen.h"

#include "library/errors/file_reason.h"
#include "library/layout/layout_settings.h"
#include "library/layout/ui/layout_tool_bars.h"
#include "library/layout/ui/page_painter.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/layout/ui/text_font_dialog.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "library/ui/path_text.h"
#include "library/ui/pdf_output.h"
#include "library/ui/ui_text.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QSvgGenerator>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kx::layout::ui {

// Carries out the layout screen's commands on objects and prints the pages. Commands such as
// chooseFont() and exportPicture() start from m_layout.current(), return early when it does not
// suit them, and report a change through setModified() and touched(). An in-place edit lives in
// the pair m_edited and m_editor: beginTextEdit() sets them, and finishTextEdit() stores the text
// and clears them. Printing ends such an edit first, lets the dialog choose printer and range,
// lays the pages out again for another paper, and only then runs the job.
void PageLayoutScreen::contextMenuAt(QPoint px)
{
    PageObject *c = m_layout.current();
    if (!c)
        return;
    // The host receives the usual ids for this object and answers with the list to show, in which
    // 0 stands for a separator.
    const std::vector<int> ids =
        m_host.contextMenu(*c, contextMenuIds(*c, m_host.textSource().command));
    QMenu menu(this);
    // Ids without an action are skipped, so separators are judged by what the menu already holds.
    // With A and B known, the list 0, A, 0, 0, B, 0 gives A, separator, B, separator, and the last
    // one is removed after the loop.
    for (int id : ids) {
        // A separator only between entries.
        if (id == 0 && !menu.isEmpty() && !menu.actions().back()->isSeparator())
            menu.addSeparator();
        else if (QAction *a = id != 0 ? action(id) : nullptr)
            menu.addAction(a);
    }
    if (!menu.isEmpty() && menu.actions().back()->isSeparator())
        menu.removeAction(menu.actions().back());
    if (menu.isEmpty())
        return;
    updateCommands();
    menu.exec(m_canvas->mapToGlobal(px) + QPoint(4, 0));
}

// ---- clipboard ----

void PageLayoutScreen::copyToClipboard()
{
    PageObject *c = m_layout.current();
    if (!c)
        return;
    auto *data = new QMimeData;
    // A text box goes as its text alone; other objects go whole as well, for the paste tool.
    if (auto *t = dynamic_cast<TextObject *>(c)) {
        data->setText(QString::fromStdString(t->text));
    } else {
        const Bytes entry = m_layout.copyCurrent();
        data->setData(kObjectMime, QByteArray(reinterpret_cast<const char *>(entry.data()),
                                              static_cast<qsizetype>(entry.size())));
    }
    if (c->kind() & kindbit::Picture) {
        // Other programs take the picture as an image, at its size on the screen at 100 %.
        LayoutMapping at100;
        // A very thin frame could round to 0 pixels, and a QImage without width or height cannot
        // be painted on.
        const QSize size(std::max(1, at100.lengthToPixels(c->rect.width())),
                         std::max(1, at100.lengthToPixels(c->rect.height())));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // The scale is set before the translation, so the shift counts in layout units: with a
        // frame starting at 100, the point 100 lands on pixel 0.
        p.scale(at100.pixelsPerUnit(), at100.pixelsPerUnit());
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_host, o);
        p.end();
        data->setImageData(image);
    }
    // The clipboard owns the data from here on, which is why it is never deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void PageLayoutScreen::cut()
{
    if (isLegend(m_layout.current()))
        return;
    // The callback copies the object and reports whether the clipboard really holds it.
    // setMimeData() returns no result, so the clipboard is read back; either format counts,
    // because a text box is offered as text without kObjectMime.
    m_layout.cutCurrent([this](const Bytes &) {
        copyToClipboard();
        const QMimeData *held = QApplication::clipboard()->mimeData();
        return held && (held->hasFormat(kObjectMime) || held->hasText());
    });
    touched();
}

void PageLayoutScreen::pasteTool(const LayoutRect &r, bool byClick)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    // Text is looked at first, so a clipboard that offers both text and an object gives a text
    // box.
    if (data->hasText()) {
        // The clipboard's text in a new text box of the frame, with the font new boxes get.
        auto t = std::make_unique<TextObject>();
        applyTextDefaults(*t);
        t->rect = r;
        // Boxes hold their lines ended by LF, as QPlainTextEdit returns them. A CR LF left in
        // would make finishTextEdit() see a change after an untouched edit.
        t->text = withLf(data->text().toStdString());
        m_layout.add(std::move(t));
    } else if (data->hasFormat(kObjectMime)) {
        // Placed by a click it keeps its own size; by a drag it takes the dragged frame.
        const QByteArray b = data->data(kObjectMime);
        const Bytes entry(b.begin(), b.end());
        if (byClick)
            m_layout.paste(entry, {r.left, r.top}, m_printable, m_host.pictureForm());
        else
            m_layout.pasteInto(entry, r, m_printable, m_host.pictureForm());
    }
}

void PageLayoutScreen::pasteTextIntoCurrent()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!t || !data || !data->hasText())
        return;
    // The clipboard's text replaces the whole text of the box; nothing is inserted or appended.
    t->text = withLf(data->text().toStdString());
    m_layout.setModified();
    touched();
}

void PageLayoutScreen::fillFromSource()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    if (!t)
        return;
    const QString text = m_host.sourceText();
    if (text.isEmpty())
        return;
    t->text = withLf(text.toStdString());
    m_layout.setModified();
    touched();
}

// ---- text boxes ----

void PageLayoutScreen::beginTextEdit(TextObject &t)
{
    // There is one pair of edit pointers, so an edit still open is stored before they are
    // overwritten.
    finishTextEdit();
    // Not owned: the box must stay alive until finishTextEdit() has run.
    m_edited = &t;
    m_editor = new QPlainTextEdit(m_canvas);
    m_editor->setAccessibleName(kx::ui::text(libstr::TextTool));
    QFont f = textFont(t.font);
    // The font's pixel size is a height in layout units, so it is scaled by the zoom like the
    // frame. Qt refuses a pixel size of 0, hence the minimum of 1.
    f.setPixelSize(std::max(1, m_mapping.lengthToPixels(f.pixelSize())));
    m_editor->setFont(f);
    m_editor->setPlainText(QString::fromStdString(t.text));
    m_editor->setGeometry(m_mapping.toPixelsX(t.rect.left), m_mapping.toPixelsY(t.rect.top),
                          std::max(40, m_mapping.lengthToPixels(t.rect.width())),
                          std::max(20, m_mapping.lengthToPixels(t.rect.height())));
    m_editor->show();
    m_editor->setFocus();
    // The editor is the connection's context, so the connection ends with it. The finish is queued
    // because it hides and discards the editor, which should not happen in the middle of Qt's
    // focus change.
    connect(qApp, &QApplication::focusChanged, m_editor, [this](QWidget *, QWidget *now) {
        if (m_editor && now != m_editor)
            QMetaObject::invokeMethod(
                this, [this] { finishTextEdit(); }, Qt::QueuedConnection);
    });
}

void PageLayoutScreen::finishTextEdit()
{
    if (!m_editor)
        return;
    QPlainTextEdit *editor = m_editor;
    // Cleared before anything else: hiding the editor below moves the focus, and the focusChanged
    // handler then finds no editor and queues no second finish.
    m_editor = nullptr;
    const std::string text = editor->toPlainText().toStdString();
    // Only a real difference marks the layout modified, so opening a box and leaving it leaves the
    // document as it was.
    if (m_edited && m_edited->text != text) {
        m_edited->text = text;
        m_layout.setModified();
    }
    m_edited = nullptr;
    editor->hide();
    // Deleted later, since this can run while an event of the editor is still being handled.
    editor->deleteLater();
    touched();
}

void PageLayoutScreen::applyTextDefaults(TextObject &t) const
{
    // Without a settings key the box keeps the font and colour it was constructed with.
    if (const std::string key = m_host.settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        t.font = settings.textFont();
        t.colour = static_cast<std::uint32_t>(settings.textColour.value());
    }
}

void PageLayoutScreen::chooseFont()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    if (!t)
        return;
    // The colour is packed with red in the lowest byte, then green, then blue: pure blue is
    // 0xFF0000.
    const QColor was(int(t->colour & 0xFF), int((t->colour >> 8) & 0xFF),
                     int((t->colour >> 16) & 0xFF));
    // The dialog speaks points; the box's height is in layout units of 0.3 mm.
    QFont start = textFont(t->font);
    start.setPointSizeF(std::max(1.0, start.pixelSize() / kUnitsPerMm / 25.4 * 72.0));
    TextFontDialog dlg(start, was, this);
    if (runFontDialog(dlg) != QDialog::Accepted)
        return;
    const QFont chosen = dlg.chosenFont();
    // Starts from the old font, so that fields not set below keep their values.
    LogFont f = t->font;
    // A font set in points reports a pixel size of -1 and is converted: 18 points are 6.35 mm,
    // about 21.2 units, stored as -21. The height is kept negative and never 0.
    f.height =
        -std::max(1, chosen.pixelSize() > 0
                         ? chosen.pixelSize()
                         : int(std::lround(chosen.pointSizeF() / 72.0 * 25.4 * kUnitsPerMm)));
    f.weight = chosen.weight();
    f.italic = chosen.italic();
    f.underline = chosen.underline();
    f.strikeOut = chosen.strikeOut();
    f.setFaceNameUtf8(chosen.family().toStdString());
    t->font = f;
    const QColor c = dlg.chosenColour();
    t->colour =
        std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
    // New text boxes take this font and colour.
    if (const std::string key = m_host.settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        settings.setTextFont(f);
        settings.textColour.setValue(static_cast<std::int32_t>(t->colour));
    }
    m_layout.setModified();
    touched();
}

// ---- pictures ----

void PageLayoutScreen::exportPicture()
{
    PageObject *c = m_layout.current();
    if (!c || !(c->kind() & kindbit::Picture))
        return;
    const QString path = askExportPath();
    if (path.isEmpty())
        return;
    // The file first: the picture is frozen only when it was written. The picture is made in
    // memory and written under the path's bytes, which Qt's files would not keep.
    QBuffer picture;
    QSvgGenerator svg;
    svg.setOutputDevice(&picture);
    // Size and view box are both the frame's size, so one SVG user unit is one layout unit.
    svg.setSize(QSize(c->rect.width(), c->rect.height()));
    svg.setViewBox(QRect(0, 0, c->rect.width(), c->rect.height()));
    QPainter p;
    bool ok = p.begin(&svg);
    if (ok) {
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_host, o);
        // The generator writes its document when painting ends, so the buffer is complete only
        // after this call.
        ok = p.end();
    }
    if (ok) {
        std::ofstream out(kx::ui::pathBytes(path), std::ios::binary | std::ios::trunc);
        out.write(picture.data().constData(), picture.data().size());
        ok = picture.size() > 0 && out.flush().good();
    }
    if (!ok) {
        ask(kx::ui::withArgs(kx::ui::text(libstr::ExportFailed),
                             {kx::ui::readablePathText(kx::ui::pathBytes(path))}),
            false);
        return;
    }
    // A picture already frozen can be exported again; it is then left as it is.
    if (c->canFreeze()) {
        c->freeze(recordPicture(*c, m_host, printableRect()));
        m_layout.setModified();
    }
    touched();
}

void PageLayoutScreen::editPicture(PictureObject &picture)
{
    const auto range = picture.range();
    if (!range)
        return;
    QStringList windows;
    for (int i = 0; i < m_host.pictureWindowCount(); ++i)
        windows << m_host.pictureWindowName(i);
    // A picture of the model's confirmation window offers the division window, whose drawing
    // it shows; only another choice than the one offered changes the window.
    const int offered =
        picture.form == PictureForm::Model && picture.windowIndex == 5 ? 4 : picture.windowIndex;
    PictureSettingsDialog dlg(windows, offered, *range, this);
    if (const QString caption = m_host.rangeMessageCaption(); !caption.isEmpty())
        dlg.setRangeCaption(caption);
    if (runPictureSettings(dlg) != QDialog::Accepted)
        return;
    // The frame follows the range at the picture's scale: twice the x range turns a frame from 100
    // to 300 into one from 100 to 500. It is worked out before the picture is altered, so a
    // refusal leaves the picture untouched.
    const auto frame = picture.frameFor(dlg.range());
    if (!frame)
        return;
    // Compared with the window offered, not the stored one: a Model picture of window 5 is offered
    // 4, so leaving 4 keeps 5, while choosing 3 stores 3.
    const bool otherWindow = dlg.window() >= 0 && dlg.window() != offered;
    if (!otherWindow && *frame == picture.rect)
        return;
    if (otherWindow)
        picture.windowIndex = dlg.window();
    picture.rect = *frame;
    m_layout.setModified();
    touched();
}

// ---- printing ----

PrintResult PageLayoutScreen::printRange(int from, int to)
{
    // Also needed here, since printRange() can be called without onPrint().
    finishTextEdit();
    m_printer->setDocName(printJobName(m_host.modelPath()));
    return printPages(*m_printer, m_layout.pages(), from, to, m_host, printCancelled);
}

void PageLayoutScreen::onPrint()
{
    finishTextEdit();
    const std::string pdf = kx::ui::pathBytes(defaultPdfPath(m_host.modelPath()));
    kx::ui::PdfOutput::propose(*m_printer, pdf);
    // Taken before the dialog can change the printer, so that notePaper() can tell whether another
    // paper was chosen.
    const QPageLayout before = m_printer->pageLayout();
    int from = 1, to = m_layout.pageCount();
    if (!askPrint(*m_printer, from, to))
        return;
    kx::ui::PdfOutput output(*m_printer, pdf);
    // Another paper: the page is laid out for it before anything is printed.
    notePaper(before);
    // While the pages print, the printing dialog is all the user can touch: the window and
    // its tools rest, so that no command changes the pages under the job.
    QWidget *main = window();
    main->setEnabled(false);
    m_toolBars->setShown(false);
    // With minimum and maximum both 0 the dialog shows a busy bar instead of a page count.
    QProgressDialog progress(kx::ui::text(libstr::Printing), kx::ui::text(libstr::StopButton), 0, 0,
                             this);
    progress.setWindowTitle(kx::ui::text(libstr::GridPrintOk));
    progress.setMinimumDuration(0);
    progress.setEnabled(true); // a window of its own, usable while its parent rests
    progress.show();
    bool cancelled = false;
    auto previous = printCancelled;
    // Handling events here is what lets a click on the stop button arrive during the job. Once
    // true, the answer stays true. A callback set earlier is still asked, so both ways of stopping
    // work.
    printCancelled = [&] {
        QApplication::processEvents();
        cancelled = cancelled || progress.wasCanceled() || (previous && previous());
        return cancelled;
    };
    PrintResult r = printRange(from, to);
    // finish() runs whatever the outcome, also after a cancel. Its error turns the result into a
    // failure, except when printing had already failed: that first message is kept.
    if (const int error = output.finish(); error != 0 && r.outcome != PrintOutcome::Failed)
        r = {
            PrintOutcome::Failed, 0,
            QString::fromStdString(withFileErrorReason(kx::text(libstr::PrintFailed), error, pdf))};
    // The lambda refers to locals of this function, so it must not stay installed after the
    // return.
    printCancelled = previous;
    progress.close();
    main->setEnabled(true);
    m_toolBars->setShown(true);
    // A cancelled job shows no box, as the user asked for it.
    if (r.outcome == PrintOutcome::Failed)
        ask(r.message, false);
}

bool PageLayoutScreen::notePaper(const QPageLayout &before)
{
    const QPageLayout pl = m_printer->pageLayout();
    // Equivalent sizes count as the same paper, so a mere change of the size's name causes no new
    // layout.
    if (pl.pageSize().isEquivalentTo(before.pageSize()) && pl.orientation() == before.orientation())
        return false;
    const QSizeF mm = pl.pageSize().size(QPageSize::Millimeter);
    Paper paper;
    // Stored in tenths of a millimetre: the 297 mm width of A3 becomes 2970. QPageSize knows no
    // orientation, so landscape is recorded separately.
    paper.widthTenthMm = static_cast<std::int32_t>(std::lround(mm.width() * 10));
    paper.heightTenthMm = static_cast<std::int32_t>(std::lround(mm.height() * 10));
    paper.landscape = pl.orientation() == QPageLayout::Landscape ? 1 : 0;
    m_layout.pages().paper = paper;
    applyPaper(*m_printer, m_layout.pages());
    relayout();
    return true;
}

void PageLayoutScreen::onPrinterSettings()
{
    const QPageLayout before = m_printer->pageLayout();
    // notePaper() runs only after an accepted dialog, and its false result for unchanged paper
    // keeps the layout unmodified.
    if (askPrinterSettings(*m_printer) != QDialog::Accepted || !notePaper(before))
        return;
    m_layout.setModified();
    touched();
}
} // namespace kx::layout::ui
