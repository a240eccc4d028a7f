// The link label opens web addresses only, and turns purple once it has opened one.
#include "library/ui/hp_link.h"

#include "library/host/scripted_host.h"
#include "library/ui/testing/input_events.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

struct LinkCase
{
    const char *name;
    QString target;
    bool opens;
};
// Lets a failing case print its name instead of raw bytes.
std::ostream &operator<<(std::ostream &o, const LinkCase &c)
{
    return o << c.name;
}
const LinkCase kLinks[] = {
    {"https address", "https://support.example.org/kx", true},
    {"http address", "http://support.example.org/", true},
    {"local file", "file:///etc/passwd", false},
    {"program", "/usr/bin/xterm", false},
    {"script", "javascript:alert(1)", false},
    {"mail", "mailto:someone@example.org", false},
    {"no host", "https://", false},
    {"empty", "", false},
};

class Link : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(Link, OpensOnlyWebAddressesAndTurnsVisited)
{
    const LinkCase &c = GetParam();
    ScriptedHost host;
    // In place before the click, so that the label's call to host() reaches the scripted host,
    // which records the address.
    HostScope scope(host);
    CHpLink link;
    link.resize(200, 20);
    link.SetLink(c.target);
    // Taken before the click to show that even an openable link starts out blue.
    const QColor before = link.palette().color(QPalette::WindowText);
    EXPECT_EQ(before, QColor(0, 0, 255));
    testing_input::mouse(&link, QEvent::MouseButtonPress, QPoint(5, 5));
    testing_input::mouse(&link, QEvent::MouseButtonRelease, QPoint(5, 5));
    // Comparing the whole list also proves that press and release together open the address just
    // once.
    EXPECT_EQ(host.texts("url"), c.opens ? std::vector<std::string>{c.target.toStdString()}
                                         : std::vector<std::string>{});
    EXPECT_EQ(link.visited(), c.opens);
    EXPECT_EQ(link.palette().color(QPalette::WindowText),
              c.opens ? QColor(0x80, 0, 0x80) : QColor(0, 0, 255));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
}

// The click visits the link even when no browser takes the address.
TEST(Link, TurnsVisitedWhateverTheBrowserAnswers)
{
    ScriptedHost host;
    HostScope scope(host);
    // The host now reports that the address was not opened.
    host.urlOpens = false;
    CHpLink link;
    link.resize(200, 20);
    link.SetLink("https://support.example.org/");
    // A press alone is enough, as the label acts on the press and not on the release.
    testing_input::mouse(&link, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(host.texts("url").size(), 1u);
    EXPECT_TRUE(link.visited());
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0x80, 0, 0x80));
}

INSTANTIATE_TEST_SUITE_P(Cases, Link, ::testing::ValuesIn(kLinks), kx::testing_support::CaseName{});

TEST(Link, AnEmptyTextKeepsTheTarget)
{
    CHpLink link;
    link.SetLink("https://support.example.org/");
    // SetLink returns early on empty text, so both the target and the shown text must survive.
    link.SetLink("");
    EXPECT_EQ(link.link(), "https://support.example.org/");
    EXPECT_EQ(link.text(), "https://support.example.org/");
}

} // namespace
} // namespace kx::ui
