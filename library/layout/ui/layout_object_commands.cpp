/*
 * Carries out the layout screen's commands on the current object: it registers them as actions and
 * keys, builds the context menu, exchanges objects with the clipboard, edits text in place, sets
 * fonts, and exports or resizes pictures. The handlers mostly look the current object up again
 * when they run and do nothing if it is missing or of another kind. Code that writes a field of an
 * object directly marks the layout modified itself and then calls touched() on the screen. The
 * open text editor and the box it belongs to are the only state kept between calls; beginTextEdit
 * sets both and finishTextEdit clears both.
 */
#include "library/layout/ui/layout_object_commands.h"

#include "library/errors/file_reason.h"
#include "library/layout/layout_settings.h"
#include "library/layout/ui/layout_screen_bars.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/layout/ui/page_painter.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/layout/ui/text_font_dialog.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "library/ui/path_text.h"
#include "library/ui/ui_text.h"
#include "platform/files/atomic_replace.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <span>

namespace kx::layout::ui {

void LayoutObjectCommands::addTo(LayoutScreenBars &bars)
{
    // The edit commands capture this reference and use it each time they fire, so the screen must
    // keep the same PageLayout object for as long as the actions exist.
    PageLayout &layout = m_screen.layout();
    // A change of the current object, then what follows every edit.
    auto edit = [this, &layout](auto change) {
        // The inner function holds its own copy of `change`, since the one passed to `edit` is
        // gone by the time the command is triggered.
        return [this, &layout, change] {
            change(layout);
            m_screen.touched();
        };
    };
    bars.addCommand(
        lcmd::Copy, kx::ui::text(libstr::CopyObjects), [this] { copyToClipboard(); },
        QKeySequence::Copy);
    bars.addCommand(
        lcmd::Cut, kx::ui::text(libstr::CutObjects), [this] { cut(); }, QKeySequence::Cut);
    bars.addCommand(lcmd::Delete, kx::ui::text(libstr::DeleteObjects),
                    edit([](PageLayout &l) { l.removeCurrent(); }), QKeySequence::Delete);
    bars.addCommand(lcmd::ToFront, kx::ui::text(libstr::BringToFront),
                    edit([](PageLayout &l) { l.toFront(); }));
    bars.addCommand(lcmd::ToBack, kx::ui::text(libstr::SendToBack),
                    edit([](PageLayout &l) { l.toBack(); }));
    bars.addCommand(lcmd::Frame, kx::ui::text(libstr::DrawFrame),
                    edit([](PageLayout &l) { l.toggleFlag(objflag::Frame); }));
    bars.addCommand(lcmd::Fill, kx::ui::text(libstr::FillBackground),
                    edit([](PageLayout &l) { l.toggleFlag(objflag::Fill); }));
    // Frame and Fill switch a flag on and off, so their actions carry a checked state. They must
    // be added before this point, because action() returns null for an id it does not know.
    bars.action(lcmd::Frame)->setCheckable(true);
    bars.action(lcmd::Fill)->setCheckable(true);
    bars.addCommand(lcmd::Export, kx::ui::text(libstr::ExportPictureMenu),
                    [this] { exportPicture(); });
    bars.addCommand(lcmd::PictureSettings, kx::ui::text(libstr::PictureSettingsMenu), [this] {
        // The cast gives null both for no current object and for an object that is not a picture,
        // so the command then does nothing.
        if (auto *p = dynamic_cast<PictureObject *>(m_screen.layout().current()))
            editPicture(*p);
    });
    // A command takes one key sequence, so these second keys for cut and copy are registered apart
    // from the actions.
    bars.addKey(QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { cut(); });
    bars.addKey(QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { copyToClipboard(); });

    bars.addCommand(lcmd::EditText, kx::ui::text(libstr::EditText), [this] {
        if (auto *t = dynamic_cast<TextObject *>(m_screen.layout().current()))
            beginTextEdit(*t);
    });
    bars.addCommand(lcmd::ChooseFont, kx::ui::text(libstr::ChooseFont), [this] { chooseFont(); });
    bars.addCommand(lcmd::PasteText, kx::ui::text(libstr::PasteFromClipboard),
                    [this] { pasteTextIntoCurrent(); });
}

void LayoutObjectCommands::contextMenuAt(QPoint px)
{
    PageObject *c = m_screen.layout().current();
    if (!c)
        return;
    // The screen's own list is worked out first, including the program's text source command, and
    // the host then has the last word on it.
    const std::vector<int> ids =
        m_screen.host().contextMenu(*c, contextMenuIds(*c, m_screen.host().textSource().command));
    QMenu menu(&m_screen);
    // Ids without an action are skipped, and so are separators at the start or next to each other.
    // The ids 0, Copy, 0, 0, Cut, 0 give Copy, a separator, Cut and one more separator, which is
    // taken off below.
    for (int id : ids) {
        // A separator only between entries.
        if (id == 0 && !menu.isEmpty() && !menu.actions().back()->isSeparator())
            menu.addSeparator();
        else if (QAction *a = id != 0 ? m_screen.action(id) : nullptr)
            menu.addAction(a);
    }
    // The loop can't know whether another entry will follow a separator, so one left at the end is
    // removed here.
    if (!menu.isEmpty() && menu.actions().back()->isSeparator())
        menu.removeAction(menu.actions().back());
    if (menu.isEmpty())
        return;
    // The menu holds the same QAction objects as the bars, so their states are refreshed before it
    // opens.
    m_screen.updateCommands();
    menu.exec(m_screen.canvas()->mapToGlobal(px) + QPoint(4, 0));
}

// ---- clipboard ----

void LayoutObjectCommands::copyToClipboard()
{
    PageObject *c = m_screen.layout().current();
    if (!c)
        return;
    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
    auto *data = new QMimeData;
    // A text box goes as its text alone; other objects go whole as well, for the paste tool.
    if (auto *t = dynamic_cast<TextObject *>(c)) {
        data->setText(QString::fromStdString(t->text));
    } else {
        const Bytes entry = m_screen.layout().copyCurrent();
        data->setData(kObjectMime, QByteArray(reinterpret_cast<const char *>(entry.data()),
                                              static_cast<qsizetype>(entry.size())));
    }
    // kind() is a set of bits, so the test is a mask and not a comparison.
    if (c->kind() & kindbit::Picture) {
        // Other programs take the picture as an image, at its size on the screen at 100 %.
        LayoutMapping at100;
        // A frame that rounds to nothing still gets one pixel, as an image of size zero could not
        // be painted on.
        const QSize size(std::max(1, at100.lengthToPixels(c->rect.width())),
                         std::max(1, at100.lengthToPixels(c->rect.height())));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(at100.pixelsPerUnit(), at100.pixelsPerUnit());
        // Coming after the scale, this shift is in layout units: for a frame at left 100, top 50,
        // the point (100, 50) lands on pixel (0, 0).
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_screen.host(), o);
        // Painting has to end before the image is handed over.
        p.end();
        data->setImageData(image);
    }
    QApplication::clipboard()->setMimeData(data);
}

void LayoutObjectCommands::cut()
{
    // A legend is not cut; the command ends before the clipboard or the layout is touched.
    if (isLegend(m_screen.layout().current()))
        return;
    // The bytes handed in are ignored because copyToClipboard makes its own entry. The answer is
    // read back from the clipboard and is true only if it now holds one of the two formats that
    // copyToClipboard writes, an object or text.
    m_screen.layout().cutCurrent([this](const Bytes &) {
        copyToClipboard();
        const QMimeData *held = QApplication::clipboard()->mimeData();
        return held && (held->hasFormat(kObjectMime) || held->hasText());
    });
    m_screen.touched();
}

void LayoutObjectCommands::pasteTool(const LayoutRect &r, bool byClick)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    // Text is tried before an object. A text box copied on this screen also arrives as plain text,
    // so the new box gets the default font and colour and not those of the box it was copied from.
    if (data->hasText()) {
        // The clipboard's text in a new text box of the frame, with the font new boxes get.
        auto t = std::make_unique<TextObject>();
        applyTextDefaults(*t);
        t->rect = r;
        t->text = withLf(data->text().toStdString());
        m_screen.layout().add(std::move(t));
    } else if (data->hasFormat(kObjectMime)) {
        // Placed by a click it keeps its own size; by a drag it takes the dragged frame.
        const QByteArray b = data->data(kObjectMime);
        const Bytes entry(b.begin(), b.end());
        if (byClick)
            m_screen.layout().paste(entry, {r.left, r.top}, m_screen.printable(),
                                    m_screen.host().pictureForm());
        else
            m_screen.layout().pasteInto(entry, r, m_screen.printable(),
                                        m_screen.host().pictureForm());
    }
}

void LayoutObjectCommands::pasteTextIntoCurrent()
{
    auto *t = dynamic_cast<TextObject *>(m_screen.layout().current());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Without a text box or without text on the clipboard the layout stays unmodified.
    if (!t || !data || !data->hasText())
        return;
    t->text = withLf(data->text().toStdString());
    // The text was assigned straight to the object, which the layout can't notice, so it has to be
    // told.
    m_screen.layout().setModified();
    m_screen.touched();
}

void LayoutObjectCommands::fillFromSource()
{
    auto *t = dynamic_cast<TextObject *>(m_screen.layout().current());
    if (!t)
        return;
    const QString text = m_screen.host().sourceText();
    if (text.isEmpty())
        return;
    t->text = withLf(text.toStdString());
    m_screen.layout().setModified();
    m_screen.touched();
}

// ---- text boxes ----

void LayoutObjectCommands::beginTextEdit(TextObject &t)
{
    // An edit still open is stored first; otherwise the two pointers set next would be
    // overwritten, its text lost and its widget left on the canvas.
    finishTextEdit();
    // This is a plain pointer into the layout, so the box must stay alive until finishTextEdit has
    // run.
    m_edited = &t;
    m_editor = new QPlainTextEdit(m_screen.canvas());
    m_editor->setAccessibleName(kx::ui::text(libstr::TextTool));
    QFont f = textFont(t.font);
    // The font's pixel size is in layout units and is converted to screen pixels at the current
    // zoom. Qt accepts no pixel size below 1.
    f.setPixelSize(std::max(1, m_screen.mapping().lengthToPixels(f.pixelSize())));
    m_editor->setFont(f);
    m_editor->setPlainText(QString::fromStdString(t.text));
    // The editor covers the box but is at least 40 by 20 pixels, so that a tiny box can still be
    // typed into.
    m_editor->setGeometry(m_screen.mapping().toPixelsX(t.rect.left),
                          m_screen.mapping().toPixelsY(t.rect.top),
                          std::max(40, m_screen.mapping().lengthToPixels(t.rect.width())),
                          std::max(20, m_screen.mapping().lengthToPixels(t.rect.height())));
    m_editor->show();
    m_editor->setFocus();
    // Focus going anywhere else ends the edit, including to another program, when `now` is null.
    // The call is queued so that the editor is not hidden and released in the middle of the focus
    // change. With the editor as context, the connection goes when the editor does.
    QObject::connect(qApp, &QApplication::focusChanged, m_editor, [this](QWidget *, QWidget *now) {
        if (m_editor && now != m_editor)
            QMetaObject::invokeMethod(
                &m_screen, [this] { finishTextEdit(); }, Qt::QueuedConnection);
    });
}

void LayoutObjectCommands::finishTextEdit()
{
    if (!m_editor)
        return;
    QPlainTextEdit *editor = m_editor;
    // Cleared before the editor is hidden: hiding moves the focus, and the focus handler must then
    // find no editor and not finish a second time.
    m_editor = nullptr;
    const std::string text = editor->toPlainText().toStdString();
    // Only a different text is stored, so opening and closing the editor does not mark the layout
    // modified.
    if (m_edited && m_edited->text != text) {
        m_edited->text = text;
        m_screen.layout().setModified();
    }
    m_edited = nullptr;
    editor->hide();
    // Deletion waits for the event loop, as this may be running inside one of the editor's own
    // events.
    editor->deleteLater();
    m_screen.touched();
}

void LayoutObjectCommands::applyTextDefaults(TextObject &t) const
{
    // A program without a settings key leaves the box with the font and colour it already has.
    if (const std::string key = m_screen.host().settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        t.font = settings.textFont();
        t.colour = static_cast<std::uint32_t>(settings.textColour.value());
    }
}

void LayoutObjectCommands::chooseFont()
{
    auto *t = dynamic_cast<TextObject *>(m_screen.layout().current());
    if (!t)
        return;
    // The colour keeps red in the low byte, then green, then blue: 0x00336699 is red 0x99, green
    // 0x66, blue 0x33.
    const QColor was(int(t->colour & 0xFF), int((t->colour >> 8) & 0xFF),
                     int((t->colour >> 16) & 0xFF));
    // The dialog speaks points; the box's height is in layout units of 0.3 mm.
    QFont start = textFont(t->font);
    // Units become millimetres, then inches, then points: 14 units are 4.2 mm, or about 11.9
    // points. The pixel size must be read before the point size is set, since setting one clears
    // the other.
    start.setPointSizeF(std::max(1.0, start.pixelSize() / kUnitsPerMm / 25.4 * 72.0));
    TextFontDialog dlg(start, was, &m_screen);
    if (m_screen.runFontDialog(dlg) != QDialog::Accepted)
        return;
    const QFont chosen = dlg.chosenFont();
    // Starting from the box's present font keeps the fields that the dialog does not offer.
    LogFont f = t->font;
    // A font given in points reports a pixel size of -1 and is converted back: 12 points are 4.23
    // mm, which rounds to 14 units and is stored as -14. The minus sign marks a character height,
    // as in a Windows LOGFONT.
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
    if (const std::string key = m_screen.host().settingsKey(); !key.empty()) {
        const LayoutSettings settings(key);
        settings.setTextFont(f);
        settings.textColour.setValue(static_cast<std::int32_t>(t->colour));
    }
    m_screen.layout().setModified();
    m_screen.touched();
}

// ---- pictures ----

void LayoutObjectCommands::exportPicture()
{
    PageObject *c = m_screen.layout().current();
    if (!c || !(c->kind() & kindbit::Picture))
        return;
    const QString path = m_screen.askExportPath();
    if (path.isEmpty())
        return;
    // The file first: the picture is frozen only when it was written. The picture is made in
    // memory and written under the path's bytes, which Qt's files would not keep.
    QBuffer picture;
    // Declared between the buffer and the painter, so that on leaving, the painter goes first,
    // then the generator, then the buffer it writes into.
    QSvgGenerator svg;
    svg.setOutputDevice(&picture);
    // One SVG unit stands for one layout unit, with the frame's top left corner moved to the
    // origin below.
    svg.setSize(QSize(c->rect.width(), c->rect.height()));
    svg.setViewBox(QRect(0, 0, c->rect.width(), c->rect.height()));
    QPainter p;
    bool ok = p.begin(&svg);
    if (ok) {
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_screen.host(), o);
        // The generator writes its document when painting ends, so the buffer is complete only
        // after this call.
        ok = p.end();
    }
    int error = 0; // why the file was not written
    if (ok) {
        const QByteArray &data = picture.data();
        const platform::ReplaceResult written = platform::replaceFile(
            kx::ui::pathBytes(path),
            std::as_bytes(std::span(data.constData(), static_cast<std::size_t>(data.size()))));
        error = written.error;
        ok = picture.size() > 0 && written.ok();
    }
    if (!ok) {
        QString message = kx::ui::withArgs(kx::ui::text(libstr::ExportFailed),
                                           {kx::ui::readablePathText(kx::ui::pathBytes(path))});
        // A failure while drawing leaves `error` at 0, and the message then gives no reason from
        // the file system.
        if (error != 0)
            message +=
                "\n" + QString::fromStdString(writeErrorReason(error, kx::ui::pathBytes(path)));
        m_screen.ask(message, false);
        return;
    }
    // Objects that can't be frozen are exported all the same and stay as they are.
    if (c->canFreeze()) {
        c->freeze(recordPicture(*c, m_screen.host()));
        m_screen.layout().setModified();
    }
    m_screen.touched();
}

void LayoutObjectCommands::editPicture(PictureObject &picture)
{
    // A picture that gives no range has nothing to set, so no dialog is shown.
    const auto range = picture.range();
    if (!range)
        return;
    QStringList windows;
    for (int i = 0; i < m_screen.host().pictureWindowCount(); ++i)
        windows << m_screen.host().pictureWindowName(i);
    // A picture of the model's confirmation window offers the division window, whose drawing
    // it shows; only another choice than the one offered changes the window.
    const int offered =
        picture.form == PictureForm::Model && picture.windowIndex == 5 ? 4 : picture.windowIndex;
    PictureSettingsDialog dlg(windows, offered, *range, &m_screen);
    if (const QString caption = m_screen.host().rangeMessageCaption(); !caption.isEmpty())
        dlg.setRangeCaption(caption);
    if (m_screen.runPictureSettings(dlg) != QDialog::Accepted)
        return;
    // The new frame is worked out before anything is written, so a range that gives none leaves
    // the picture unchanged.
    const auto frame = picture.frameFor(dlg.range());
    if (!frame)
        return;
    // A negative index means no window was chosen. A Model picture with window 5 is offered as 4:
    // accepting 4 keeps 5, while choosing 2 stores 2.
    const bool otherWindow = dlg.window() >= 0 && dlg.window() != offered;
    if (!otherWindow && *frame == picture.rect)
        return;
    if (otherWindow)
        picture.windowIndex = dlg.window();
    picture.rect = *frame;
    m_screen.layout().setModified();
    m_screen.touched();
}

} // namespace kx::layout::ui
