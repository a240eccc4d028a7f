#pragma once
// The objects of a printed page: text boxes, pictures of model or result windows (live, or
// frozen into stored picture bytes) and embedded items of other programs that are kept but not
// shown. Coordinates are layout units of 0.3 mm from the top-left corner of the printable area,
// y downwards. Each object saves itself as a record of the page document (page_document.h).

#include "library/settings/log_font.h"
#include "library/view/view.h"
#include "platform/formats/byte_cursor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kx::layout {

// Layout units per millimetre.
inline constexpr double kUnitsPerMm = 10.0 / 3.0;

// Capability bits of an object's kind word.
namespace kindbit {
inline constexpr std::uint16_t Corners = 0x0001;  // resizable at the corner handles
inline constexpr std::uint16_t Edges = 0x0002;    // resizable at the edge handles
inline constexpr std::uint16_t Trim = 0x0004;     // the trim tool cuts a part out
inline constexpr std::uint16_t Aspect = 0x0008;   // keeps its aspect at a corner
inline constexpr std::uint16_t Editable = 0x0010; // double-click edits
inline constexpr std::uint16_t NotSaved = 0x0020; // left out of the page document
inline constexpr std::uint16_t NoCopy = 0x0040;   // no copy or cut in its menu
inline constexpr std::uint16_t Picture = 0x0080;  // drawn from its stored picture once it has one
} // namespace kindbit

// Flag bits of an object.
namespace objflag {
inline constexpr std::uint16_t Fill = 0x0001;
inline constexpr std::uint16_t Frame = 0x0002;
inline constexpr std::uint16_t PictureRecord = 0x0100; // only in the record
} // namespace objflag

// Numbers under which the objects are stored.
namespace kindnum {
inline constexpr std::int32_t Text = 10;
inline constexpr std::int32_t Ole = 11;
inline constexpr std::int32_t FirstPicture = 200; // + window index
inline constexpr int PictureWindows = 6;
// The result-window pictures of the post-processor: every one is stored under the first code
// and names its window in its record.
inline constexpr std::int32_t FirstResultPicture = 300;
inline constexpr int ResultWindows = 8;
} // namespace kindnum

// The two record forms of a picture: the pre-processor's (window index, 16-bit rectangle, view,
// then the base record) and the post-processor's (base record, 16-bit window index, view,
// legend flag).
enum class PictureForm { Model, Result };

struct LayoutPoint
{
    std::int32_t x = 0, y = 0;
    friend bool operator==(const LayoutPoint &, const LayoutPoint &) = default;
};

// Left and top inside, right and bottom outside.
struct LayoutRect
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool contains(LayoutPoint p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    LayoutRect normalized() const;
    LayoutRect moved(std::int32_t dx, std::int32_t dy) const
    {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    friend bool operator==(const LayoutRect &, const LayoutRect &) = default;
};

// What a change of an object's rectangle was.
enum class MoveCode { Moved = 1, CornerResize = 2, EdgeResize = 3, Trimmed = 4 };

// Hit-test answers: 0 nothing, 1..8 the handles (1 top middle, clockwise to 8 top left), 9 inside.
inline constexpr int kHitInside = 9;

class PageObject
{
public:
    virtual ~PageObject() = default;
    PageObject(const PageObject &) = default;
    PageObject &operator=(const PageObject &) = delete;

    virtual std::int32_t kindNumber() const = 0;
    // The object as it is, fixed picture and all (the pages' own copies).
    virtual std::unique_ptr<PageObject> clone() const = 0;
    // A new object of the class in the same place: the kind and a fixed picture stay with the
    // original, so the copy of a frozen picture is a live one.
    std::unique_ptr<PageObject> copy() const;

    std::uint16_t kind() const { return m_kind; }
    bool has(std::uint16_t bits) const { return (m_kind & bits) == bits; }

    LayoutRect rect;
    bool selected = false;
    std::uint16_t flags = 0;

    // The stored picture bytes (frozen pictures), kept as read.
    const Bytes &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.empty(); }
    // A live picture object that has no stored picture yet.
    bool canFreeze() const { return has(kindbit::Picture) && m_picture.empty(); }
    // Makes a live picture fixed: the capability bits go for good, the bytes are drawn from now.
    void freeze(Bytes picture);

    // The handle rectangle (1..8) for handles of w x h layout units.
    LayoutRect handleRect(int handle, std::int32_t w, std::int32_t h) const;
    int hitTest(LayoutPoint p, std::int32_t handleW, std::int32_t handleH) const;

    // Sets the rectangle after a gesture; pictures move their view with it.
    virtual void move(MoveCode code, const LayoutRect &to) { rect = to; }

    // The record as the page document holds it, and back. load throws FormatError on a record
    // that does not hold what its kind needs.
    virtual void save(ByteWriter &w) const;
    virtual void load(ByteReader &r);

protected:
    explicit PageObject(std::uint16_t kind) : m_kind(kind), m_classKind(kind) {}
    void saveBase(ByteWriter &w) const;
    void loadBase(ByteReader &r);

    std::uint16_t m_kind;
    std::uint16_t m_classKind; // what the class's constructor gave
    Bytes m_picture;
};

// A text box.
class TextObject : public PageObject
{
public:
    static constexpr std::uint16_t Kind = kindbit::Corners | kindbit::Edges | kindbit::Editable;
    TextObject();
    std::int32_t kindNumber() const override { return kindnum::Text; }
    std::unique_ptr<PageObject> clone() const override
    {
        return std::make_unique<TextObject>(*this);
    }
    void save(ByteWriter &w) const override;
    void load(ByteReader &r) override;

    // UTF-8 with LF line ends inside; the record holds CP932 with CR LF.
    std::string text;
    LogFont font;
    std::uint32_t colour = 0; // 0x00BBGGRR
};

// A text with its CR LF line ends made LF, as a text box holds it.
std::string withLf(const std::string &text);

// The font a text box gets when none was chosen before: 13 units high, Mincho.
LogFont defaultTextFont();

// The view of a picture: the window's own 48-byte view record.
struct PictureView
{
    view::View base;
    float grid[6] = {0, 0, 10, 10, 1, 1};
    std::int32_t gridFlag = 0;
};

// A picture of a model or result window, live (drawn through the window with its own view) or
// frozen (drawn from its stored picture).
class PictureObject : public PageObject
{
public:
    static constexpr std::uint16_t Kind = kindbit::Corners | kindbit::Edges | kindbit::Trim |
                                          kindbit::Aspect | kindbit::Editable | kindbit::Picture;
    explicit PictureObject(PictureForm form = PictureForm::Model);
    std::int32_t kindNumber() const override
    {
        return form == PictureForm::Model ? kindnum::FirstPicture + windowIndex
                                          : kindnum::FirstResultPicture;
    }
    std::unique_ptr<PageObject> clone() const override
    {
        return std::make_unique<PictureObject>(*this);
    }
    void move(MoveCode code, const LayoutRect &to) override;
    void save(ByteWriter &w) const override;
    void load(ByteReader &r) override;

    // The model range the frame shows (x min, y min, x max, y max in model units); none while the
    // view has no scale.
    struct Range
    {
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    std::optional<Range> range() const;
    // The frame that shows `r` at the picture's scale and origin (ordered); none for a range
    // whose minimum is not below its maximum.
    std::optional<LayoutRect> frameFor(const Range &r) const;

    // The printable size the view was made for: a load under another size keeps the picture's
    // distance from the top of the page.
    void adaptToPrintable(std::int32_t width, std::int32_t height);
    // Of a window this program has, and, while live, with a view that has a scale.
    bool drawable() const;

    PictureForm form;
    int windowIndex = 0; // 0..5 (model windows) or 0..7 (result windows)
    PictureView view;
    bool legend = false; // a result window's legend instead of its drawing
};

// A result window's legend: it follows its pictures and is never cut, copied or deleted alone.
inline bool isLegend(const PageObject *o)
{
    const auto *p = dynamic_cast<const PictureObject *>(o);
    return p && p->legend;
}

// An embedded item of another program: its place and the index of its item in the page's
// item storage, kept unchanged; it cannot be shown or activated here.
class OleObject : public PageObject
{
public:
    static constexpr std::uint16_t Kind =
        kindbit::Corners | kindbit::Edges | kindbit::Aspect | kindbit::Editable;
    OleObject() : PageObject(Kind) {}
    std::int32_t kindNumber() const override { return kindnum::Ole; }
    std::unique_ptr<PageObject> clone() const override
    {
        return std::make_unique<OleObject>(*this);
    }
    void save(ByteWriter &w) const override;
    void load(ByteReader &r) override;

    std::int32_t itemIndex = 0;
};

// An object of the class stored under `kindNumber` by a program whose pictures have `form`, or
// none for numbers of no class.
std::unique_ptr<PageObject> makeObject(std::int32_t kindNumber,
                                       PictureForm form = PictureForm::Model);

// The largest stored picture a record may hold.
inline constexpr std::uint32_t kMaxPictureBytes = 64u << 20;

} // namespace kx::layout
