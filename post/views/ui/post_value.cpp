#include "post/views/ui/post_value.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "library/ui/resource_menus.h"
#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "post/views/ui/result_painter.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <cstdlib>

namespace kx::post::ui {

using kx::ui::S;

namespace {

constexpr int kTitle = 1444, kMenu = 4000;
// A press and release nearer than this are a click, farther a rectangle.
constexpr int kClickPixels = 12;
constexpr int kSave = 3705, kLoad = 3706, kPrintValues = 3707, kCopyValues = 3708;
const char *const kNothingToSave = "選択範囲が指定されていません";
const char *const kNothingSaved = "選択領域が保存されていません。";
const char *const kSaveCaption = "値の出力";
const char *const kLoadCaption = "値表示";

} // namespace

CPostValue::CPostValue(PostDocument &doc, QWidget *parent)
    : CPostWnd(doc, kTitle, kMenu, true, parent)
{
    canvas()->installEventFilter(this);
}

CPostValue::~CPostValue()
{
    closeLists();
}

void CPostValue::closeLists()
{
    delete m_table;
    delete m_sheet;
}

void CPostValue::SetViewTransform(const PostViewTransform *v)
{
    if (document().isLoaded() && fitPending()) {
        // A new model: node picks from the start.
        closeLists();
        m_tolerance = PickTolerance(model());
        m_picks.reset(model(), kPickDisplacement, document().elementFlags());
    }
    CPostWnd::SetViewTransform(v);
}

std::vector<std::pair<int, QString>> CPostValue::menuTexts() const
{
    std::vector<std::pair<int, QString>> out = CPostWnd::menuTexts();
    out.emplace_back(
        kPickGauss,
        QString::fromUtf8(model().mode == ResultMode::Strain ? "ひずみ(&S)" : "応力(&S)"));
    return out;
}

void CPostValue::setKind(int kind)
{
    closeLists();
    m_picks.reset(model(), kind, document().elementFlags());
    SetViewTransform(&view());
}

bool CPostValue::OnCommand(int id)
{
    switch (id) {
    case kPickDisplacement:
    case kPickGauss:
        setKind(id);
        return true;
    case kSave:
        saveSelection();
        return true;
    case kLoad:
        loadSelection();
        return true;
    case kCopyValues:
        copyValues();
        return true;
    case kPrintValues:
        if (CGridDialog *list = openList())
            list->print();
        return true;
    default:
        return CPostWnd::OnCommand(id);
    }
}

CGridDialog *CPostValue::openList() const
{
    return m_table ? m_table.data() : (m_sheet ? m_sheet->activePage() : nullptr);
}

bool CPostValue::copyValues()
{
    CGridDialog *list = openList();
    return list && !m_picks.picks().empty() && list->copyText();
}

CommandUi CPostValue::queryCommand(int id) const
{
    const bool loaded = document().isLoaded();
    switch (id) {
    case kPickDisplacement:
        return {true, loaded, true, m_picks.kind() == kPickDisplacement};
    case kPickGauss:
        return {true, loaded && model().continuumCount > 0, true, m_picks.kind() == kPickGauss};
    case kSave:
    case kLoad:
        return {true, loaded};
    case kCopyValues:
    case kPrintValues:
        return {true, loaded && !m_picks.picks().empty()};
    default:
        return CPostWnd::queryCommand(id);
    }
}

QPoint CPostValue::candidateOnScreen(const WorldPoint &w) const
{
    return {WorldToScreenX(w.x, view()), WorldToScreenY(w.y, view())};
}

void CPostValue::mouseSelect(QPoint press, QPoint release, bool add)
{
    if (!document().isLoaded() || model().nodeCount == 0 || view().scale <= 0)
        return;
    const QPoint d = release - press;
    if (std::abs(d.x()) > kClickPixels - 1 || std::abs(d.y()) > kClickPixels - 1) {
        const WorldPoint a = screenToWorld(press.x(), press.y(), view());
        const WorldPoint b = screenToWorld(release.x(), release.y(), view());
        m_picks.pickInBox(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, add);
    } else {
        const int c = HitNearestCandidate(m_picks.candidates(),
                                          screenToWorld(release.x(), release.y(), view()));
        if (add && m_picks.isPicked(c))
            return;
        m_picks.pickOne(c, add);
    }
    picksChanged();
}

void CPostValue::picksChanged()
{
    const PostModel &m = model();
    if (m_picks.picks().empty()) {
        closeLists();
    } else if (m_picks.kind() == kPickDisplacement) {
        if (!m_table)
            m_table = new CGridDialog(this, ResultTableKind::Displacement, S(kTitle));
        std::vector<ResultRecord> rows;
        for (const Pick &p : m_picks.picks()) {
            const std::size_t i = std::size_t(p.candidate);
            ResultRecord r;
            r.label = p.label;
            r.values = {m.x[i], m.y[i], 2 * i + 1 < m.disp.size() ? m.disp[2 * i] : 0.0f,
                        2 * i + 1 < m.disp.size() ? m.disp[2 * i + 1] : 0.0f};
            rows.push_back(r);
        }
        m_table->refill(resultColumns(ResultTableKind::Displacement), std::move(rows));
        m_table->show();
    } else {
        if (!m_sheet)
            m_sheet = new CSampSheet(this);
        std::vector<std::pair<int, int>> picks;
        for (const Pick &p : m_picks.picks())
            picks.emplace_back(p.candidate, p.label);
        m_sheet->refresh(m, picks);
        m_sheet->show();
    }
    canvas()->update();
}

bool CPostValue::saveSelection()
{
    if (m_picks.picks().size() < 2) {
        host().messageBox(kNothingToSave, kSaveCaption, mb::Ok | mb::IconExclamation);
        return false;
    }
    const std::string path = document().modelPath();
    try {
        auto root = modelfile::loadForUpdate(path, false);
        modelfile::writeStreamCreate(*root, kSelectionStream,
                                     writeSelection(m_picks.saved(model())), path);
        modelfile::commitToFile(*root, path);
    } catch (const std::exception &) {
        host().messageBox(LoadStringFrom(1435), kSaveCaption, mb::Ok | mb::IconExclamation);
        return false;
    }
    return true;
}

bool CPostValue::loadSelection()
{
    const std::string path = document().modelPath();
    std::optional<modelfile::Bytes> bytes;
    try {
        auto root = modelfile::loadForUpdate(path, false);
        bytes = modelfile::readStream(*root, kSelectionStream, path);
    } catch (const std::exception &) {
        bytes.reset();
    }
    closeLists();
    const std::optional<SavedSelection> s =
        bytes ? readSelection(*bytes) : std::optional<SavedSelection>{};
    if (!s || (s->kind != kPickDisplacement && s->kind != kPickGauss)) {
        // Nothing saved, or a damaged selection: an empty one.
        m_picks.clear();
        canvas()->update();
        host().messageBox(kNothingSaved, kLoadCaption, mb::Ok | mb::IconExclamation);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_picks.reset(model(), s->kind, document().elementFlags());
    m_picks.restore(model(), *s, m_tolerance);
    QApplication::restoreOverrideCursor();
    picksChanged();
    return true;
}

void CPostValue::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    if (!document().isLoaded())
        return;
    CPostWnd::Draw(p, v, mode);
    ResultPainter rp(p, model(), v, document().colourTable());
    rp.DrawOutlineSegments(2);
    // Every point that can be picked, then the picked ones with their labels.
    const bool printingPicked = document().IsModalScreenActive();
    p.save();
    if (!printingPicked)
        for (const auto &c : m_picks.candidates())
            if (c)
                p.fillRect(QRect(rp.toScreen(c->x, c->y) - QPoint(2, 2), QSize(5, 5)),
                           document().colour(21));
    p.setFont(document().numericFont);
    for (const Pick &pick : m_picks.picks()) {
        const QPoint at = rp.toScreen(pick.x, pick.y);
        p.fillRect(QRect(at - QPoint(2, 2), QSize(5, 5)), document().colour(22));
        p.setPen(document().numericTextColour);
        p.drawText(at + QPoint(4, 4 + p.fontMetrics().ascent() / 2), QString::number(pick.label));
    }
    p.restore();
}

bool CPostValue::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != canvas())
        return CPostWnd::eventFilter(watched, e);
    auto *me = static_cast<QMouseEvent *>(e);
    if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        m_press = me->position().toPoint();
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton && m_press) {
        const QPoint press = *m_press;
        m_press.reset();
        mouseSelect(press, me->position().toPoint(),
                    me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton &&
        document().isLoaded()) {
        QMenu menu;
        const bool strain = model().mode == ResultMode::Strain;
        for (const auto &[id, text] : {std::pair{kPickDisplacement, "変位(&H)"},
                                       std::pair{kPickGauss, strain ? "ひずみ(&S)" : "応力(&S)"}}) {
            QAction *a = menu.addAction(QString::fromUtf8(text));
            const CommandUi ui = queryCommand(id);
            a->setCheckable(true);
            a->setChecked(ui.checked);
            a->setEnabled(ui.enabled);
            connect(a, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
        }
        menu.exec(me->globalPosition().toPoint());
        return true;
    }
    return CPostWnd::eventFilter(watched, e);
}

} // namespace kx::post::ui
