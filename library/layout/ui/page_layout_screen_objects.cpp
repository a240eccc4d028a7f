// The layout screen's commands on objects: the context menu, the clipboard, text boxes,
// pictures, and printing.
#include "library/layout/ui/page_layout_screen.h"

#include "library/layout/layout_settings.h"
#include "library/layout/ui/page_painter.h"
#include "library/layout/ui/picture_settings_dlg.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace kx::layout::ui {

void PageLayoutScreen::contextMenuAt(QPoint px)
{
    PageObject *c = m_layout.current();
    if (!c)
        return;
    std::vector<int> ids;
    if (dynamic_cast<PictureObject *>(c))
        ids.insert(ids.end(), {lcmd::PictureSettings, 0});
    if (dynamic_cast<TextObject *>(c)) {
        ids.insert(ids.end(),
                   {lcmd::ChooseFont, lcmd::TextColour, lcmd::EditText, lcmd::PasteText});
        if (const int fill = m_host.textSource().command)
            ids.push_back(fill);
        ids.push_back(0);
    }
    ids.insert(ids.end(), {lcmd::Fill, lcmd::Frame, 0, lcmd::ToFront, lcmd::ToBack, 0});
    if (!(c->kind() & kindbit::NoCopy))
        ids.insert(ids.end(), {lcmd::Copy, lcmd::Cut});
    ids.push_back(lcmd::Delete);
    ids = m_host.contextMenu(*c, std::move(ids));
    QMenu menu(this);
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
    const Bytes entry = m_layout.copyCurrent();
    auto *data = new QMimeData;
    data->setData(kObjectMime, QByteArray(reinterpret_cast<const char *>(entry.data()),
                                          static_cast<qsizetype>(entry.size())));
    if (auto *t = dynamic_cast<TextObject *>(c))
        data->setText(QString::fromStdString(t->text));
    if (c->kind() & kindbit::Picture) {
        // Other programs take the picture as an image, at its size on the screen at 100 %.
        LayoutMapping at100;
        const QSize size(std::max(1, at100.lengthToPixels(c->rect.width())),
                         std::max(1, at100.lengthToPixels(c->rect.height())));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(at100.pixelsPerUnit(), at100.pixelsPerUnit());
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_host, o);
        p.end();
        data->setImageData(image);
    }
    QApplication::clipboard()->setMimeData(data);
}

void PageLayoutScreen::cut()
{
    if (isLegend(m_layout.current()))
        return;
    m_layout.cutCurrent([this](const Bytes &) {
        copyToClipboard();
        const QMimeData *held = QApplication::clipboard()->mimeData();
        return held && held->hasFormat(kObjectMime);
    });
    touched();
}

void PageLayoutScreen::pasteTool(LayoutPoint at)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    if (data->hasFormat(kObjectMime)) {
        const QByteArray b = data->data(kObjectMime);
        m_layout.paste(Bytes(b.begin(), b.end()), at, m_printable, m_host.pictureForm());
    } else if (data->hasText()) {
        auto t = std::make_unique<TextObject>();
        applyTextDefaults(*t);
        t->rect = {at.x, at.y, at.x + PageGestures::kClickWidth, at.y + PageGestures::kClickHeight};
        t->text = data->text().toStdString();
        m_layout.add(std::move(t));
    }
}

void PageLayoutScreen::pasteTextIntoCurrent()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!t || !data || !data->hasText())
        return;
    t->text = data->text().toStdString();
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
    t->text = text.toStdString();
    m_layout.setModified();
    touched();
}

// ---- text boxes ----

void PageLayoutScreen::beginTextEdit(TextObject &t)
{
    finishTextEdit();
    m_edited = &t;
    m_editor = new QPlainTextEdit(m_canvas);
    m_editor->setAccessibleName(kx::ui::text(libstr::TextTool));
    QFont f = textFont(t.font);
    f.setPixelSize(std::max(1, m_mapping.lengthToPixels(f.pixelSize())));
    m_editor->setFont(f);
    m_editor->setPlainText(QString::fromStdString(t.text));
    m_editor->setGeometry(m_mapping.toPixelsX(t.rect.left), m_mapping.toPixelsY(t.rect.top),
                          std::max(40, m_mapping.lengthToPixels(t.rect.width())),
                          std::max(20, m_mapping.lengthToPixels(t.rect.height())));
    m_editor->show();
    m_editor->setFocus();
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
    m_editor = nullptr;
    const std::string text = editor->toPlainText().toStdString();
    if (m_edited && m_edited->text != text) {
        m_edited->text = text;
        m_layout.setModified();
    }
    m_edited = nullptr;
    editor->hide();
    editor->deleteLater();
    touched();
}

void PageLayoutScreen::applyTextDefaults(TextObject &t) const
{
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
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, textFont(t->font), this);
    if (!ok)
        return;
    LogFont f = t->font;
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
    if (const std::string key = m_host.settingsKey(); !key.empty())
        LayoutSettings(key).setTextFont(f);
    m_layout.setModified();
    touched();
}

void PageLayoutScreen::chooseColour()
{
    auto *t = dynamic_cast<TextObject *>(m_layout.current());
    if (!t)
        return;
    const QColor was(int(t->colour & 0xFF), int((t->colour >> 8) & 0xFF),
                     int((t->colour >> 16) & 0xFF));
    const QColor c = QColorDialog::getColor(was, this);
    if (!c.isValid())
        return;
    t->colour =
        std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
    if (const std::string key = m_host.settingsKey(); !key.empty())
        LayoutSettings(key).textColour.setValue(static_cast<std::int32_t>(t->colour));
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
    // The file first: the picture is frozen only when it was written.
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(c->rect.width(), c->rect.height()));
    svg.setViewBox(QRect(0, 0, c->rect.width(), c->rect.height()));
    QPainter p;
    bool ok = p.begin(&svg);
    if (ok) {
        p.translate(-c->rect.left, -c->rect.top);
        DrawOptions o;
        o.target = DrawTarget::Paper;
        drawObject(p, *c, m_host, o);
        ok = p.end();
    }
    ok = ok && QFile(path).size() > 0;
    if (!ok) {
        ask(kx::ui::text(libstr::ExportFailed).arg(path), false);
        return;
    }
    if (c->canFreeze()) {
        c->freeze(recordPicture(*c, m_host));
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
    PictureSettingsDialog dlg(windows, picture.windowIndex, *range, this);
    if (const QString caption = m_host.rangeMessageCaption(); !caption.isEmpty())
        dlg.setRangeCaption(caption);
    if (runPictureSettings(dlg) != QDialog::Accepted)
        return;
    const auto frame = picture.frameFor(dlg.range());
    if (!frame)
        return;
    const bool otherWindow = dlg.window() >= 0 && dlg.window() != picture.windowIndex;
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
    finishTextEdit();
    m_printer->setDocName(printJobName(m_host.modelPath()));
    return printPages(*m_printer, m_layout.pages(), from, to, m_host, printCancelled);
}

void PageLayoutScreen::onPrint()
{
    finishTextEdit();
    if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty())
        m_printer->setOutputFileName(defaultPdfPath(m_host.modelPath()));
    const QPageSize before = m_printer->pageLayout().pageSize();
    const auto orientation = m_printer->pageLayout().orientation();
    int from = 1, to = m_layout.pageCount();
    if (!askPrint(*m_printer, from, to))
        return;
    if (!(m_printer->pageLayout().pageSize().isEquivalentTo(before)) ||
        m_printer->pageLayout().orientation() != orientation) {
        // Another paper: the page is laid out for it before anything is printed.
        notePaper();
        relayout();
    }
    // The cancel button between pages.
    QProgressDialog progress(kx::ui::text(libstr::Printing), kx::ui::text(libstr::StopButton), 0, 0,
                             this);
    progress.setWindowTitle(kx::ui::text(libstr::GridPrintOk));
    progress.setMinimumDuration(0);
    bool cancelled = false;
    auto previous = printCancelled;
    printCancelled = [&] {
        QApplication::processEvents();
        cancelled = cancelled || progress.wasCanceled() || (previous && previous());
        return cancelled;
    };
    const PrintResult r = printRange(from, to);
    printCancelled = previous;
    progress.close();
    if (r.outcome == PrintOutcome::Failed)
        ask(r.message, false);
}

void PageLayoutScreen::notePaper()
{
    const QPageLayout pl = m_printer->pageLayout();
    const QSizeF mm = pl.pageSize().size(QPageSize::Millimeter);
    Paper paper;
    paper.widthTenthMm = static_cast<std::int32_t>(std::lround(mm.width() * 10));
    paper.heightTenthMm = static_cast<std::int32_t>(std::lround(mm.height() * 10));
    paper.landscape = pl.orientation() == QPageLayout::Landscape ? 1 : 0;
    m_layout.pages().paper = paper;
    applyPaper(*m_printer, m_layout.pages());
}

void PageLayoutScreen::onPrinterSettings()
{
    QPageSetupDialog dlg(m_printer.get(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    notePaper();
    relayout();
    m_layout.setModified();
    touched();
}
} // namespace kx::layout::ui
