/*
 * Tests CVsHumanRecord and the free functions that merge records and describe their period. Most
 * tests build a file byte by byte from a Stored description, load it and compare entries, start
 * and result code; saved results are checked by loading them into a second object. Damage is made
 * by altering a field of Stored or by cutting bytes off the finished image. The fixture gives each
 * test a folder and a fixed clock, which supplies the start wherever none was read.
 */
#include "ruletools/VsHumanRecord.h"

#include "platform/ByteIO.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "tests/records/TestSupport.h"

namespace fs = std::filesystem;

namespace
{
// Also the start expected of a record whose file gave none.
const RecordTime kNow{2002, 3, 5, 12, 0, 0};

// The clock of the record functions, fixed for one test.
class FixedClock
{
public:
    explicit FixedClock(const RecordTime& now)
    {
        // The time is copied into the lambda, since the reference may no longer be valid when the
        // clock is next read.
        SetRecordClock([now] { return now; });
    }
    ~FixedClock() { SetRecordClock({}); }
    // A copy's destructor would clear the clock while the first object still relied on it.
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// Describes a file, valid or not. Image reads values by the index of names, so whoever adds a name
// must add a value too.
struct Stored
{
    // The zero byte is appended separately because a string built from a literal ends at its first
    // zero. The header is thus 13 characters and a zero, 14 bytes.
    std::string header = std::string("TV5LRECVER000") + '\0';
    RecordTime start{2002, 1, 1, 8, 30, 0};
    std::optional<int32_t> count; // the number of entries unless given
    // The length is stored beside the text instead of being taken from it, so that a test can
    // write a length that is wrong.
    std::vector<std::pair<int32_t, std::string>> names;
    std::vector<int32_t> values;
};

// The order is header (14 bytes), start (six numbers, 24 bytes), count (4 bytes), then length,
// name and value for each entry. TwoNames gives 42 + 13 for Alice + 11 for Bob = 66 bytes.
std::vector<uint8_t> Image(const Stored& s)
{
    std::vector<uint8_t> bytes;
    platform::CByteWriter out(bytes);
    out.Bytes(s.header.data(), s.header.size());
    for (const int32_t v :
         {s.start.year, s.start.month, s.start.day, s.start.hour, s.start.minute, s.start.second})
        out.I32(v);
    // A count that is given replaces the true one, but the loop below still writes each entry.
    out.I32(s.count.value_or(static_cast<int32_t>(s.names.size())));
    for (std::size_t i = 0; i < s.names.size(); ++i)
    {
        out.I32(s.names[i].first);
        out.Bytes(s.names[i].second.data(), s.names[i].second.size());
        out.I32(s.values[i]);
    }
    return bytes;
}

Stored TwoNames()
{
    Stored s;
    s.names = {{5, "Alice"}, {3, "Bob"}};
    s.values = {120, -40};
    return s;
}

// Drops the last n bytes of its own copy. n must not exceed the size, or the unsigned subtraction
// wraps round to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t n)
{
    bytes.resize(bytes.size() - n);
    return bytes;
}

class VsHumanRecordFiles : public ::testing::Test
{
protected:
    fs::path RecordPath() const { return m_dir.Path() / "TVLREC.DAT"; }
    fs::path Other(const char* name) const { return m_dir.Path() / name; }

    testsupport::TempFolder m_dir;
    // As a member it fixes the clock before the test body runs and clears it when the fixture is
    // destroyed, even if the test ends early.
    FixedClock m_clock{kNow};
};
} // namespace

TEST_F(VsHumanRecordFiles, DamagedFilesReadAsResult4KeepingWhatCameBefore)
{
    struct Case
    {
        const char* why;
        std::vector<uint8_t> bytes;
        int result;
        std::vector<VsHumanEntry> entries;
        bool startRead;
    };
    Stored badHeader = TwoNames();
    // Only one byte of the header differs, and it is enough for the file to be refused.
    badHeader.header[4] = 'X';
    Stored noZero = TwoNames();
    noZero.header[13] = '1';
    Stored long260 = TwoNames();
    long260.names[1] = {260, std::string(260, 'x')};
    Stored negative = TwoNames();
    negative.names[1] = {-1, ""};
    Stored none = TwoNames();
    none.count = 0;
    Stored minus = TwoNames();
    minus.count = -5;
    Stored twice = TwoNames();
    // No count is set, so Image writes 3 and the repeated name is within what is read.
    twice.names.push_back({5, "Alice"});
    twice.values.push_back(30);
    Stored caseDiffers = TwoNames();
    caseDiffers.names.push_back({5, "alice"});
    caseDiffers.values.push_back(30);
    Stored longest = TwoNames();
    longest.names[1] = {259, std::string(259, 'y')};
    const std::vector<VsHumanEntry> both{{"Alice", 120}, {"Bob", -40}};
    const std::vector<VsHumanEntry> first{{"Alice", 120}};

    // The cuts follow from the 66 bytes. Leaving 10 ends inside the header, 20 inside the start
    // and 40 two bytes into the count. Cutting 1 leaves three bytes of Bob's value, and cutting 6
    // leaves one letter of his name. An entry is kept only if it was read whole, so Alice survives
    // the last two. A name may have 259 bytes but not 260.
    const Case cases[] = {
        {"a whole file", Image(TwoNames()), 0, both, true},
        {"a header byte differs", Image(badHeader), 4, {}, false},
        {"the header lacks its zero byte", Image(noZero), 4, {}, false},
        {"the header is short", Cut(Image(TwoNames()), Image(TwoNames()).size() - 10), 4, {}, false},
        {"the period start is short", Cut(Image(TwoNames()), Image(TwoNames()).size() - 20), 4, {}, false},
        {"the count is short", Cut(Image(TwoNames()), Image(TwoNames()).size() - 40), 4, {}, true},
        {"the last value is short", Cut(Image(TwoNames()), 1), 4, first, true},
        {"a name is short", Cut(Image(TwoNames()), 6), 4, first, true},
        {"a name length of 260", Image(long260), 4, first, true},
        {"a name length of -1", Image(negative), 4, first, true},
        {"a name length of 259", Image(longest), 0, {{"Alice", 120}, {std::string(259, 'y'), -40}}, true},
        {"count 0", Image(none), 0, {}, true},
        {"a negative count", Image(minus), 0, {}, true},
        {"a name twice is summed", Image(twice), 0, {{"Alice", 150}, {"Bob", -40}}, true},
        {"a name in another case is another name",
         Image(caseDiffers),
         0,
         {{"Alice", 120}, {"Bob", -40}, {"alice", 30}},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        testsupport::WriteBytes(RecordPath(), c.bytes);
        CVsHumanRecord r(RecordPath());
        EXPECT_EQ(r.Load(), c.result);
        EXPECT_EQ(r.GetEntries(), c.entries);
        // The start is taken over only if all six numbers were read; otherwise it remains the time
        // of the clock.
        EXPECT_EQ(r.GetStart(), c.startRead ? TwoNames().start : kNow);
    }
    fs::remove(RecordPath());
    CVsHumanRecord missing(RecordPath());
    // A missing file has a result of its own, distinct from the 4 of a damaged one.
    EXPECT_EQ(missing.Load(), CVsHumanRecord::kMissing);
}

TEST_F(VsHumanRecordFiles, SavedSetsReadBackAndAFailedSaveKeepsTheOldFile)
{
    CVsHumanRecord r(RecordPath());
    r.SetStart({2001, 12, 31, 23, 59, 58});
    r.AddEntry({"東風 太郎", 300});
    r.AddEntry({"Bob", -100});
    // A name already present is not added twice but summed: 300 + 50 = 350, at its first position.
    r.AddEntry({"東風 太郎", 50});
    ASSERT_EQ(r.Save(), CVsHumanRecord::kOk);

    CVsHumanRecord again(RecordPath());
    ASSERT_EQ(again.Load(), CVsHumanRecord::kOk);
    EXPECT_EQ(again.GetEntries(), (std::vector<VsHumanEntry>{{"東風 太郎", 350}, {"Bob", -100}}));
    EXPECT_EQ(again.GetStart(), (RecordTime{2001, 12, 31, 23, 59, 58}));

    // A set whose file is a folder cannot be written: the save fails and
    // leaves no temporary file behind.
    const fs::path blocked = Other("blocked");
    fs::create_directory(blocked);
    CVsHumanRecord cannot(blocked);
    cannot.AddEntry({"x", 1});
    EXPECT_EQ(cannot.Save(), CVsHumanRecord::kWriteFailed);
    EXPECT_TRUE(fs::is_directory(blocked));
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir.Path()))
        ++files;
    // The two are the record saved above and the blocked folder; a temporary file left behind
    // would make three.
    EXPECT_EQ(files, 2);
}

TEST_F(VsHumanRecordFiles, ANameThatIsNoCp932ReadsAsItWillBeWritten)
{
    // The second name has a lead byte without its second byte; the third is
    // what the second becomes once written: both are one name.
    Stored s = TwoNames();
    s.names[1] = {6, "\x82\xd3\x82\x2c\x82\xb8"};
    s.names.push_back({5, "\x82\xd3?\x82\xb8"});
    s.values.push_back(5);
    testsupport::WriteBytes(RecordPath(), Image(s));
    CVsHumanRecord r(RecordPath());
    ASSERT_EQ(r.Load(), CVsHumanRecord::kOk);
    // The broken pair 82 2c reads as a single question mark, so the six-byte name equals the
    // five-byte one and their values are summed: -40 + 5 = -35.
    EXPECT_EQ(r.GetEntries(), (std::vector<VsHumanEntry>{{"Alice", 120}, {"ふ?ず", -35}}));
    ASSERT_EQ(r.Save(), CVsHumanRecord::kOk);
    CVsHumanRecord again(RecordPath());
    ASSERT_EQ(again.Load(), CVsHumanRecord::kOk);
    // Writing the replaced name and reading it again changes nothing more, so the names stay
    // stable from one save to the next.
    EXPECT_EQ(again.GetEntries(), r.GetEntries());
}

TEST_F(VsHumanRecordFiles, SettleStartsANewPeriod)
{
    {
        SCOPED_TRACE("without a file nothing is written");
        CVsHumanRecord r(RecordPath());
        r.AddEntry({"Alice", 5});
        // Settling succeeds although no file is written; the entry held in memory is dropped all
        // the same.
        EXPECT_EQ(r.Settle(), CVsHumanRecord::kOk);
        EXPECT_EQ(r.GetCount(), 0);
        EXPECT_FALSE(fs::exists(RecordPath()));
    }
    {
        SCOPED_TRACE("with a file it is written empty from now");
        testsupport::WriteBytes(RecordPath(), Image(TwoNames()));
        CVsHumanRecord r(RecordPath());
        ASSERT_EQ(r.Load(), CVsHumanRecord::kOk);
        EXPECT_EQ(r.Settle(), CVsHumanRecord::kOk);
        CVsHumanRecord again(RecordPath());
        ASSERT_EQ(again.Load(), CVsHumanRecord::kOk);
        EXPECT_EQ(again.GetCount(), 0);
        EXPECT_EQ(again.GetStart(), kNow);
    }
    {
        SCOPED_TRACE("a failed write reports 5");
        const fs::path blocked = Other("blockedsettle");
        fs::create_directory(blocked);
        CVsHumanRecord r(blocked);
        // The folder makes the path exist, so a write is attempted here, unlike in the first
        // block.
        EXPECT_EQ(r.Settle(), CVsHumanRecord::kWriteFailed);
    }
}

TEST_F(VsHumanRecordFiles, MergeTakesTheEarlierStartAndDeletesTheSourceOnlyOnceSaved)
{
    struct Case
    {
        const char* why;
        RecordTime sourceStart;
        RecordTime expectedStart;
    };
    const RecordTime ownStart{2002, 1, 1, 8, 30, 0};
    // The last row shows that the fields must be compared in order, from year to second: 8:29:59
    // is earlier than 8:30:00 although its seconds are greater.
    const Case cases[] = {
        {"an earlier source start moves the period back", {2001, 6, 1, 0, 0, 0}, {2001, 6, 1, 0, 0, 0}},
        {"a later one leaves it", {2002, 2, 1, 0, 0, 0}, ownStart},
        {"a start earlier only by a second", {2002, 1, 1, 8, 29, 59}, {2002, 1, 1, 8, 29, 59}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Both files are written anew for each case, because the merge changes the first and
        // deletes the second.
        testsupport::WriteBytes(RecordPath(), Image(TwoNames()));
        Stored other;
        other.start = c.sourceStart;
        other.names = {{3, "Bob"}, {5, "Carol"}};
        other.values = {10, 7};
        const fs::path chosen = Other("FROMELSEWHERE.DAT");
        testsupport::WriteBytes(chosen, Image(other));

        CVsHumanRecord own(RecordPath());
        ASSERT_EQ(own.Load(), CVsHumanRecord::kOk);
        // Built on the record's own path, but the check below fills it from the chosen file. It
        // must report Ready before the merge uses source.
        CVsHumanRecord source(RecordPath());
        ASSERT_EQ(CheckVsHumanMergeSource(own, chosen, source), VsHumanMergeCheck::Ready);
        EXPECT_EQ(MergeVsHumanRecords(own, true, "", source, chosen), CVsHumanRecord::kOk);
        EXPECT_FALSE(fs::exists(chosen));

        CVsHumanRecord again(RecordPath());
        ASSERT_EQ(again.Load(), CVsHumanRecord::kOk);
        // Bob has -40 + 10 = -30, Alice is untouched, and Carol comes after the names that were
        // there.
        EXPECT_EQ(again.GetEntries(),
                  (std::vector<VsHumanEntry>{{"Alice", 120}, {"Bob", -30}, {"Carol", 7}}));
        EXPECT_EQ(again.GetStart(), c.expectedStart);
    }
}

TEST_F(VsHumanRecordFiles, MergeRefusesItsOwnFileAndForeignFiles)
{
    testsupport::WriteBytes(RecordPath(), Image(TwoNames()));
    CVsHumanRecord own(RecordPath());
    ASSERT_EQ(own.Load(), CVsHumanRecord::kOk);
    // The folder has to exist for the path through sub and .. to lead to the record file.
    fs::create_directory(Other("sub"));
    fs::create_symlink(RecordPath(), Other("link.DAT"));
    const fs::path notRecord = Other("NOTES.DAT");
    testsupport::WriteBytes(notRecord, {'h', 'e', 'l', 'l', 'o'});

    struct Case
    {
        const char* why;
        fs::path chosen;
        VsHumanMergeCheck check;
    };
    // The first three paths are spelled differently but lead to one file, so comparing the path
    // texts would not be enough. Merging any of them would end with the record itself being
    // deleted.
    const Case cases[] = {
        {"the record file by its own name", RecordPath(), VsHumanMergeCheck::SameFile},
        {"the record file through another spelling", m_dir.Path() / "sub" / ".." / "TVLREC.DAT",
         VsHumanMergeCheck::SameFile},
        {"the record file through a link", Other("link.DAT"), VsHumanMergeCheck::SameFile},
        {"a file that is no record", notRecord, VsHumanMergeCheck::NotRecord},
        {"a missing file", Other("NONE.DAT"), VsHumanMergeCheck::NotRecord},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        CVsHumanRecord source(RecordPath());
        EXPECT_EQ(CheckVsHumanMergeSource(own, c.chosen, source), c.check);
    }
    // A refused file stays where it is; deletion belongs to a completed merge only.
    EXPECT_TRUE(fs::exists(notRecord));
    EXPECT_EQ(Image(TwoNames()).size(), fs::file_size(RecordPath()));
}

TEST_F(VsHumanRecordFiles, AFailedMergeSaveKeepsTheSource)
{
    const fs::path blocked = Other("TVLREC.DIR");
    fs::create_directory(blocked);
    // The target is a folder, so saving must fail. This record is never loaded, and the merge
    // below gets false where the test of successful merges passes true.
    CVsHumanRecord own(blocked);
    const fs::path chosen = Other("FROMELSEWHERE.DAT");
    testsupport::WriteBytes(chosen, Image(TwoNames()));
    CVsHumanRecord source(blocked);
    ASSERT_EQ(CheckVsHumanMergeSource(own, chosen, source), VsHumanMergeCheck::Ready);
    EXPECT_EQ(MergeVsHumanRecords(own, false, "", source, chosen), CVsHumanRecord::kWriteFailed);
    // The source is still the only copy of its entries, as the merged set never reached the disk.
    EXPECT_TRUE(fs::exists(chosen));
}

TEST(VsHumanRecord, PeriodTextComesFromTheStartTheInstallDateOrToday)
{
    struct Case
    {
        const char* why;
        bool loaded;
        std::string installDate;
        std::string text;
    };
    // The loaded start wins even when an installation date is given. That date is used only as 14
    // digits, so 20011105123000 gives 2001年11月05日, while the form with hyphens falls back to
    // today.
    const Case cases[] = {
        {"the loaded period start", true, "19990101000000", "2002年01月01日～2002年03月05日"},
        {"the installation date when the file did not load", false, "20011105123000",
         "2001年11月05日～2002年03月05日"},
        {"today without an installation date", false, "", "2002年03月05日～2002年03月05日"},
        {"today for an installation date of another form", false, "2001-11-05",
         "2002年03月05日～2002年03月05日"},
    };
    // The path is never opened, as this test neither loads nor saves. The start stays set in all
    // cases, so the loaded flag alone decides whether it is used.
    CVsHumanRecord own("unused");
    own.SetStart({2002, 1, 1, 0, 0, 0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Today is passed as an argument, so no fixed clock is needed.
        EXPECT_EQ(VsHumanPeriodText(own, c.loaded, c.installDate, {2002, 3, 5, 10, 0, 0}), c.text);
    }
}
