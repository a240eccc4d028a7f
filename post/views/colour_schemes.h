#pragma once
// The colour schemes of the colour map: standard, grey and the user's own 20 colours, with the
// editing the scheme and user-colour dialogs offer. The dialogs work on copies (SchemeChoice,
// UserColourEditor), so that a cancelled dialog changes nothing.

#include "library/strings/string_table.h"
#include "post/core/post_model.h"
#include "post/core/post_settings.h"
#include "post/resources/post_string_ids.h"

#include <array>

namespace kx::post {

inline constexpr int kSchemeColours = 20;
using SchemeColours = std::array<Rgb, kSchemeColours>;

const SchemeColours &standardScheme();
const SchemeColours &greyScheme();

// The entries strictly between a and b (either order) := the straight blend of the two ends,
// each channel truncated to an integer; adjacent or equal indices change nothing.
void applyGradation(SchemeColours &colours, int a, int b);
// Colour i and colour 19 - i exchanged.
void reverseColours(SchemeColours &colours);

class PostColourSchemes
{
public:
    PostColourSchemes(); // the standard scheme current, the user scheme equal to it

    int current() const { return m_current; }
    const SchemeColours &currentColours() const { return m_tables[std::size_t(m_current)]; }
    const SchemeColours &scheme(int index) const;
    const SchemeColours &user() const { return m_tables[UserSchemeIndex]; }

    void setCurrent(int index); // out of 0..2 keeps the current one
    void setUser(const SchemeColours &colours) { m_tables[UserSchemeIndex] = colours; }

    // The current index and the user colours from the post key; missing or damaged values
    // leave the defaults.
    void load();
    long save() const;

private:
    std::array<SchemeColours, 3> m_tables;
    int m_current = StandardSchemeIndex;
};

// The scheme dialog's state: the chosen index and a draft of the user colours.
class SchemeChoice
{
public:
    explicit SchemeChoice(const PostColourSchemes &schemes)
        : m_index(schemes.current()), m_userDraft(schemes.user())
    {}

    int index() const { return m_index; }
    void choose(int index);
    // The user colours can be edited only while the user scheme is chosen.
    bool canEditUser() const { return m_index == UserSchemeIndex; }
    const SchemeColours &userDraft() const { return m_userDraft; }
    void setUserDraft(const SchemeColours &colours) { m_userDraft = colours; }
    // What the scheme will look like when accepted.
    const SchemeColours &preview(const PostColourSchemes &schemes) const;

    // OK: the chosen scheme becomes current; the user colours change only when the user scheme
    // is chosen, so that picking the standard or grey scheme never loses them.
    void apply(PostColourSchemes &schemes) const;

private:
    int m_index;
    SchemeColours m_userDraft;
};

// The user-colour dialog's state: 20 colours and the two-click gradation.
class UserColourEditor
{
public:
    enum class Gradation { None, WaitingFirst, WaitingSecond };

    explicit UserColourEditor(const SchemeColours &colours) : m_colours(colours) {}

    // Button i pressed. True when no gradation is pending and the caller should ask for a
    // colour (then setColour); otherwise the press is a gradation end.
    bool press(int i);
    void setColour(int i, Rgb colour);
    void startGradation();
    void cancelGradation(); // a right click
    void useStandard() { m_colours = standardScheme(); }
    void useGrey() { m_colours = greyScheme(); }
    void reverse() { reverseColours(m_colours); }

    Gradation gradation() const { return m_gradation; }
    std::string prompt() const;
    const SchemeColours &colours() const { return m_colours; }

private:
    SchemeColours m_colours;
    Gradation m_gradation = Gradation::None;
    int m_first = 0;
};

} // namespace kx::post
