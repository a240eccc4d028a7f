/*
 * Lets the user pick nodes, Gauss points or members on the canvas, numbers the picks and lists
 * their values in a table or a sheet. A mouse release goes through mouseSelect into m_picks, and
 * picksChanged then fills or closes the list and repaints the labels. Picks refer to candidates by
 * index, so a change of kind or step rebuilds the candidates before picks are restored. With a
 * loaded document SetViewTransform closes the lists, so a list has to be opened after it and not
 * before.
 */
#include "post/views/ui/post_value.h"

#include "library/errors/file_reason.h"
#include "library/host/host.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "platform/files/regular_file.h"
#include "post/core/post_settings.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/option_dialog.h"
#include "post/views/ui/result_painter.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>

namespace kx::post::ui {

namespace {

// A press and release nearer than this are a click, farther a rectangle.
constexpr int kClickPixels = 12;
// The rubber band shows once the button has been held this long.
constexpr auto kBandDelay = std::chrono::milliseconds(200);
constexpr int kCandidateEntry = 21, kPickedEntry = 22, kOutlineEntry = 17, kDeformedEntry = 15;
// The kinds whose candidates come from member elements: they need membersOf before m_picks is
// reset.
bool isMemberKind(int kind)
{
    return kind == kPickWire || kind == kPickBeam;
}

} // namespace

bool CValWndDispOptDlg::edit(QWidget *parent, ValueOptions &o)
{
    // Option 3 has no box.
    static constexpr std::pair<int, poststr::Id> kBoxes[] = {
        {kOnlyPickedOnPage, poststr::PrintPickedOnly},
        {kDisplacedNodes, poststr::NodesAtDisplaced},
        {kDeformedMesh, poststr::ShowDeformedMesh},
        {kUndeformedMesh, poststr::ShowUndeformedMesh}};
    // Both lists run parallel to kBoxes, and the loop at the end relies on that to write each
    // answer back to its option. On Cancel the caller's options stay untouched, and an option
    // without a box keeps its value.
    std::vector<QString> labels;
    std::vector<bool> on;
    for (const auto &[option, text] : kBoxes) {
        labels.push_back(kx::ui::text(text));
        on.push_back(o[std::size_t(option)] != 0);
    }
    if (!editOptions(parent, kx::ui::text(poststr::DisplaySettings), labels, on))
        return false;
    for (std::size_t i = 0; i < std::size(kBoxes); ++i)
        o[std::size_t(kBoxes[i].first)] = on[i] ? 1 : 0;
    return true;
}

CWordEditDlg::CWordEditDlg(QWidget *parent, int value) : QDialog(parent)
{
    setWindowTitle(kx::ui::text(poststr::NextLabelTitle));
    auto *form = new QFormLayout(this);
    m_edit = new QLineEdit(QString::number(value));
    // The upper limit is the largest std::int16_t, the type in which the label is handed to
    // m_picks.
    m_edit->setValidator(new QIntValidator(1, 32767, m_edit));
    auto *label = new QLabel(kx::ui::text(poststr::NextLabel));
    label->setBuddy(m_edit);
    form->addRow(label, m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    // A validator lets unfinished text stand while the user types, such as an empty field or 0. OK
    // therefore closes the dialog only when the number is in range.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_edit->hasAcceptableInput())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_edit->selectAll();
}

// In range after OK, because accepting depends on the validator.
int CWordEditDlg::value() const
{
    return m_edit->text().toInt();
}

CPostValue::CPostValue(PostDocument &doc, PostFrameServices &frame, QWidget *parent)
    : CPostWnd(doc, frame, poststr::ValuesTitle, true, parent)
{
    m_options = parseValueOptions(PostProcessorSettings().ValueWindowOption.value());
    canvas()->installEventFilter(this);
    // A child of the canvas, so its geometry is in the same coordinates as the mouse positions
    // given to eventFilter.
    m_band = new QRubberBand(QRubberBand::Rectangle, canvas());
    m_lists = new WindowLists(*this, frame);
}

CPostValue::~CPostValue()
{
    PostProcessorSettings().ValueWindowOption.setValue(formatValueOptions(m_options));
    closeLists();
}

// Deletes the lists instead of hiding them. Later code tests both pointers for null to decide
// whether to make a new list, so they must read as null once their objects are gone.
void CPostValue::closeLists()
{
    delete m_table;
    delete m_sheet;
}

void CPostValue::SetViewTransform(const PostViewTransform *v)
{
    // The lists hold the values and titles of the results as they were: another mode, step or
    // setting closes them (another step opens them again for the points picked there).
    if (document().isLoaded())
        closeLists();
    if (document().isLoaded() && fitPending()) {
        // A new model: node picks from the start.
        m_tolerance = PickTolerance(model());
        // The candidates are rebuilt for the new model, and m_pickedStep notes the step they
        // belong to, so the branch below runs when that step changes.
        m_picks.reset(model(), kPickDisplacement, document().elementFlags());
        m_pickedStep = model().shownStep;
    } else if (document().isLoaded() && model().shownStep != m_pickedStep) {
        // Another step has its own elements (an excavation removes some): the points of the
        // kind are the shown step's, and the picks stay where they lie.
        m_pickedStep = model().shownStep;
        // Restoring the picks can set the counter back. The larger number is kept: with 8 before
        // and 6 after the restore, the next label is still 8, so a number already passed is not
        // given out again.
        const std::int16_t next = m_picks.nextLabel();
        m_tolerance = PickTolerance(model());
        // The argument is evaluated first, so the picks are saved before pickAgain resets them.
        // m_tolerance is renewed before this because restoring uses it.
        if (pickAgain(m_picks.saved(model())))
            m_picks.setNextLabel(std::max(next, m_picks.nextLabel()));
    }
    CPostWnd::SetViewTransform(v);
}

std::vector<std::pair<int, QString>> CPostValue::menuTexts() const
{
    std::vector<std::pair<int, QString>> out = CPostWnd::menuTexts();
    out.emplace_back(kPickGauss,
                     kx::ui::text(model().mode == ResultMode::Strain ? poststr::StrainMnemonic
                                                                     : poststr::StressMnemonic));
    return out;
}

void CPostValue::problem(poststr::Id messageId) const
{
    // The values cannot be shown: the caption of showing them, as the load's boxes have.
    host().messageBox(messageId, poststr::ValueDisplay, mb::Ok | mb::IconExclamation);
}

// An empty list means that the model has no such members; no value at all means that the mesh data
// could not be read. Callers show a message for the second case.
std::optional<std::vector<Element>> CPostValue::membersOf(int kind) const
{
    const int type = kind == kPickWire ? Bolt : Beam;
    // The model already holds all its elements, so no file is needed.
    if (int(model().elements.size()) >= model().elementCount)
        return memberElements(model(), type, nullptr);
    // A plain data set: its mesh data lies beside it.
    std::filesystem::path mesh(frame().modelPath());
    // Same folder and name as the model, with the extension replaced: a/b.xyz becomes a/b.MSH.
    mesh.replace_extension(".MSH");
    kx::Bytes bytes;
    if (platform::readRegularFile(mesh.string(), std::numeric_limits<std::uint64_t>::max(),
                                  bytes) != 0)
        return std::nullopt;
    return memberElements(model(), type, &bytes);
}

// The kind changes even if its members cannot be read; it then gets an empty member list, and the
// result is false. The lists are closed first, as they belong to the kind being left.
bool CPostValue::setKind(int kind)
{
    closeLists();
    bool ok = true;
    std::vector<Element> members;
    if (isMemberKind(kind)) {
        const auto read = membersOf(kind);
        ok = read.has_value();
        if (read)
            members = *read;
    }
    m_picks.reset(model(), kind, document().elementFlags(), members);
    SetViewTransform(&view());
    // Told last, when the window already shows the new kind behind the box.
    if (!ok)
        problem(poststr::DamagedModel);
    return ok;
}

void CPostValue::setOptions(const ValueOptions &o)
{
    m_options = o;
    // This also closes an open list; the picks stay, and valuesCommand can bring the list back.
    SetViewTransform(&view());
}

void CPostValue::editNextLabel()
{
    // The proposal lies past the highest label in use: with next 4 and highest 9 it is 10, with
    // next 12 and highest 9 it stays 12. The sum is an int, so 32767 + 1 does not overflow and is
    // cut back to 32767 for the dialog.
    const int start = std::max<int>(m_picks.nextLabel(), m_picks.highestLabel() + 1);
    CWordEditDlg dialog(this, std::min(start, 32767));
    if (dialog.exec() == QDialog::Accepted)
        m_picks.setNextLabel(std::int16_t(dialog.value()));
}

bool CPostValue::OnCommand(int id)
{
    switch (id) {
    case kPickDisplacement:
    case kPickWire:
    case kPickBeam:
    case kPickGauss:
        // The pick kinds serve as command ids too, so the id is passed on as the kind.
        setKind(id);
        return true;
    case cmd::SaveSelection:
        saveSelection();
        return true;
    case cmd::LoadSelection:
        loadSelection();
        return true;
    case cmd::CopyValues:
    case cmd::PrintValues:
        // The command counts as handled even if there was nothing to copy or print; copyValues
        // returns the actual outcome.
        valuesCommand(id);
        return true;
    case cmd::DisplayOptions: {
        ValueOptions o = m_options;
        if (CValWndDispOptDlg::edit(this, o))
            setOptions(o);
        return true;
    }
    case cmd::NextLabel:
        editNextLabel();
        return true;
    default:
        return CPostWnd::OnCommand(id);
    }
}

// The table comes before the sheet, of which the active page counts. Null when neither is open.
CGridDialog *CPostValue::openList() const
{
    return m_table ? m_table.data() : (m_sheet ? m_sheet->activePage() : nullptr);
}

// Needs at least one pick. A missing list is built by picksChanged first, then the lists are
// placed, and the command goes to whichever is open.
bool CPostValue::valuesCommand(int id)
{
    if (m_picks.picks().empty())
        return false;
    // A list closed with its window's model or kind comes back for the picks there are.
    if (!openList())
        picksChanged();
    m_lists->place();
    // None in strain mode for the member kinds: their tables are stress-mode tables.
    return listCommand(id, openList());
}

bool CPostValue::copyValues()
{
    return valuesCommand(cmd::CopyValues);
}

WindowFacts CPostValue::commandFacts() const
{
    WindowFacts f = CPostWnd::commandFacts();
    f.current = m_picks.kind();
    // Wire and beam picks kept in strain mode have no list there to copy or print.
    const bool picked = f.loaded && !m_picks.picks().empty();
    // Picks without a list are reported as withheld and not as values, so the two facts are never
    // true together.
    f.listWithheld = picked && !kindHasList(m_picks.kind(), model().mode);
    f.hasValues = picked && !f.listWithheld;
    return f;
}

// The option moves nodes only; the other kinds stay at their undeformed positions.
bool CPostValue::displacedNodes() const
{
    return m_picks.kind() == kPickDisplacement && m_options[kDisplacedNodes] != 0;
}

// Returns the factor and tells through the argument whether it is relative. The flag is set first
// because the factor is computed from it.
double CPostValue::deformation(bool &relative) const
{
    // The deformation window's mode, so that the nodes lie on its displaced mesh.
    const DeformationScaleMode &mode = document().deformationMode();
    relative = mode.relative();
    return deformationFactor(mode.value(), relative);
}

// The candidate must have a position: the optional is read without a test in the undisplaced case,
// so callers that walk the candidates skip the empty ones.
QPoint CPostValue::candidateOnScreen(int c, const PostViewTransform &v) const
{
    const auto &w = m_picks.candidates()[std::size_t(c)];
    if (displacedNodes()) {
        bool relative = true;
        const double factor = deformation(relative);
        // Nodes are numbered from 1 here and candidates from 0, so candidate 0 is node 1.
        const PixelPoint p = deformedNodeOnScreen(model(), c + 1, factor, relative, v);
        return {p.x, p.y};
    }
    return {WorldToScreenX(w->x, v), WorldToScreenY(w->y, v)};
}

// Hit tests work in world coordinates, so displaced nodes are taken to the screen and back to lie
// where they are drawn. Empty entries stay in place, which keeps the indexes equal to those of
// m_picks.
std::vector<std::optional<WorldPoint>> CPostValue::shownCandidates() const
{
    if (!displacedNodes())
        return m_picks.candidates();
    std::vector<std::optional<WorldPoint>> out = m_picks.candidates();
    for (std::size_t c = 0; c < out.size(); ++c)
        if (out[c]) {
            const QPoint p = candidateOnScreen(int(c), view());
            out[c] = screenToWorld(p.x(), p.y(), view());
        }
    return out;
}

void CPostValue::mouseSelect(QPoint press, QPoint release, bool add)
{
    if (!document().isLoaded() || model().nodeCount == 0 || view().scale <= 0)
        return;
    const QPoint d = release - press;
    const std::vector<std::optional<WorldPoint>> shown = shownCandidates();
    // Eleven pixels in both directions are still a click; twelve in either one make a rectangle.
    if (std::abs(d.x()) > kClickPixels - 1 || std::abs(d.y()) > kClickPixels - 1) {
        // The corners come in the order of the drag, so the smaller and larger coordinates are
        // sorted out below and a drag works in every direction.
        const WorldPoint a = screenToWorld(press.x(), press.y(), view());
        const WorldPoint b = screenToWorld(release.x(), release.y(), view());
        m_picks.pickInBox(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, add,
            shown);
    } else {
        const int c = HitNearestCandidate(shown, screenToWorld(release.x(), release.y(), view()));
        // Adding a point that is already picked changes nothing, so its label stays and the list
        // is not rebuilt.
        if (add && m_picks.isPicked(c))
            return;
        m_picks.pickOne(c, add);
    }
    picksChanged();
}

void CPostValue::showMemberTable()
{
    const bool wire = m_picks.kind() == kPickWire;
    const auto &members = memberResults(model(), wire ? kMemberWire : kMemberBeam);
    // No rows result either from missing records or from records that do not match the picks; both
    // are handled as damaged results.
    const auto rows = members ? memberRows(m_picks, *members) : std::nullopt;
    if (!rows) {
        // The results were read with the model: records that do not fit its members are
        // damaged results, not a missing file.
        closeLists();
        problem(poststr::DamagedResults);
        return;
    }
    const ResultTableKind kind = wire ? ResultTableKind::WireForces : ResultTableKind::BeamForces;
    // An open table is filled again and not replaced, so it stays where it is while picks are
    // added.
    if (!m_table)
        m_table = new CGridDialog(this, kind, kx::ui::text(poststr::ValuesTitle));
    m_table->refill(resultColumns(kind), *rows);
    m_lists->add(m_table);
}

// Has to run after the picks change, as it brings list and labels into line with them. Without
// picks, or for a kind without a list in this mode, the lists are closed.
void CPostValue::picksChanged()
{
    const PostModel &m = model();
    if (m_picks.picks().empty() || !kindHasList(m_picks.kind(), m.mode)) {
        closeLists();
    } else if (isMemberKind(m_picks.kind())) {
        showMemberTable();
    } else if (m_picks.kind() == kPickDisplacement) {
        // An open table already has the right kind, because each m_picks.reset in this window
        // comes after closeLists.
        if (!m_table)
            m_table = new CGridDialog(this, ResultTableKind::Displacement,
                                      kx::ui::text(poststr::ValuesTitle));
        std::vector<ResultRecord> rows;
        for (const Pick &p : m_picks.picks()) {
            const std::size_t i = std::size_t(p.candidate);
            ResultRecord r;
            r.label = p.label;
            // Displacements are stored in pairs: node index 3 reads entries 6 and 7. Testing the
            // second index covers both, and a list that is too short gives 0.
            r.values = {m.x[i], m.y[i], 2 * i + 1 < m.disp.size() ? m.disp[2 * i] : 0.0f,
                        2 * i + 1 < m.disp.size() ? m.disp[2 * i + 1] : 0.0f};
            rows.push_back(r);
        }
        m_table->refill(resultColumns(ResultTableKind::Displacement), std::move(rows));
        m_lists->add(m_table);
    } else {
        if (!m_sheet)
            m_sheet = new CSampSheet(this);
        // The sheet gets the candidate index first and the label second.
        std::vector<std::pair<int, int>> picks;
        for (const Pick &p : m_picks.picks())
            picks.emplace_back(p.candidate, p.label);
        m_sheet->refresh(m, picks);
        m_lists->add(m_sheet);
    }
    // The new labels at once.
    canvas()->repaint();
}

bool CPostValue::saveSelection()
{
    // One pick is not enough to be saved.
    if (m_picks.picks().size() < 2) {
        host().messageBox(poststr::NoRangeSelected, poststr::ValueOutput,
                          mb::Ok | mb::IconExclamation);
        return false;
    }
    const std::string path = frame().modelPath();
    try {
        // Called back by saveSelectionInto when it needs the user's consent. A No comes back as
        // Declined and ends the command without a further message.
        const auto ask = [](const std::string &text) {
            return host().messageBox(text, poststr::ValueOutput, mb::YesNo | mb::IconExclamation) ==
                   id::Yes;
        };
        if (saveSelectionInto(path, model().file, m_picks.saved(model()), ask) ==
            SelectionSave::Declined)
            return false;
    } catch (const model::file::StorageFailure &e) {
        // The message as it was, then why the file could not be written and which it is.
        host().messageBox(withWriteErrorReason(poststr::OpenFailed, e.systemError(), path),
                          poststr::ValueOutput, mb::Ok | mb::IconExclamation);
        return false;
    } catch (const std::exception &) {
        host().messageBox(poststr::OpenFailed, poststr::ValueOutput, mb::Ok | mb::IconExclamation);
        return false;
    }
    return true;
}

// Ends in one of three ways: nothing saved leaves the picks alone, an unreadable file or damaged
// selection clears them, and a good selection replaces them along with the kind.
bool CPostValue::loadSelection()
{
    const std::string path = frame().modelPath();
    FoundSelection f;
    bool opened = true;
    try {
        // An exception while searching the loaded file also counts as not opened, and f then keeps
        // its initial state.
        f = findSavedSelection(*model::file::loadForUpdate(path, false));
    } catch (const std::exception &) {
        opened = false;
    }
    const auto tell = [](poststr::Id why) {
        host().messageBox(why, poststr::ValueDisplay, mb::Ok | mb::IconExclamation);
    };
    if (opened && f.found == SavedSelectionFound::None) {
        // Nothing saved: the picks and their table stay as they are.
        tell(poststr::NoSelectionSaved);
        return false;
    }
    closeLists();
    if (!opened || f.found != SavedSelectionFound::Read) {
        // Nothing to pick again: an empty selection, and the message says why.
        m_picks.clear();
        canvas()->update();
        tell(opened ? poststr::SelectionDamaged : poststr::OpenFailed);
        return false;
    }
    return pickAgain(f.selection);
}

// Replaces the picks by the saved ones, of the saved kind. Callers close the lists beforehand,
// since picksChanged would otherwise refill a table of the former kind.
bool CPostValue::pickAgain(const SavedSelection &s)
{
    std::vector<Element> members;
    if (isMemberKind(s.kind)) {
        // Read before the picks are reset, so a failure can leave an empty selection and a message
        // instead of a kind without its members.
        const auto read = membersOf(s.kind);
        if (!read) {
            m_picks.clear();
            canvas()->update();
            problem(poststr::DamagedModel);
            return false;
        }
        members = *read;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The candidates must exist before restore can match the saved points to them within
    // m_tolerance.
    m_picks.reset(model(), s.kind, document().elementFlags(), members);
    m_picks.restore(model(), s, m_tolerance);
    // Restored before picksChanged, which may open a message box that should not appear under a
    // wait cursor.
    QApplication::restoreOverrideCursor();
    picksChanged();
    return true;
}

void CPostValue::drawLabel(QPainter &p, QPoint at, int label) const
{
    // Five pixels square and centred on the point: at x = 100 it covers 98 to 102.
    p.fillRect(QRect(at - QPoint(2, 2), QSize(5, 5)), document().colour(kPickedEntry));
    p.setPen(document().numericTextColour());
    // The position given to drawText is the baseline, so half the ascent is added to bring the
    // text level with the square. With an ascent of 12 the baseline lies 10 pixels below the
    // point.
    p.drawText(at + QPoint(4, 4 + p.fontMetrics().ascent() / 2), QString::number(label));
}

void CPostValue::Draw(QPainter &p, PostViewTransform &v, int mode)
{
    if (!document().isLoaded())
        return;
    CPostWnd::Draw(p, v, mode);
    const PostModel &m = model();
    ResultPainter rp(p, m, v, document().colourTable());
    const PostProcessorSettings settings;
    p.save();
    // Gauss points: the element outlines stand for the geometry when they are drawn.
    if (m_picks.kind() != kPickGauss || m_options[kUndeformedMesh] == 0)
        rp.DrawOutlineSegments(2);
    if (m_options[kUndeformedMesh] != 0)
        rp.DrawMesh(0, m.continuumCount, kOutlineEntry, settings.PreDisplaceMesh.value());
    if (m_options[kDeformedMesh] != 0) {
        const DeformationScaleMode &mode = document().deformationMode();
        // A scale of 0 would put the deformed mesh on the undeformed one, so it is left out.
        if (const float value = mode.value(); value != 0)
            rp.DrawDeformedMesh(kDeformedEntry, settings.DisplacedMesh.value(), value,
                                mode.relative());
    }
    // Every point that can be picked (unless only the picked ones go on the page), then the
    // picked ones with their labels.
    const bool onlyPicked = m_options[kOnlyPickedOnPage] != 0 && frame().IsModalScreenActive();
    const auto &candidates = m_picks.candidates();
    if (!onlyPicked)
        for (std::size_t c = 0; c < candidates.size(); ++c)
            if (candidates[c])
                p.fillRect(QRect(candidateOnScreen(int(c), v) - QPoint(2, 2), QSize(5, 5)),
                           document().colour(kCandidateEntry));
    p.setFont(document().numericFont());
    for (const Pick &pick : m_picks.picks()) {
        // A pick without a valid candidate index is drawn at its own stored position, so its label
        // does not vanish.
        const QPoint at = pick.candidate >= 0 && std::size_t(pick.candidate) < candidates.size()
                              ? candidateOnScreen(pick.candidate, v)
                              : rp.toScreen(pick.x, pick.y);
        drawLabel(p, at, pick.label);
    }
    p.restore();
}

bool CPostValue::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != canvas())
        return CPostWnd::eventFilter(watched, e);
    // The cast comes before the type is known; that holds because each use of the pointer follows
    // a test for a mouse event type in the same condition or branch.
    auto *me = static_cast<QMouseEvent *>(e);
    const bool usable = document().isLoaded() && model().nodeCount > 0;
    if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && usable) {
        // A set m_press means that a drag is under way. Moves and releases are taken over while it
        // is set, and otherwise go to the base window.
        m_press = me->position().toPoint();
        m_pressTime = std::chrono::steady_clock::now();
        return true;
    }
    if (e->type() == QEvent::MouseMove && m_press) {
        // The rubber band, once the button has been held a moment.
        if (std::chrono::steady_clock::now() - m_pressTime >= kBandDelay) {
            // Normalized, because a drag up or to the left gives a rectangle of negative size.
            m_band->setGeometry(QRect(*m_press, me->position().toPoint()).normalized());
            m_band->show();
        }
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton && m_press) {
        // Copied before the reset, which ends the drag before mouseSelect runs; that call may open
        // a message box and so let further events in.
        const QPoint press = *m_press;
        m_press.reset();
        m_band->hide();
        mouseSelect(press, me->position().toPoint(),
                    me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton &&
        document().isLoaded()) {
        QMenu menu;
        const bool strain = model().mode == ResultMode::Strain;
        // Built at each right click, since the texts depend on the result mode of the moment.
        const std::pair<int, poststr::Id> items[] = {
            {kPickDisplacement, poststr::DisplacementMnemonic},
            {kPickGauss, strain ? poststr::Strain : poststr::StressMnemonic},
            {kPickWire, strain ? poststr::Wire : poststr::WireMnemonic},
            {kPickBeam, strain ? poststr::Beam : poststr::BeamMnemonic}};
        for (const auto &[id, text] : items)
            addCommandItem(menu, id, kx::ui::text(text));
        menu.exec(me->globalPosition().toPoint());
        return true;
    }
    return CPostWnd::eventFilter(watched, e);
}

} // namespace kx::post::ui
