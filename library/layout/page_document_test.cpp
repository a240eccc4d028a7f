/*
 * Checks the page document byte by byte against images assembled by hand. The helpers at the top
 * build entries and records field by field, without the save code under test, so a change in the
 * stored layout shows up as a mismatch. The tables then cover round trips, pictures that are left
 * out, damaged input and documents without records, and single tests cover the old form, skipped
 * kinds and placement on a taller page. Many images share one frame: start mark, page count,
 * entries, end of page, end mark.
 */
#include "library/layout/page_document.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::layout {
namespace {

using kx::testing_support::operator<<;

Bytes ints(std::initializer_list<std::int32_t> values)
{
    ByteWriter w;
    for (auto v : values)
        w.i32(v);
    return w.take();
}

// Joins parts in the order given, which is the order they have in the document.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// 18 bytes: four 32-bit values and the flags. The order is top, left, bottom, right, unlike the
// 16-bit rectangle in pictureRecord.
Bytes baseRecord(LayoutRect r, std::uint16_t flags)
{
    ByteWriter w;
    w.i32(r.top);
    w.i32(r.left);
    w.i32(r.bottom);
    w.i32(r.right);
    w.u16(flags);
    return w.take();
}

// Takes the length from the record, so an entry built here agrees with its contents; images with a
// wrong length write the numbers themselves.
Bytes entry(std::int32_t tag, const Bytes &record)
{
    return concat({ints({tag, std::int32_t(record.size())}), record});
}

// A text record: base record, colour, font, length, CP932 text.
Bytes textRecord(LayoutRect r, const std::string &cp932)
{
    ByteWriter w(baseRecord(r, objflag::Frame));
    // Moves to the end of the base record, so that the text fields follow it and do not overwrite
    // it.
    w.seek(w.data().size());
    w.u32(0x00FF0000);
    const auto font = defaultTextFont().toBytes();
    w.bytes(font.data(), font.size());
    // Counts CP932 bytes, not characters: three Japanese characters give 6.
    w.i32(std::int32_t(cp932.size()));
    w.bytes(cp932.data(), cp932.size());
    return w.take();
}

// A model picture: window, 16-bit rectangle, view, then the base record and the picture section.
// Without picture bytes it is 84 bytes long.
Bytes pictureRecord(int index, LayoutRect r, std::uint16_t kind, const Bytes &picture)
{
    ByteWriter w;
    w.i32(index);
    w.i16(std::int16_t(r.left));
    w.i16(std::int16_t(r.top));
    w.i16(std::int16_t(r.right));
    w.i16(std::int16_t(r.bottom));
    // The second value, 60, is the vertical origin and the third, 933, the height; the taller-page
    // test calculates with both.
    for (std::int32_t v : {40, 60, 933, 653})
        w.i32(v);
    w.f32(2.5f);
    for (float g : {0.0f, 0.0f, 10.0f, 10.0f, 1.0f, 1.0f})
        w.f32(g);
    w.i32(0);
    // Carries the rectangle a second time, now as 32-bit values, and the flag that announces the
    // kind and picture size after it.
    const Bytes base = baseRecord(r, objflag::PictureRecord);
    w.bytes(base.data(), base.size());
    w.u16(kind);
    w.u32(std::uint32_t(picture.size()));
    w.bytes(picture.data(), picture.size());
    return w.take();
}

// Four different values, so that exchanged sides show up in a comparison.
const LayoutRect kRect{10, 20, 110, 70};
const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea"; // 日本語 in CP932
// Includes a zero and a 0xFF byte, so cutting at a terminator or converting as text would change
// it.
const Bytes kOpaqueFrame = {'E', 'M', 'F', 0, 1, 2, 3, 0xFF};

// A document image and the kind numbers expected on each of its pages. Printer and paper entries
// are no objects and add no number.
struct ImageCase
{
    const char *name;
    Bytes image;
    // What the document holds once read.
    std::vector<std::vector<std::int32_t>> kinds; // per page
};

// These images must be in the form the writer produces, with header and with printer entries in
// tag order after the first page's objects; otherwise equal bytes could not come back.
const ImageCase kImages[] = {
    {"empty_page", ints({kStartMark, 1, kEndOfPage, kEndMark}), {{}}},
    {"text_object",
     concat({ints({kStartMark, 1}), entry(kindnum::Text, textRecord(kRect, kJapanese)),
             ints({kEndOfPage, kEndMark})}),
     {{kindnum::Text}}},
    {"live_picture",
     concat({ints({kStartMark, 1}), entry(203, pictureRecord(3, kRect, PictureObject::Kind, {})),
             ints({kEndOfPage, kEndMark})}),
     {{203}}},
    {"frozen_picture_kept_verbatim",
     concat({ints({kStartMark, 2, kEndOfPage}),
             entry(200, pictureRecord(0, kRect, kindbit::Picture, kOpaqueFrame)),
             ints({kEndOfPage, kEndMark})}),
     {{}, {200}}},
    {"printer_blocks_and_paper",
     concat({ints({kStartMark, 1}), entry(kPrinterNamesTag, Bytes{1, 2, 3}),
             entry(kPrinterModeTag, Bytes(20, 7)), entry(kPaperTag, ints({2970, 4200, 1})),
             ints({kEndOfPage, kEndMark})}),
     {{}}},
    {"printer_with_its_settings",
     concat({ints({kStartMark, 1}), entry(kPaperTag, ints({2100, 2970, 0})),
             entry(kPrinterTag, concat({ints({4}), Bytes{'B', 'e', 't', 'a'}, ints({2, 1, 0})})),
             ints({kEndOfPage, kEndMark})}),
     {{}}},
    {"embedded_item_keeps_its_index",
     concat({ints({kStartMark, 1}), entry(kindnum::Ole, concat({baseRecord(kRect, 0), ints({4})})),
             ints({kEndOfPage, kEndMark})}),
     {{kindnum::Ole}}},
};

class PageImage : public ::testing::TestWithParam<ImageCase>
{
};

TEST_P(PageImage, ReadsAndWritesTheSameBytes)
{
    const ImageCase &c = GetParam();
    PageSet set;
    const PageReadResult r = readPageDocument(c.image, set);
    ASSERT_FALSE(r.damaged) << r.detail;
    // An assertion, because the loop below indexes set.pages with the expected page number.
    ASSERT_EQ(set.pages.size(), c.kinds.size());
    for (std::size_t p = 0; p < c.kinds.size(); ++p) {
        std::vector<std::int32_t> kinds;
        for (const auto &o : set.pages[p])
            kinds.push_back(o->kindNumber());
        EXPECT_EQ(kinds, c.kinds[p]) << "page " << p + 1;
    }
    // Covers what the kinds cannot show, such as picture bytes, printer blocks and the index of an
    // embedded item.
    EXPECT_EQ(writePageDocument(set), c.image);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageImage, ::testing::ValuesIn(kImages),
                         kx::testing_support::CaseName{});

TEST(PageDocument, ObjectsComeBackWithTheirContents)
{
    PageSet set;
    const Bytes image =
        concat({ints({kStartMark, 1}), entry(kindnum::Text, textRecord(kRect, kJapanese)),
                entry(201, pictureRecord(1, kRect, kindbit::Picture, kOpaqueFrame)),
                ints({kEndOfPage, kEndMark})});
    ASSERT_FALSE(readPageDocument(image, set).damaged);
    // A cast to a reference throws on the wrong class, so the test fails here and does not read a
    // wrong object.
    const auto &text = dynamic_cast<const TextObject &>(*set.pages[0][0]);
    EXPECT_EQ(text.text, "日本語");
    EXPECT_EQ(text.rect, kRect);
    EXPECT_EQ(text.colour, 0x00FF0000u);
    EXPECT_EQ(text.flags, objflag::Frame);
    const auto &picture = dynamic_cast<const PictureObject &>(*set.pages[0][1]);
    EXPECT_EQ(picture.windowIndex, 1);
    EXPECT_EQ(picture.kind(), kindbit::Picture);
    EXPECT_EQ(picture.picture(), kOpaqueFrame);
    // Stored picture bytes make the picture a frozen one, which cannot be frozen again.
    EXPECT_FALSE(picture.canFreeze());
    EXPECT_EQ(picture.view.base.scale, 2.5f);
}

TEST(PageDocument, PrinterComesBackWithItsSettings)
{
    PageSet set;
    // The name takes 8 bytes in UTF-8 because ü needs two; the stored length must count bytes for
    // it to come back whole.
    set.printer = PrinterChoice{"Büro 2F", 3, 2, 0};
    PageSet read;
    ASSERT_FALSE(readPageDocument(writePageDocument(set), read).damaged);
    EXPECT_EQ(read.printer, set.printer);
    // A PDF file in place of a printer has no name.
    set.printer = PrinterChoice{};
    ASSERT_FALSE(readPageDocument(writePageDocument(set), read).damaged);
    // An optional without a value would not equal this, so the empty name has to come back as a
    // choice, not as none.
    EXPECT_EQ(read.printer, PrinterChoice{});
    // A name running past its record damages the document.
    const Bytes bad = concat({ints({kStartMark, 1}),
                              entry(kPrinterTag, concat({ints({40}), Bytes{'B'}, ints({1, 0, 1})})),
                              ints({kEndOfPage, kEndMark})});
    // The record claims 40 name bytes, but 13 follow the length: one letter and three 32-bit
    // values.
    EXPECT_TRUE(readPageDocument(bad, read).damaged);
}

TEST(PageDocument, OldFormIsOnePageAndIsWrittenWithHeader)
{
    // One entry and an end-of-page mark, with neither header nor end mark.
    const Bytes old = concat({entry(kindnum::Text, textRecord(kRect, "ab")), ints({kEndOfPage})});
    PageSet set;
    const PageReadResult r = readPageDocument(old, set);
    ASSERT_FALSE(r.damaged) << r.detail;
    EXPECT_TRUE(r.oldForm);
    ASSERT_EQ(set.pages.size(), 1u);
    ASSERT_EQ(set.pages[0].size(), 1u);
    EXPECT_FALSE(set.printerNames.has_value());
    // Writing adds the header and the end mark; the entry itself stays the same.
    EXPECT_EQ(writePageDocument(set),
              concat({ints({kStartMark, 1}), entry(kindnum::Text, textRecord(kRect, "ab")),
                      ints({kEndOfPage, kEndMark})}));
}

TEST(PageDocument, StoredKindGivesNoObjectCapabilitiesOfAnotherClass)
{
    // A text record that claims a picture section with the "not saved" kind: the section is
    // read past, the text box stays a text box and is saved again.
    ByteWriter w(baseRecord(kRect, objflag::PictureRecord | objflag::Frame));
    w.seek(w.data().size());
    // The claimed section: a kind, a size of 2 and two picture bytes, placed between the base
    // record and the text fields.
    w.u16(kindbit::NotSaved);
    w.u32(2);
    w.u16(0xABCD);
    const Bytes rest = textRecord(kRect, "ab");
    // Skips the 18 bytes of this record's own base record, since w already starts with one.
    w.bytes(rest.data() + 18, rest.size() - 18);
    PageSet set;
    ASSERT_FALSE(readPageDocument(concat({ints({kStartMark, 1}), entry(kindnum::Text, w.data()),
                                          ints({kEndOfPage, kEndMark})}),
                                  set)
                     .damaged);
    ASSERT_EQ(set.pages[0].size(), 1u);
    EXPECT_EQ(set.pages[0][0]->kind(), TextObject::Kind);
    EXPECT_FALSE(set.pages[0][0]->hasPicture());
    // The expected bytes are those of a plain text box: the section and the flag announcing it are
    // gone.
    EXPECT_EQ(writePageDocument(set),
              concat({ints({kStartMark, 1}), entry(kindnum::Text, textRecord(kRect, "ab")),
                      ints({kEndOfPage, kEndMark})}));
}

TEST(PageDocument, UnlistedKindsAreSkippedByTheirLength)
{
    // Tag 77 is below the 1000 limit, so it counts as a record of an unlisted kind and not as a
    // document without records. Its 13 bytes must be stepped over exactly for the text to be
    // found.
    const Bytes image =
        concat({ints({kStartMark, 1}), entry(77, Bytes(13, 0xEE)),
                entry(kindnum::Text, textRecord(kRect, "x")), ints({kEndOfPage, kEndMark})});
    PageSet set;
    ASSERT_FALSE(readPageDocument(image, set).damaged);
    ASSERT_EQ(set.pages[0].size(), 1u);
    EXPECT_EQ(set.pages[0][0]->kindNumber(), kindnum::Text);
}

TEST(PageDocument, NotSavedObjectsAreLeftOut)
{
    // Reports the text kind number, so the NotSaved bit is the one reason for leaving it out.
    class Scratch : public PageObject
    {
    public:
        Scratch() : PageObject(kindbit::NotSaved) {}
        std::int32_t kindNumber() const override { return kindnum::Text; }
        std::unique_ptr<PageObject> clone() const override
        {
            return std::make_unique<Scratch>(*this);
        }
    };
    PageSet set;
    set.pages[0].push_back(std::make_unique<Scratch>());
    set.pages.emplace_back();
    // Both pages keep their end mark, though the first one's only object is not written.
    EXPECT_EQ(writePageDocument(set), ints({kStartMark, 2, kEndOfPage, kEndOfPage, kEndMark}));
}

TEST(PageDocument, PicturesKeepTheirDistanceToTheTopOnATallerPage)
{
    const Bytes image =
        concat({ints({kStartMark, 1}), entry(200, pictureRecord(0, kRect, PictureObject::Kind, {})),
                ints({kEndOfPage, kEndMark})});
    PageSet set;
    // The page is 1033 high against 933 stored, so the vertical origin moves down by the
    // difference of 100, from 60 to 160.
    ASSERT_FALSE(readPageDocument(image, set, {700, 1033}).damaged);
    const auto &p = dynamic_cast<const PictureObject &>(*set.pages[0][0]);
    EXPECT_EQ(p.view.base.originY, 60 + 100); // stored height 933
    EXPECT_EQ(p.view.base.height, 1033);
    EXPECT_EQ(p.view.base.width, 700);
}

// A result-window picture: base record first, then the 16-bit window, the view, the legend.
Bytes resultPictureRecord(std::int16_t index, std::int32_t legend)
{
    ByteWriter w(baseRecord(kRect, objflag::PictureRecord));
    w.seek(w.data().size());
    w.u16(PictureObject::Kind);
    w.u32(0);
    w.i16(index);
    for (std::int32_t v : {40, 60, 933, 653})
        w.i32(v);
    // A legend is written with scale 0 and must still be read, while a live picture with that
    // scale is left out.
    w.f32(legend ? 0.0f : 1.5f);
    for (float g : {0.0f, 0.0f, 10.0f, 10.0f, 1.0f, 1.0f})
        w.f32(g);
    w.i32(0);
    w.i32(legend);
    return w.take();
}

TEST(PageDocument, ResultPicturesAreAllStoredUnderOneCode)
{
    const Bytes image =
        concat({ints({kStartMark, 1}), entry(300, resultPictureRecord(2, 0)),
                entry(300, resultPictureRecord(7, 1)), ints({kEndOfPage, kEndMark})});
    PageSet set;
    // No printable size is given, so the views stay as stored and the image can be compared byte
    // for byte at the end.
    const PageReadResult r = readPageDocument(image, set, {}, PictureForm::Result);
    ASSERT_FALSE(r.damaged) << r.detail;
    ASSERT_EQ(set.pages[0].size(), 2u);
    const auto &contour = dynamic_cast<const PictureObject &>(*set.pages[0][0]);
    EXPECT_EQ(contour.windowIndex, 2);
    EXPECT_FALSE(contour.legend);
    EXPECT_EQ(contour.rect, kRect);
    const auto &legend = dynamic_cast<const PictureObject &>(*set.pages[0][1]);
    EXPECT_EQ(legend.windowIndex, 7);
    EXPECT_TRUE(legend.legend); // a legend has no view of its own
    EXPECT_EQ(writePageDocument(set), image);

    // The other program's pictures are records of no listed kind.
    PageSet asModel;
    // In the model form code 300 is skipped by its length; the document is not damaged, just
    // without objects.
    ASSERT_FALSE(readPageDocument(image, asModel).damaged);
    EXPECT_TRUE(asModel.pages[0].empty());
}

// A picture of a window the program does not have, or a live one whose view has no scale,
// cannot be drawn: it is left out, and the page keeps everything else.
struct UndrawableCase
{
    const char *name;
    // The entry's code: 200 and up for model pictures, 300 for each result picture.
    std::int32_t tag;
    Bytes record;
    // Has to match the record's layout, since the same document gives different objects under the
    // other form.
    PictureForm form;
};

// Overwrites the four bytes at `at` and keeps the record's length, so the scale is all that
// differs from a drawable picture.
Bytes withScale(Bytes record, std::size_t at, float scale)
{
    ByteWriter w(std::move(record));
    w.seek(at);
    w.f32(scale);
    return w.take();
}

// Offsets of the scale: after the window, the 16-bit rectangle and four view words; after the
// base record, the kind, the picture size, the window and four view words.
constexpr std::size_t kModelScaleAt = 4 + 8 + 16, kResultScaleAt = 18 + 2 + 4 + 2 + 16;

// Result window 7 is accepted in the test above, so 8 is the first index past the end. The scales
// cover zero and a negative value.
const UndrawableCase kUndrawable[] = {
    {"model_window_beyond_the_last", 205, pictureRecord(9, kRect, PictureObject::Kind, {}),
     PictureForm::Model},
    {"model_window_negative", 200, pictureRecord(-1, kRect, PictureObject::Kind, {}),
     PictureForm::Model},
    {"model_live_picture_without_scale", 202,
     withScale(pictureRecord(2, kRect, PictureObject::Kind, {}), kModelScaleAt, 0.0f),
     PictureForm::Model},
    {"result_window_beyond_the_last", 300, resultPictureRecord(8, 0), PictureForm::Result},
    {"result_window_negative", 300, resultPictureRecord(-3, 0), PictureForm::Result},
    {"result_live_picture_without_scale", 300,
     withScale(resultPictureRecord(1, 0), kResultScaleAt, 0.0f), PictureForm::Result},
    {"result_live_picture_with_negative_scale", 300,
     withScale(resultPictureRecord(4, 0), kResultScaleAt, -2.0f), PictureForm::Result},
};

class UndrawablePicture : public ::testing::TestWithParam<UndrawableCase>
{
};

TEST_P(UndrawablePicture, IsLeftOutAndThePageKeepsTheRest)
{
    const UndrawableCase &c = GetParam();
    // The picture stands between two texts, with a third on the next page: if skipping it lost the
    // reader's place, "b" or "c" would be missing.
    const Bytes image = concat(
        {ints({kStartMark, 2}), entry(kindnum::Text, textRecord(kRect, "a")),
         entry(c.tag, c.record), entry(kindnum::Text, textRecord(kRect, "b")), ints({kEndOfPage}),
         entry(kindnum::Text, textRecord(kRect, "c")), ints({kEndOfPage, kEndMark})});
    PageSet set;
    const PageReadResult r = readPageDocument(image, set, {}, c.form);
    ASSERT_FALSE(r.damaged) << r.detail;
    ASSERT_EQ(set.pages.size(), 2u);
    ASSERT_EQ(set.pages[0].size(), 2u);
    EXPECT_EQ(dynamic_cast<const TextObject &>(*set.pages[0][0]).text, "a");
    EXPECT_EQ(dynamic_cast<const TextObject &>(*set.pages[0][1]).text, "b");
    ASSERT_EQ(set.pages[1].size(), 1u);
    // Pasted from the clipboard it gives nothing either.
    EXPECT_EQ(readObjectEntry(entry(c.tag, c.record), {}, c.form), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndrawablePicture, ::testing::ValuesIn(kUndrawable),
                         kx::testing_support::CaseName{});

// An image that must be refused as a whole; the name is shown as the case name.
struct DamagedCase
{
    const char *name;
    Bytes image;
};

// An 86-byte text record that ends with its length field, so a positive `n` claims bytes that are
// not there.
Bytes textWithLength(std::int32_t n)
{
    ByteWriter w(baseRecord(kRect, 0));
    w.seek(w.data().size());
    w.u32(0);
    w.zeros(60);
    w.i32(n);
    return w.take();
}

// Covers a document that stops early, counts out of range, lengths beyond the data and marks that
// don't fit the count. In page_count_huge the 8 bytes left allow at most 100 pages.
const DamagedCase kDamaged[] = {
    {"truncated_after_header", ints({kStartMark, 1})},
    {"truncated_in_a_record", concat({ints({kStartMark, 1, kindnum::Text, 90}), Bytes(10, 0)})},
    {"page_count_zero", ints({kStartMark, 0, kEndMark})},
    {"page_count_negative", ints({kStartMark, -5, kEndOfPage, kEndMark})},
    {"page_count_huge", ints({kStartMark, 0x7FFFFFFF, kEndOfPage, kEndMark})},
    {"entry_length_huge", ints({kStartMark, 1, kindnum::Text, 0x7FFFFFF0, kEndOfPage})},
    {"entry_length_negative", ints({kStartMark, 1, kindnum::Text, -4, kEndOfPage})},
    {"more_pages_than_counted", ints({kStartMark, 1, kEndOfPage, kEndOfPage, kEndMark})},
    {"no_end_mark", ints({kStartMark, 2, kEndOfPage, kEndOfPage})},
    {"text_length_beyond_record",
     concat({ints({kStartMark, 1}), entry(kindnum::Text, textWithLength(1000)),
             ints({kEndOfPage, kEndMark})})},
    {"text_length_negative",
     concat({ints({kStartMark, 1}), entry(kindnum::Text, textWithLength(-1)),
             ints({kEndOfPage, kEndMark})})},
    {"picture_bytes_beyond_record",
     [] {
         Bytes rec = pictureRecord(0, kRect, kindbit::Picture, {});
         // Cuts off the picture size, the record's last field, so that a size far beyond the
         // record can take its place.
         rec.resize(rec.size() - 4);
         ByteWriter w(rec);
         w.seek(rec.size());
         w.u32(0xFFFFFFF0u);
         return concat({ints({kStartMark, 1}), entry(200, w.data()), ints({kEndOfPage, kEndMark})});
     }()},
};

class DamagedPage : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedPage, OpensAsOneEmptyPage)
{
    PageSet set;
    // Starts with two pages, so finding one afterwards shows that the old contents were replaced.
    set.pages.emplace_back(); // what was there before goes
    const PageReadResult r = readPageDocument(GetParam().image, set);
    EXPECT_TRUE(r.damaged);
    // The reason comes from the caught FormatError and must reach the caller for the log.
    EXPECT_FALSE(r.detail.empty());
    ASSERT_EQ(set.pages.size(), 1u);
    EXPECT_TRUE(set.pages[0].empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPage, ::testing::ValuesIn(kDamaged),
                         kx::testing_support::CaseName{});

// A first tag above every record's kind means the document holds no records: its pages are
// there, as many as its header counts, and empty; nothing is damaged.
struct NoRecordsCase
{
    const char *name;
    Bytes image;
    std::size_t pages;
};

// Builds a complete document of `n` empty pages, which is read mark by mark to its end.
Bytes manyEmptyPages(std::int32_t n)
{
    Bytes b = ints({kStartMark, n});
    for (std::int32_t i = 0; i < n; ++i)
        b = concat({b, ints({kEndOfPage})});
    return concat({b, ints({kEndMark})});
}

// In the first two rows reading stops at the tag: 5000 is above 1000, and -7 becomes 4294967289 as
// an unsigned number. The old form has no count, so the default single page remains. The 150 pages
// go past kMaxPages, which the marks present in the data allow.
const NoRecordsCase kNoRecords[] = {
    {"tag_above_1000", ints({kStartMark, 3, 5000, 0, kEndOfPage, kEndMark}), 3},
    {"negative_tag", ints({kStartMark, 2, -7}), 2},
    {"old_form", ints({5000, 12, kEndOfPage}), 1},
    {"more_than_the_spin_shows", manyEmptyPages(150), 150},
};

class NoRecords : public ::testing::TestWithParam<NoRecordsCase>
{
};

TEST_P(NoRecords, KeepsThePagesOfTheHeaderEmpty)
{
    PageSet set;
    const PageReadResult r = readPageDocument(GetParam().image, set);
    EXPECT_FALSE(r.damaged) << r.detail;
    ASSERT_EQ(set.pages.size(), GetParam().pages);
    for (const Page &p : set.pages)
        EXPECT_TRUE(p.empty());
    // Stopping at the first tag must leave the other parts of the set at their defaults.
    EXPECT_FALSE(set.paper);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoRecords, ::testing::ValuesIn(kNoRecords),
                         kx::testing_support::CaseName{});

TEST(PageDocument, FaceNameWithoutTerminatorIsCutInsideItsField)
{
    ByteWriter w(baseRecord(kRect, 0));
    w.seek(w.data().size());
    w.u32(0);
    // Fills the whole font block with letters, so the face name at its end has no terminator.
    Bytes font(60, 'A');
    w.bytes(font.data(), font.size());
    w.i32(1);
    w.u8('z');
    const Bytes image = concat(
        {ints({kStartMark, 1}), entry(kindnum::Text, w.data()), ints({kEndOfPage, kEndMark})});
    PageSet set;
    ASSERT_FALSE(readPageDocument(image, set).damaged);
    const auto &text = dynamic_cast<const TextObject &>(*set.pages[0][0]);
    // 31 letters remain of the 32-byte face name field, because its last byte has to become the
    // terminator.
    EXPECT_EQ(text.font.faceNameUtf8(), std::string(31, 'A'));
    // The text after the font is still found, so cutting the name did not shift the fields that
    // follow.
    EXPECT_EQ(text.text, "z");
}

} // namespace
} // namespace kx::layout
