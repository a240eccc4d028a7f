/*
 * Holds three 20-colour tables, two built in and one the user can edit, and moves the user's table
 * and the current index to and from the settings. Dialog state lives in separate copies: edits
 * collect in a draft and reach the shared tables only when the choice is applied. Colour edits go
 * through a small state machine in which two button presses pick the ends of a blend.
 */
#include "post/views/colour_schemes.h"

#include "post/core/post_settings.h"
#include "post/views/setting_text.h"

#include <utility>

namespace kx::post {

const SchemeColours &standardScheme()
{
    static constexpr SchemeColours kStandard = {{
        {128, 0, 0},   {192, 0, 0},   {255, 0, 0},   {255, 64, 0},  {255, 100, 0},
        {255, 159, 0}, {255, 192, 0}, {255, 255, 0}, {192, 255, 0}, {128, 255, 0},
        {0, 255, 0},   {0, 255, 128}, {0, 255, 192}, {0, 255, 255}, {0, 192, 255},
        {0, 128, 255}, {0, 0, 255},   {0, 0, 208},   {0, 0, 160},   {0, 0, 128},
    }};
    return kStandard;
}

const SchemeColours &greyScheme()
{
    // Built once, on the first call. The greys rise in steps of 8 from 80 to 80 + 8 * 19 = 232, so
    // the byte cast loses nothing.
    static const SchemeColours kGrey = [] {
        SchemeColours g;
        for (int i = 0; i < kSchemeColours; ++i) {
            const auto v = std::uint8_t(80 + 8 * i);
            g[std::size_t(i)] = {v, v, v};
        }
        return g;
    }();
    return kGrey;
}

void applyGradation(SchemeColours &colours, int a, int b)
{
    // Once the ends are in order, testing a against 0 and b against the size covers both.
    if (a > b)
        std::swap(a, b);
    if (a < 0 || b >= kSchemeColours)
        return;
    const Rgb from = colours[std::size_t(a)], to = colours[std::size_t(b)];
    // Truncation pulls a blend towards the lower end's colour: from 128 to 255 over two steps, the
    // middle is 128 + 127 / 2 = 191. The division is never by zero, since the loop below is empty
    // when a equals b.
    auto channel = [&](int c0, int c1, int i) {
        // C conversion: truncated toward zero, then kept within a byte.
        int v = c0 + (c1 - c0) * i / (b - a);
        return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    for (int i = 1; i < b - a; ++i)
        colours[std::size_t(a + i)] = {channel(from.r, to.r, i), channel(from.g, to.g, i),
                                       channel(from.b, to.b, i)};
}

void reverseColours(SchemeColours &colours)
{
    for (int i = 0; i < kSchemeColours / 2; ++i)
        std::swap(colours[std::size_t(i)], colours[std::size_t(kSchemeColours - 1 - i)]);
}

PostColourSchemes::PostColourSchemes() : m_tables{standardScheme(), greyScheme(), standardScheme()}
{}

const SchemeColours &PostColourSchemes::scheme(int index) const
{
    // An index outside the tables falls back to the current scheme.
    return m_tables[std::size_t(index >= 0 && index <= UserSchemeIndex ? index : m_current)];
}

void PostColourSchemes::setCurrent(int index)
{
    if (index >= StandardSchemeIndex && index <= UserSchemeIndex)
        m_current = index;
}

void PostColourSchemes::load()
{
    const PostProcessorSettings s;
    m_current = s.ColorScheme.value();
    const auto numbers = parseIntList(s.UserColors.value());
    // The list must hold exactly 60 numbers, three per colour. On this return the user table stays
    // as it was, but the current index has already been taken over.
    if (!numbers || numbers->size() != 3 * kSchemeColours)
        return;
    // Filled apart from the user table, so that one channel outside 0..255 rejects the whole set
    // and no half-read scheme appears.
    SchemeColours user;
    for (int i = 0; i < kSchemeColours; ++i) {
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            rgb[c] = (*numbers)[std::size_t(3 * i + c)];
            if (rgb[c] < 0 || rgb[c] > 255)
                return;
        }
        user[std::size_t(i)] = {std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2])};
    }
    setUser(user);
}

long PostColourSchemes::save() const
{
    const PostProcessorSettings s;
    std::vector<int> numbers;
    for (const Rgb &c : user()) {
        numbers.push_back(c.r);
        numbers.push_back(c.g);
        numbers.push_back(c.b);
    }
    // A failed write of the colours returns its code at once and leaves the stored index
    // unwritten.
    if (const long rc = s.UserColors.setValue(joinIntList(numbers)); rc != 0)
        return rc;
    return s.ColorScheme.setValue(m_current);
}

void SchemeChoice::choose(int index)
{
    if (index >= StandardSchemeIndex && index <= UserSchemeIndex)
        m_index = index;
}

const SchemeColours &SchemeChoice::preview(const PostColourSchemes &schemes) const
{
    // The result refers to either this object's draft or a table in schemes, so it must not
    // outlive them.
    return m_index == UserSchemeIndex ? m_userDraft : schemes.scheme(m_index);
}

void SchemeChoice::apply(PostColourSchemes &schemes) const
{
    if (m_index == UserSchemeIndex)
        schemes.setUser(m_userDraft);
    schemes.setCurrent(m_index);
}

bool UserColourEditor::press(int i)
{
    // A press outside the buttons leaves a pending gradation waiting.
    if (i < 0 || i >= kSchemeColours)
        return false;
    switch (m_gradation) {
    case Gradation::None:
        return true;
    case Gradation::WaitingFirst:
        m_first = i;
        m_gradation = Gradation::WaitingSecond;
        return false;
    case Gradation::WaitingSecond:
        // The gradation ends with the second press, even if both presses hit the same button and
        // no colour changes.
        m_gradation = Gradation::None;
        applyGradation(m_colours, m_first, i);
        return false;
    }
    return false;
}

void UserColourEditor::setColour(int i, Rgb colour)
{
    if (i >= 0 && i < kSchemeColours)
        m_colours[std::size_t(i)] = colour;
}

void UserColourEditor::startGradation()
{
    m_gradation = Gradation::WaitingFirst;
}

void UserColourEditor::cancelGradation()
{
    // The first index may stay behind: the next gradation overwrites it before it is read.
    m_gradation = Gradation::None;
}

std::string UserColourEditor::prompt() const
{
    switch (m_gradation) {
    case Gradation::WaitingFirst:
        return kx::text(poststr::PromptFirstColour);
    case Gradation::WaitingSecond:
        return kx::text(poststr::PromptSecondColour);
    case Gradation::None:
        break;
    }
    return kx::text(poststr::ColourButtonsHint);
}

} // namespace kx::post
