// Guards: a path's bytes survive every crossing between the programs and Qt (carried as text,
// dropped as a URL) and read as text a person knows.
#include "library/ui/path_text.h"

#include "platform/testing/case_names.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

using kx::testing_support::operator<<;

struct BytesCase
{
    const char *name;
    std::string bytes;
    const char *readable;
};

const BytesCase kPaths[] = {
    {"Utf8", "/data/ダム/堤体.pmxl", "/data/ダム/堤体.pmxl"},
    {"ShiftJis", "/data/\x83\x5f\x83\x80/\x92\xe7\x91\xcc.pmxl",
     "/data/ダム\\(CP932)/堤体.pmxl\\(CP932)"},
    {"LoneFF", "/x/\xff.pmxl", "/x/\\xFF.pmxl"},
    {"MixedInOneName", "/x/ダム\x92\xe7\x91\xcc #1.pmxl", "/x/ダム\\x92\\xE7\\x91\\xCC #1.pmxl"},
    {"SpacesAndPercent", "/x/a b%41.pmxl", "/x/a b%41.pmxl"},
};

class PathCrossing : public ::testing::TestWithParam<BytesCase>
{
};

TEST_P(PathCrossing, TextKeepsTheBytes)
{
    const BytesCase &c = GetParam();
    const QString text = pathText(c.bytes);
    EXPECT_EQ(pathBytes(text), c.bytes);
    // Through Qt's own string handling as well: a copy, a join, a split.
    const QStringList parts = (text + "|x").split('|');
    EXPECT_EQ(pathBytes(parts.front()), c.bytes);
    EXPECT_EQ(readablePathText(c.bytes).toStdString(), c.readable);
}

TEST_P(PathCrossing, DroppedUrlNamesTheFile)
{
    const BytesCase &c = GetParam();
    // A file manager drops the path's bytes percent-encoded, whatever they are.
    const QUrl url =
        QUrl::fromEncoded("file://" + QByteArray::fromStdString(c.bytes).toPercentEncoding("/"));
    ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
    EXPECT_EQ(droppedFilePath(url), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathCrossing, ::testing::ValuesIn(kPaths),
                         kx::testing_support::CaseName{});

TEST(PathCrossing, UrlsThatNameNoLocalFileGiveNothing)
{
    EXPECT_EQ(droppedFilePath(QUrl("https://example.com/a.pmxl")), "");
    EXPECT_EQ(droppedFilePath(QUrl()), "");
    // A URL Qt made from a path (an open dialog's, the clipboard's) gives the same bytes.
    EXPECT_EQ(droppedFilePath(QUrl::fromLocalFile(QString::fromUtf8("/data/ダム.pmxl"))),
              "/data/ダム.pmxl");
}

} // namespace
} // namespace kx::ui
