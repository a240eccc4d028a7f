/*
 * Builds, stores, loads and reshapes the objects of a printed page. makeObject picks the class
 * from the stored kind number and picture form, and load then fills the object from its record;
 * save writes the same fields in the same order, so the two must change together. The classes
 * share saveBase and loadBase for rectangle, flags and stored picture. m_kind holds what an object
 * can do now: freeze clears bits of it, hitTest reads them, and copy restores them from
 * m_classKind. A picture also carries a view, which has to follow its rectangle when that moves or
 * is resized at a corner.
 */
#include "library/layout/page_object.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "platform/text/cp932.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kx::layout {

namespace {

// Low five capability bits; freezing clears them.
constexpr std::uint16_t kCapabilityBits = 0x001F;
// A picture's world range is read back from its frame in single precision, as the stored
// pictures were made.
constexpr view::PixelRule kPictureRule = view::PixelRule::Single;

// Bounds the value to 32 bits, then keeps its low 16 bits: 40000 becomes -25536. NaN and the
// infinities give 0.
std::int16_t cut16(double v)
{
    // The stored views hold 16-bit origins; a value outside wraps as the record would.
    if (!std::isfinite(v))
        return 0;
    // Converting a double outside the int32 range is undefined, so the bound comes before the
    // cast.
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<std::int16_t>(static_cast<std::int32_t>(v));
}

// A text box's lines end with CR LF in its record, as the platform's edit field gives them; in
// memory they end with LF alone, as the editor and the painter take them.
std::string withCrLf(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An LF that already follows a CR gets no second one, so text with CR LF passes unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

// Drops a CR only when an LF follows directly: a lone CR stays, and CR CR LF becomes CR LF.
std::string withLf(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

LayoutRect LayoutRect::normalized() const
{
    LayoutRect r = *this;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// Does nothing for a class without the Picture bit or an object that already holds bytes, so
// stored bytes are not replaced.
void PageObject::freeze(Bytes picture)
{
    if (!canFreeze())
        return;
    // A picture's kind goes from 0x009F to 0x0080. The Picture bit stays, so saveBase still writes
    // the bytes, while hitTest finds no more handles.
    m_kind = static_cast<std::uint16_t>(m_kind & ~kCapabilityBits);
    m_picture = std::move(picture);
    // A frozen picture is drawn from its bytes alone; a fill under it would hide nothing.
    flags = static_cast<std::uint16_t>(flags & ~objflag::Fill);
}

std::unique_ptr<PageObject> PageObject::copy() const
{
    // clone brings the derived class's fields along; the next lines undo what freeze did to kind
    // and bytes. The Fill flag it cleared is not set again.
    std::unique_ptr<PageObject> c = clone();
    c->m_kind = m_classKind;
    c->m_picture.clear();
    c->selected = false;
    return c;
}

// Handles lie outside the rectangle and touch it. For a rectangle 0, 0, 100, 50 and 6 x 6 handles,
// handle 1 is 47, -6, 53, 0 and handle 3 is 100, 22, 106, 28. Other numbers give an empty
// rectangle, which contains no point.
LayoutRect PageObject::handleRect(int handle, std::int32_t w, std::int32_t h) const
{
    const auto [l, t, r, b] = rect;
    switch (handle) {
    case 1:
        return {(l + r - w) / 2, t - h, (l + r + w) / 2, t};
    case 2:
        return {r, t - h, r + w, t};
    case 3:
        return {r, (t + b - h) / 2, r + w, (t + b + h) / 2};
    case 4:
        return {r, b, r + w, b + h};
    case 5:
        return {(l + r - w) / 2, b, (l + r + w) / 2, b + h};
    case 6:
        return {l - w, b, l, b + h};
    case 7:
        return {l - w, (t + b - h) / 2, l, (t + b + h) / 2};
    case 8:
        return {l - w, t - h, l, t};
    default:
        return {};
    }
}

// The inside wins over the handles. Without the Corners and Edges bits, as after freeze, the
// answer is either inside or nothing.
int PageObject::hitTest(LayoutPoint p, std::int32_t handleW, std::int32_t handleH) const
{
    if (rect.contains(p))
        return kHitInside;
    int result = 0;
    if (m_kind & kindbit::Corners)
        for (int h : {8, 2, 4, 6})
            if (handleRect(h, handleW, handleH).contains(p))
                result = h;
    // Edges are tested after corners and overwrite the result, so where the two overlap, on a
    // frame narrower or lower than a handle, the edge handle wins.
    if (m_kind & kindbit::Edges)
        for (int h : {1, 3, 5, 7})
            if (handleRect(h, handleW, handleH).contains(p))
                result = h;
    return result;
}

void PageObject::saveBase(ByteWriter &w) const
{
    // The record order is top, left, bottom, right, unlike the member order of LayoutRect;
    // loadBase relies on it.
    w.i32(rect.top);
    w.i32(rect.left);
    w.i32(rect.bottom);
    w.i32(rect.right);
    if (!(m_kind & kindbit::Picture)) {
        w.u16(static_cast<std::uint16_t>(flags & ~objflag::PictureRecord));
        return;
    }
    // A live picture is written this way too, with length 0. Its kind still has capability bits,
    // by which loadBase tells it from a frozen one.
    w.u16(flags | objflag::PictureRecord);
    w.u16(m_kind);
    w.u32(static_cast<std::uint32_t>(m_picture.size()));
    w.bytes(m_picture.data(), m_picture.size());
}

void PageObject::loadBase(ByteReader &r)
{
    rect.top = r.i32();
    rect.left = r.i32();
    rect.bottom = r.i32();
    rect.right = r.i32();
    flags = r.u16();
    m_picture.clear();
    if (!(flags & objflag::PictureRecord))
        return;
    const std::uint16_t storedKind = r.u16();
    const std::uint32_t n = r.u32();
    if (n > r.remaining() || n > kMaxPictureBytes)
        r.fail("picture of " + std::to_string(n) + " bytes passes the record");
    // The bytes are taken even for a class that keeps no picture, so that the reader stands at the
    // next field.
    const std::string bits = r.bytes(n);
    flags = static_cast<std::uint16_t>(flags & ~objflag::PictureRecord);
    // The file says only whether a picture was frozen; the class keeps its own capabilities,
    // so that no file can make an object unsaved or give a text box a picture.
    if (!(m_kind & kindbit::Picture))
        return;
    // Bits are cleared here but never set, so load expects an object with its class's full kind,
    // as makeObject gives it.
    if ((storedKind & kCapabilityBits) == 0)
        m_kind = static_cast<std::uint16_t>(m_kind & ~kCapabilityBits);
    m_picture.assign(bits.begin(), bits.end());
}

void PageObject::save(ByteWriter &w) const
{
    saveBase(w);
}

void PageObject::load(ByteReader &r)
{
    loadBase(r);
}

// ---- text ----

LogFont defaultTextFont()
{
    LogFont f;
    // In a LOGFONT a negative height measures the characters; a positive one would measure the
    // whole cell.
    f.height = -13;
    f.charSet = 128;
    f.setFaceNameUtf8(kx::text(libstr::DefaultFontFace));
    return f;
}

TextObject::TextObject() : PageObject(Kind), font(defaultTextFont()) {}

void TextObject::save(ByteWriter &w) const
{
    saveBase(w);
    w.u32(colour);
    const auto fontBytes = font.toBytes();
    w.bytes(fontBytes.data(), fontBytes.size());
    // The stored length counts bytes after both conversions: "a", LF, "b" is stored with length 4.
    const std::string bytes = platform::utf8ToCp932(withCrLf(text));
    w.i32(static_cast<std::int32_t>(bytes.size()));
    w.bytes(bytes.data(), bytes.size());
}

void TextObject::load(ByteReader &r)
{
    loadBase(r);
    colour = r.u32();
    const std::string fontBytes = r.bytes(logfont_layout::Size);
    LogFont f;
    LogFont::fromBytes(
        std::span(reinterpret_cast<const std::uint8_t *>(fontBytes.data()), fontBytes.size()), f);
    // A face name that fills its field has no end: the last byte becomes its terminator.
    f.faceName.back() = '\0';
    font = f;
    const std::int32_t n = r.i32();
    if (n < 0 || static_cast<std::size_t>(n) > r.remaining())
        r.fail("text of " + std::to_string(n) + " bytes passes the record");
    std::string bytes = r.bytes(static_cast<std::size_t>(n));
    // The text ends at the first NUL, even when the stored length goes further.
    bytes.resize(std::strlen(bytes.c_str()));
    text = withLf(platform::cp932ToUtf8(bytes));
}

// ---- pictures ----

PictureObject::PictureObject(PictureForm f) : PageObject(Kind), form(f) {}

// Moved shifts the view's origin, CornerResize rescales the view, and the other codes replace the
// rectangle alone.
void PictureObject::move(MoveCode code, const LayoutRect &to)
{
    const LayoutRect from = rect;
    view::View &v = view.base;
    if (code == MoveCode::Moved) {
        v.originX = view::clampOrigin(double(v.originX) + to.left - from.left);
        // The view's y runs upwards and the layout's downwards, hence the reversed difference:
        // moving up from top 50 to 40 adds 10.
        v.originY = view::clampOrigin(double(v.originY) + from.top - to.top);
    } else if (code == MoveCode::CornerResize && from.width() != 0 && v.scale > 0.0f &&
               std::isfinite(v.scale)) {
        // The model point at the old centre stays at the new centre.
        const float s = v.scale;
        // Both model coordinates must be read before the origin and scale below change, as they
        // belong to the old view.
        const float wx = float(view::worldX(v, (from.left + from.right) / 2, kPictureRule));
        const float wy = float(view::worldY(v, (from.top + from.bottom) / 2, kPictureRule));
        // The width alone sets the new scale: from 100 to 200 units doubles it, whatever the
        // height does.
        const float s2 = s * float(to.width()) / float(from.width());
        // A new width of zero or less leaves the view as it was; the rectangle is still replaced.
        if (s2 > 0.0f && std::isfinite(s2)) {
            const std::int16_t cx = cut16((to.left + to.right) / 2);
            const std::int16_t cy = cut16((to.top + to.bottom) / 2);
            // Solves for the origin that puts the model point at the new centre: with cx 100,
            // scale 2 and wx 50 it is 0.
            v.originX = cut16(std::trunc(double(cx) - double(s2) * double(wx)));
            v.originY = cut16(std::trunc(double(v.height) - double(cy) - double(wy) * double(s2)));
            v.scale = s2;
        }
    }
    rect = to;
}

namespace {

// Four integers, seven floats and the flag make 48 bytes; height comes before width.
void saveView(ByteWriter &w, const PictureView &view)
{
    w.i32(view.base.originX);
    w.i32(view.base.originY);
    w.i32(view.base.height);
    w.i32(view.base.width);
    w.f32(view.base.scale);
    for (float g : view.grid)
        w.f32(g);
    w.i32(view.gridFlag);
}

void loadView(ByteReader &r, PictureView &view)
{
    view.base.originX = r.i32();
    view.base.originY = r.i32();
    view.base.height = r.i32();
    view.base.width = r.i32();
    view.base.scale = r.f32();
    for (float &g : view.grid)
        g = r.f32();
    view.gridFlag = r.i32();
}

} // namespace

void PictureObject::save(ByteWriter &w) const
{
    if (form == PictureForm::Result) {
        saveBase(w);
        w.i16(static_cast<std::int16_t>(windowIndex));
        saveView(w, view);
        w.i32(legend ? 1 : 0);
        return;
    }
    // The model form puts the base record last, the result form puts it first. The legend flag is
    // not stored here.
    w.i32(windowIndex);
    w.i16(static_cast<std::int16_t>(rect.left));
    w.i16(static_cast<std::int16_t>(rect.top));
    w.i16(static_cast<std::int16_t>(rect.right));
    w.i16(static_cast<std::int16_t>(rect.bottom));
    saveView(w, view);
    saveBase(w);
}

void PictureObject::load(ByteReader &r)
{
    std::int32_t index = 0;
    if (form == PictureForm::Result) {
        loadBase(r);
        index = r.i16();
        loadView(r, view);
        legend = r.i32() != 0;
    } else {
        index = r.i32();
        r.skip(8); // the rectangle cut to 16 bits; the base record holds it whole
        loadView(r, view);
    }
    // Replaces the index makeObject derived from the kind number. It is not checked here; drawable
    // refuses one out of range.
    windowIndex = index;
    if (form == PictureForm::Model)
        loadBase(r);
}

bool PictureObject::drawable() const
{
    const int windows =
        form == PictureForm::Model ? kindnum::PictureWindows : kindnum::ResultWindows;
    if (windowIndex < 0 || windowIndex >= windows)
        return false;
    // A live picture is drawn and resized through its view: a scale of nothing is no picture.
    return hasPicture() || legend || !has(kindbit::Picture | kindbit::Corners) ||
           (std::isfinite(view.base.scale) && view.base.scale > 0.0f);
}

std::optional<PictureObject::Range> PictureObject::range() const
{
    const view::View &v = view.base;
    if (!(v.scale > 0.0f) || !std::isfinite(v.scale))
        return std::nullopt;
    Range r;
    r.xMax = float(view::worldX(v, rect.right, kPictureRule));
    // The top edge gives the largest y, because model y grows upwards.
    r.yMax = float(view::worldY(v, rect.top, kPictureRule));
    r.xMin = float(view::worldX(v, rect.left, kPictureRule));
    r.yMin = float(view::worldY(v, rect.bottom, kPictureRule));
    return r;
}

std::optional<LayoutRect> PictureObject::frameFor(const Range &r) const
{
    const view::View &v = view.base;
    // Written as negated comparisons so that a NaN bound or scale is refused too.
    if (!(r.xMin < r.xMax && r.yMin < r.yMax) || !(v.scale > 0.0f) || !std::isfinite(v.scale))
        return std::nullopt;
    // The frame in double precision, bounded so that the layout's rectangle arithmetic stays in
    // range.
    auto pixel = [](double d) {
        // With edges within 1e9, the sum or difference of two stays within 2e9 and fits 32 bits.
        return static_cast<std::int32_t>(std::trunc(std::clamp(d, -1e9, 1e9)));
    };
    const auto x = [&v](float wx) { return view::screenPositionX(v, wx, view::PixelRule::Double); };
    const auto y = [&v](float wy) { return view::screenPositionY(v, wy, view::PixelRule::Double); };
    const LayoutRect f{pixel(x(r.xMin)), pixel(y(r.yMax)), pixel(x(r.xMax)), pixel(y(r.yMin))};
    return f.normalized();
}

void PictureObject::adaptToPrintable(std::int32_t width, std::int32_t height)
{
    // Keeps height minus originY constant: height 900 with origin 100 becomes 950 with 150, 800
    // both times. It must run before the height is overwritten.
    view.base.originY =
        view::clampOrigin(double(view.base.originY) + std::int16_t(height) - view.base.height);
    view.base.height = std::int16_t(height);
    view.base.width = std::int16_t(width);
}

// ---- embedded items ----

void OleObject::save(ByteWriter &w) const
{
    // This class has no Picture bit, so the base record is 18 bytes and the whole record 22.
    saveBase(w);
    w.i32(itemIndex);
}

void OleObject::load(ByteReader &r)
{
    loadBase(r);
    itemIndex = r.i32();
}

// The form decides which picture numbers count: 200 to 205 for Model, 300 to 307 for Result. Any
// other number gives null, which the caller must handle.
std::unique_ptr<PageObject> makeObject(std::int32_t kindNumber, PictureForm form)
{
    if (kindNumber == kindnum::Text)
        return std::make_unique<TextObject>();
    if (kindNumber == kindnum::Ole)
        return std::make_unique<OleObject>();
    if (form == PictureForm::Model && kindNumber >= kindnum::FirstPicture &&
        kindNumber < kindnum::FirstPicture + kindnum::PictureWindows) {
        auto p = std::make_unique<PictureObject>(form);
        p->windowIndex = kindNumber - kindnum::FirstPicture;
        return p;
    }
    // Every result picture is stored under the first code; its record names the window.
    if (form == PictureForm::Result && kindNumber >= kindnum::FirstResultPicture &&
        kindNumber < kindnum::FirstResultPicture + kindnum::ResultWindows)
        return std::make_unique<PictureObject>(form);
    return nullptr;
}

} // namespace kx::layout
