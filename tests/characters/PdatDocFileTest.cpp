/*
 * Exercises character records from byte image to disk: the layout StoreImage writes and LoadImage
 * accepts, then opening, converting, saving and naming files in test folders. FileSpec supplies
 * both sides of the layout checks, since Build writes the bytes by hand and Doc builds the record
 * those bytes describe. Later tests go on to sets of seats that are replaced together, and to the
 * journal from which a start finishes or undoes such a set. RecordingMessages catches the messages
 * shown and supplies the answer to a question, so it is created before the calls it observes.
 */
#include "characters/CharMessages.h"
#include "characters/PdatDoc.h"
#include "characters/Scrambler.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <sys/stat.h>
#include <vector>

#include "tests/characters/CharTestSupport.h"

namespace fs = std::filesystem;
using chartest::Bytes;
using chartest::RecordingMessages;

namespace
{
// Every field of a character file, as the file holds it.
struct FileSpec
{
    std::string magic = CPdatDoc::kMagic;
    int32_t remote = 0;
    std::string name = "\x8d\xf7"; // 桜 in CP932
    std::string face = "SAK01";
    std::string voice = "SAKU";
    std::string profile = "hello";
    int32_t sex = 1;
    int32_t age = 20;
    int32_t rating = 1100;
    std::string password; // the stored (scrambled) bytes
    int32_t noSort = 1;
    uint32_t tutorial = 0xFFFFFFFF;
    uint16_t tutorial2 = 0xFFFC;
    std::vector<int32_t> reading = {1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    std::vector<int32_t> conditions;
    std::vector<int32_t> policies;
    std::vector<int32_t> recent;
    std::vector<int32_t> counters;
    std::vector<int32_t> yakuWins;
    int32_t shadow = 1;
    int32_t pictureType = 2;
    int32_t thinkKind = 1;

    // Fills the blocks with values that tell a misplaced element from the right one: condition i
    // of set n is n * 100 + i, so set 2, entry 5 is 205 at flat index 2 * 13 + 5 = 31.
    FileSpec()
    {
        for (int n = 0; n < 4; ++n)
        {
            for (int i = 0; i < 13; ++i)
                conditions.push_back(n * 100 + i);
        }
        for (int n = 0; n < 5; ++n)
        {
            for (int i = 0; i < 46; ++i)
            {
                // Aim and the wariness order must stay valid indices.
                const bool index = i == 0 || (i >= 7 && i <= 11);
                // Aim cycles through 0 to 2, and positions 7 to 11 hold a rotation of 0 to 4, for
                // n = 1 the values 1, 2, 3, 4, 0. The rest are n * 1000 - i, which also brings in
                // negative numbers: n = 0, i = 3 gives -3.
                policies.push_back(index ? (i == 0 ? n % 3 : (i - 7 + n) % 5) : n * 1000 - i);
            }
        }
        for (int i = 0; i < 13; ++i)
            recent.push_back(i * 10 - 60);
        for (int i = 0; i < 26; ++i)
            counters.push_back(i * 3);
        for (int i = 0; i < 255; ++i)
            yakuWins.push_back(i % 7);
    }

    // Writes the fields in file order, each string with its length before it. The old flag only
    // leaves off the tail; the magic is a separate field, so a caller that wants the older form
    // sets magic to kOldMagic as well.
    std::vector<uint8_t> Build(bool old = false) const
    {
        Bytes b;
        b.Str(magic).I32(remote).Str(name).Str(face).Str(voice).Str(profile);
        b.I32(sex).I32(age).I32(rating).Str(password).I32(noSort);
        b.I32(static_cast<int32_t>(tutorial)).U16(tutorial2);
        for (const auto* block : {&reading, &conditions, &policies, &recent, &counters, &yakuWins})
        {
            for (int32_t v : *block)
                b.I32(v);
        }
        // The current form adds three numbers and 24 statistics records of 2 + 538 + 4 + 64 = 608
        // bytes, 14592 in all.
        if (!old)
        {
            b.I32(shadow).I32(pictureType).I32(thinkKind);
            // Statistics record k: k + 1 hands and the fold-turn sum 20 of a
            // cleared record, at offsets 0 and 540.
            for (int k = 0; k < 24; ++k)
                b.U16(static_cast<uint16_t>(k + 1)).Zeros(538).I32(20).Zeros(64);
        }
        return b.v;
    }

    // The record that the file above holds.
    CPdatDoc Doc() const
    {
        // The name is the literal 桜 here and its CP932 bytes in the name field, so the two must be
        // changed together. The password is not carried over, so the record matches the bytes only
        // while password is empty.
        CPdatDoc doc;
        doc.m_Remote = remote;
        doc.SetCharaName("桜");
        doc.SetFaceName(face);
        doc.SetVoiceName(voice);
        doc.SetProfile(profile);
        doc.SetSex(sex);
        doc.SetAge(age);
        doc.SetRating(rating);
        doc.SetNoSort(noSort);
        doc.m_TutorialFlags = tutorial;
        doc.m_TutorialFlags2 = tutorial2;
        for (int i = 0; i < 13; ++i)
            doc.m_Reading[i] = reading[static_cast<std::size_t>(i)];
        for (int n = 0; n < 4; ++n)
        {
            for (int i = 0; i < 13; ++i)
                doc.m_Conditions[static_cast<std::size_t>(n)][i] =
                    conditions[static_cast<std::size_t>(n * 13 + i)];
        }
        for (int n = 0; n < 5; ++n)
        {
            for (int i = 0; i < 46; ++i)
                doc.m_Policies[static_cast<std::size_t>(n)][i] =
                    policies[static_cast<std::size_t>(n * 46 + i)];
        }
        std::copy(recent.begin(), recent.end(), doc.m_RecentScores.begin());
        std::copy(counters.begin(), counters.end(), doc.m_Counters.begin());
        std::copy(yakuWins.begin(), yakuWins.end(), doc.m_YakuWins.begin());
        doc.m_Shadow = shadow;
        doc.m_PictureType = pictureType;
        doc.m_ThinkKind = thinkKind;
        // Only the hand counts are set; the fold-turn sum of 20 that Build writes has to come from
        // a new record's own start value.
        for (int k = 0; k < 24; ++k)
            doc.GetStatRecord(k)->m_wHands = static_cast<uint16_t>(k + 1);
        return doc;
    }
};

// UserData() ends in a slash, as names are joined to it directly. Write returns the full path, so
// it can stand inside an OpenChara call.
class CharFileTest : public chartest::DataFolderFixture
{
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = UserData() + name;
        testsupport::WriteBytes(path, bytes);
        return path;
    }
};
} // namespace

TEST(PdatDocFile, CurrentFormIsWrittenByteForByte)
{
    const FileSpec spec;
    const CPdatDoc doc = spec.Doc();
    EXPECT_EQ(doc.StoreImage(), spec.Build());
    EXPECT_TRUE(CPdatDoc::IsWholeImage(doc.StoreImage()));
    std::vector<uint8_t> longer = doc.StoreImage();
    longer.push_back(0);
    EXPECT_FALSE(CPdatDoc::IsWholeImage(longer)) << "a byte after the end";
    EXPECT_FALSE(CPdatDoc::IsWholeImage({}));
}

TEST(PdatDocFile, CurrentFormReadsBackEveryField)
{
    const FileSpec spec;
    CPdatDoc doc;
    // The bytes come from the first argument; the path supplies the title, without folder and
    // extension. Loading also marks the record valid, and Doc() does neither, hence the two extra
    // assignments below.
    ASSERT_TRUE(doc.LoadImage(spec.Build(), "/x/SAKURA00.KCC"));
    CPdatDoc expected = spec.Doc();
    expected.m_Valid = 1;
    expected.m_FileTitle = "SAKURA00";
    EXPECT_EQ(doc, expected);
    EXPECT_EQ(doc.IsCurrentVersion(), 1);
}

TEST(PdatDocFile, OlderFormKeepsThinkKindAndStatistics)
{
    FileSpec spec;
    spec.magic = CPdatDoc::kOldMagic;
    CPdatDoc doc;
    // The older form holds neither of these values, so they are set beforehand and must still be
    // there after the load. Shadow and picture type are missing from it too, but get the fixed
    // values 0 and 3 instead.
    doc.m_ThinkKind = 1;
    doc.GetStatRecord(7)->m_wHands = 77;
    ASSERT_TRUE(doc.LoadImage(spec.Build(true), "OLD.KCC"));
    EXPECT_EQ(doc.IsCurrentVersion(), 0);
    EXPECT_EQ(doc.IsValid(), 1);
    EXPECT_EQ(doc.m_Shadow, 0);
    EXPECT_EQ(doc.m_PictureType, 3);
    EXPECT_EQ(doc.m_ThinkKind, 1);
    EXPECT_EQ(doc.GetStatRecord(7)->m_wHands, 77);
    EXPECT_EQ(doc.GetCharaName(), "桜");
    EXPECT_EQ(doc.m_YakuWins[254], 254 % 7);
    EXPECT_EQ(doc.m_Policies, spec.Doc().m_Policies);
}

TEST(PdatDocFile, PasswordIsStoredScrambledAndReadPlain)
{
    CPdatDoc doc;
    doc.SetPassword("Abc123");
    const std::vector<uint8_t> image = doc.StoreImage();
    // magic (21), Remote (4), four empty strings (4), Sex, Age, Rating (12).
    const std::size_t at = 21 + 4 + 4 + 12;
    ASSERT_EQ(image[at], 6);
    std::string stored(image.begin() + at + 1, image.begin() + at + 7);
    EXPECT_NE(stored, "Abc123");
    UnscrambleString(stored);
    EXPECT_EQ(stored, "Abc123");

    CPdatDoc back;
    ASSERT_TRUE(back.LoadImage(image, "P.KUC"));
    EXPECT_EQ(back.GetPassword(), "Abc123");

    CPdatDoc none;
    EXPECT_EQ(none.StoreImage()[at], 0) << "an empty password is the length byte 0";
}

TEST(PdatDocFile, BrokenAndHostileFilesAreRefusedAndLeaveTheRecordAlone)
{
    struct Row
    {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    const FileSpec good;
    const std::vector<uint8_t> image = good.Build();
    // Each row built this way starts from a fresh copy of good with one thing changed, so a
    // refusal can be traced to that change.
    auto with = [&good](auto change)
    {
        FileSpec spec = good;
        change(spec);
        return spec.Build();
    };
    // The size must not exceed the image's, as resize would then append zeros instead of cutting.
    auto cut = [](std::vector<uint8_t> bytes, std::size_t size)
    {
        bytes.resize(size);
        return bytes;
    };
    // magic, Remote, then the name's length prefix replaced.
    auto hostileNameLength = [&image](const std::string& prefixHex)
    {
        // Bytes 0 to 24 are magic and Remote. Bytes 25 to 27, the old length byte and the two
        // bytes of 桜, are dropped for the given prefix, and the rest follows unchanged.
        Bytes b;
        b.v.assign(image.begin(), image.begin() + 25);
        b.Hex(prefixHex);
        b.v.insert(b.v.end(), image.begin() + 28, image.end());
        return b.v;
    };
    std::vector<uint8_t> tooLarge = image;
    tooLarge.resize(CPdatDoc::kMaxFileSize + 1, 0);

    // A prefix ff announces a 16-bit length, lowest byte first: ffe8fd is 0xFDE8 = 65000, though
    // just 17000 bytes follow. ffff in that place announces a 32-bit length, here 0xFFFFFFFF.
    // Cutting at 26 leaves the name's length byte without its two bytes, and cutting at 1000 ends
    // among the policies. Numbers are also tried just past their range, such as aim 3 where 0 to 2
    // are valid.
    const Row rows[] = {
        {"another magic", with([](FileSpec& s) { s.magic = "Tv4CharaDataFile0.00"; })},
        {"magic only", cut(image, 21)},
        {"breaks off inside the name", cut(image, 26)},
        {"breaks off inside the statistics", cut(image, image.size() - 100)},
        {"older form breaks off before the yaku wins",
         cut(with([](FileSpec& s) { s.magic = CPdatDoc::kOldMagic; }), 1000)},
        {"a name of 4 GiB", hostileNameLength("ffffffffffffff")},
        {"a name of 65,000 bytes", hostileNameLength("ffe8fd")},
        {"the unused 0xFFFE prefix", hostileNameLength("fffeff")},
        {"picture type 4", with([](FileSpec& s) { s.pictureType = 4; })},
        {"picture type -1", with([](FileSpec& s) { s.pictureType = -1; })},
        {"picture type used as a large shift", with([](FileSpec& s) { s.pictureType = 40; })},
        {"aim 3 in set 2", with([](FileSpec& s) { s.policies[2 * 46 + 0] = 3; })},
        {"aim -1 in set 0", with([](FileSpec& s) { s.policies[0] = -1; })},
        {"wariness position 5", with([](FileSpec& s) { s.policies[4 * 46 + 9] = 5; })},
        {"face name into the parent folder", with([](FileSpec& s) { s.face = "../x"; })},
        {"face name ..", with([](FileSpec& s) { s.face = ".."; })},
        {"face name with a backslash", with([](FileSpec& s) { s.face = "a\\b"; })},
        {"voice name with a folder", with([](FileSpec& s) { s.voice = "a/b"; })},
        {"voice name absolute", with([](FileSpec& s) { s.voice = "/etc"; })},
        {"larger than any character file", tooLarge},
    };

    const testsupport::TempFolder folder;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.why);
        const std::string path = (folder.Path() / "BAD.KCC").string();
        testsupport::WriteBytes(path, r.bytes);
        for (int report : {0, 1})
        {
            RecordingMessages messages;
            CPdatDoc doc;
            // The default character gives a failed open something to overwrite. The copy is taken
            // after the report flag is set, so the flag cannot count as a difference.
            doc.LoadDefaultChara();
            doc.SetReportBadFormat(report);
            const CPdatDoc before = doc;
            EXPECT_FALSE(CPdatDoc::IsWholeImage(r.bytes));
            // The 1 admits the older form, so the row with the old magic is refused for its
            // missing bytes and not for its age.
            EXPECT_FALSE(doc.OpenChara(path, 1, 0));
            EXPECT_EQ(doc, before);
            if (report)
            {
                ASSERT_EQ(messages.ids.size(), 1u);
                EXPECT_EQ(messages.ids[0], 4739);
                EXPECT_NE(messages.texts[0].find(path), std::string::npos);
            }
            else
            {
                EXPECT_TRUE(messages.ids.empty());
            }
        }
    }
}

TEST_F(CharFileTest, ExtensionDecidesTheKindWhateverItsCase)
{
    const std::vector<uint8_t> image = FileSpec().Build();
    const struct
    {
        const char* name;
        bool opens;
        int user;
    } rows[] = {
        {"A000.KUC", true, 1},  {"B000.kuc", true, 1},   {"C000.Kcc", true, 0},
        {"D000.KCX", false, 0}, {"E000.KUCX", false, 0}, {"FKUC", false, 0},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        RecordingMessages messages;
        CPdatDoc doc;
        // Bad-format messages are switched on, so the silence checked below belongs to the
        // extension check and not to this setting.
        doc.SetReportBadFormat(1);
        EXPECT_EQ(doc.OpenChara(Write(r.name, image), 0, 0), r.opens);
        if (r.opens)
            EXPECT_EQ(doc.IsUserChara(), r.user);
        else
            EXPECT_TRUE(messages.ids.empty()) << "a wrong extension is refused silently";
    }
    CPdatDoc doc;
    EXPECT_FALSE(doc.OpenChara("KUC", 0, 0));
    EXPECT_FALSE(doc.OpenChara("", 0, 0));
}

TEST_F(CharFileTest, ZeroLengthFileOpensWithoutReading)
{
    CPdatDoc doc;
    ASSERT_TRUE(doc.OpenChara(Write("EMPTY000.kuc", {}), 0, 0));
    CPdatDoc fresh;
    // The extension still sets the user flag, and that is the one difference from a new record;
    // IsValid stays 0 because nothing was loaded.
    fresh.SetUserChara(1);
    EXPECT_EQ(doc, fresh);
    EXPECT_EQ(doc.IsValid(), 0);
}

TEST_F(CharFileTest, OlderFormIsSkippedKeptOrConverted)
{
    FileSpec spec;
    spec.magic = CPdatDoc::kOldMagic;
    const std::vector<uint8_t> old = spec.Build(true);
    // All four steps work on this one file. The first three must leave it in the older form, so
    // the converting step comes last.
    const std::string path = Write("OLD00000.KCC", old);

    {
        CPdatDoc doc;
        RecordingMessages messages;
        EXPECT_FALSE(doc.OpenChara(path, 0, 0));
        EXPECT_TRUE(messages.ids.empty());
    }
    {
        CPdatDoc doc;
        EXPECT_TRUE(doc.OpenChara(path, 1, 0));
        EXPECT_EQ(doc.IsCurrentVersion(), 0);
    }
    {
        RecordingMessages messages;
        messages.answer = false;
        CPdatDoc doc;
        // The third argument asks whether to convert, in message 4469 with the character's name in
        // brackets; a no makes the open fail.
        EXPECT_FALSE(doc.OpenChara(path, 0, 1));
        ASSERT_EQ(messages.ids, std::vector<int>{4469});
        EXPECT_NE(messages.texts[0].find("[桜]"), std::string::npos);
        EXPECT_EQ(testsupport::ReadBytes(path), old) << "not converted";
    }
    {
        RecordingMessages messages;
        messages.answer = true;
        CPdatDoc doc;
        EXPECT_TRUE(doc.OpenChara(path, 0, 1));
        EXPECT_EQ(messages.ids, std::vector<int>{4469});
        EXPECT_EQ(doc.IsCurrentVersion(), 1);
        EXPECT_EQ(doc.GetFileTitle(), "OLD00000");
        CPdatDoc converted;
        // Both flags are 0 here, which refused this path in the first step, so opening it proves
        // that the file was rewritten.
        ASSERT_TRUE(converted.OpenChara(path, 0, 0)) << "rewritten in the current form under the same name";
        EXPECT_EQ(converted.GetCharaName(), "桜");
        EXPECT_EQ(converted.m_Shadow, 0);
        EXPECT_EQ(converted.m_PictureType, 3);
        EXPECT_EQ(testsupport::CountFiles(UserData()), 4u) << "UFACE, CFACE, Voice and the one file";
    }
}

TEST_F(CharFileTest, SavingToAReadOnlyFileIsRefused)
{
    RecordingMessages messages;
    const std::vector<uint8_t> before = {1, 2, 3};
    const std::string path = Write("RO000000.KCC", before);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CPdatDoc doc;
    doc.SetCharaName("x");
    EXPECT_FALSE(doc.SaveAs(path));
    EXPECT_EQ(messages.ids, std::vector<int>{4735});
    EXPECT_EQ(testsupport::ReadBytes(path), before);
    // A refused save must not give the record the title of the file it failed to write.
    EXPECT_TRUE(doc.GetFileTitle().empty());
}

namespace
{
// Counts the calls of FailFourthRename during one save; the test sets it to 0 before installing
// the function.
int g_seatRenames = 0;
// The fourth rename of a set of files fails, as on a file the system will
// not let go.
int FailFourthRename(const char* from, const char* to)
{
    // Only call 4 fails. Later calls go through to ::rename, so a rename that puts an earlier file
    // back can succeed.
    if (++g_seatRenames == 4)
    {
        errno = EBUSY;
        return -1;
    }
    return ::rename(from, to);
}
} // namespace

TEST_F(CharFileTest, TheFourSeatsFilesAreSavedAllOrNoneAndAFailureNamesItsFile)
{
    // The plain pointers in docs are what SaveCharaSet takes; seats owns the records, and the
    // unique_ptrs keep their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<CPdatDoc>> seats;
    std::vector<CPdatDoc*> docs;
    for (const char* name : {"seata", "seatb", "seatc", "seatd"})
    {
        seats.push_back(std::make_unique<CPdatDoc>());
        seats.back()->SetCharaName(name);
        ASSERT_TRUE(seats.back()->SaveChara());
        // The save above fixes the title and leaves a file with the old rating. 1777 exists only
        // in memory until the set is saved, so the rating on disk tells whether a file was
        // replaced.
        seats.back()->SetRating(1777);
        docs.push_back(seats.back().get());
    }
    const auto ratings = [&]
    {
        std::vector<int> shown;
        for (const CPdatDoc* seat : docs)
        {
            CPdatDoc back;
            EXPECT_TRUE(back.OpenChara(UserData() + seat->GetFileTitle() + ".KCC", 0, 0));
            shown.push_back(back.GetRating());
        }
        return shown;
    };
    const std::vector<int> before = ratings();
    {
        RecordingMessages messages;
        g_seatRenames = 0;
        platform::CFileSetReplacement::SetRenameForTests(FailFourthRename);
        // An EXPECT rather than an ASSERT, so a failure here still reaches the next line. The
        // rename function is shared state and must be put back before other saves run.
        EXPECT_FALSE(CPdatDoc::SaveCharaSet(docs));
        platform::CFileSetReplacement::SetRenameForTests(nullptr);
        EXPECT_EQ(ratings(), before) << "the three files renamed before are put back";
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_NE(messages.texts[0].find(docs[3]->GetFileTitle() + ".KCC"), std::string::npos)
            << messages.texts[0];
        EXPECT_EQ(messages.texts[0].find(docs[0]->GetFileTitle() + ".KCC"), std::string::npos);
    }
    {
        // A seat's file the user made read-only is named; the others are
        // saved.
        RecordingMessages messages;
        const std::string readOnly = UserData() + docs[1]->GetFileTitle() + ".KCC";
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The call reports false although three seats are written: a read-only file is left out of
        // the set, while a failed rename undoes the whole set.
        EXPECT_FALSE(CPdatDoc::SaveCharaSet(docs));
        ASSERT_EQ(messages.ids, std::vector<int>{4735});
        EXPECT_NE(messages.texts[0].find("ﾌｧｲﾙの書き込みに失敗しました。"), std::string::npos);
        EXPECT_NE(messages.texts[0].find(readOnly), std::string::npos) << messages.texts[0];
        EXPECT_EQ(ratings(), (std::vector<int>{1777, before[1], 1777, 1777}));
    }
}

TEST_F(CharFileTest, AJournalInTheWayOfTheSeatsSaveIsSetAsideBeforeEveryEarlierOne)
{
    std::vector<std::unique_ptr<CPdatDoc>> seats;
    std::vector<CPdatDoc*> docs;
    for (const char* name : {"seata", "seatb"})
    {
        seats.push_back(std::make_unique<CPdatDoc>());
        seats.back()->SetCharaName(name);
        ASSERT_TRUE(seats.back()->SaveChara());
        docs.push_back(seats.back().get());
    }
    const std::string journal = UserData() + platform::kFileSetJournalName;
    // A journal that became a folder during a game: the save moves it aside
    // and saves.
    fs::create_directories(journal);
    {
        RecordingMessages messages;
        EXPECT_TRUE(CPdatDoc::SaveCharaSet(docs));
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_TRUE(fs::is_directory(journal + ".bad"));
        EXPECT_FALSE(fs::exists(journal));
    }
    // With every aside name taken (by full folders), none of them is
    // dropped or replaced to make room: each moves one name on, the new one
    // goes aside before them, and the seats are saved.
    fs::create_directories(journal);
    // The first block left a .bad folder, which gets its child here. The child marks the three
    // older folders, and a rename cannot replace a folder that is not empty.
    for (const char* bad : {".bad", ".1.bad", ".2.bad"})
        fs::create_directories(journal + bad + "/full");
    RecordingMessages messages;
    EXPECT_TRUE(CPdatDoc::SaveCharaSet(docs));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_FALSE(fs::exists(journal));
    // The newcomer takes .bad again, and the marked folders have moved from .bad, .1.bad and
    // .2.bad to .1.bad, .2.bad and .3.bad.
    EXPECT_TRUE(fs::is_directory(journal + ".bad"));
    for (const char* bad : {".1.bad", ".2.bad", ".3.bad"})
        EXPECT_TRUE(fs::is_directory(journal + bad + "/full")) << bad;
}

// A start finishes or undoes a set that a kill cut short only with whole
// files of the same character: a temporary file or a kept copy that is not
// one leaves the character as it was, and a character whose file is gone
// gets its kept copy back, or its new file, only where the journal's line
// says the file is that character's.
TEST_F(CharFileTest, AStartPutsOnlyAWholeCopyOfTheCharacterInPlace)
{
    // The rating tells afterwards which copy won: 1500 is the saved state, 1777 the changed one.
    // The record other shares the 1777 and differs by name, so its refusal must come from the
    // name.
    CPdatDoc saved;
    saved.SetCharaName("exp");
    saved.SetRating(1500);
    const std::string target = UserData() + "EXP06.KCC";
    CPdatDoc changed = saved;
    changed.SetRating(1777);
    CPdatDoc other = changed;
    other.SetCharaName("other");
    const std::vector<uint8_t> image = changed.StoreImage();
    const std::vector<uint8_t> old = saved.StoreImage();
    const std::vector<uint8_t> half(image.begin(), image.begin() + static_cast<long>(image.size() / 2));
    std::vector<uint8_t> cut = image;
    cut.pop_back();
    const std::string text = "a line of text\n";
    // kLink: the kept copy is a second name of the target; kNone: no file.
    // "exp" and "other" in hexadecimal, as a journal line says whose a file is.
    const char* const kExp = "657870";
    const char* const kOther = "6f74686572";
    // One-byte markers, compared by value and never written as contents. An empty vector cannot
    // mean that there is no file, because rows use it for an empty file.
    const std::vector<uint8_t> kLink = {'L'};
    const std::vector<uint8_t> kNone = {'N'};
    // In forward mode the temporary replaces the target, in undo mode the kept copy does. While
    // the target exists the line may omit whose it is, as the second row shows; once the target is
    // missing, the same omission stops both a restore and a new file.
    const struct
    {
        const char* what;
        const char* mode;
        std::vector<uint8_t> target; // what EXP06.KCC holds before
        std::vector<uint8_t> temporary;
        std::vector<uint8_t> kept;
        const char* whose; // whose EXP06.KCC is, as the line says it (hexadecimal)
        int rating;        // what the character has after (0: no file)
        bool used;         // the journal was acted on, not set aside
    } rows[] = {
        {"whole", "forward", old, image, kLink, kExp, 1777, true},
        {"whole, the line not saying whose", "forward", old, image, kLink, "", 1777, true},
        {"empty", "forward", old, {}, kLink, kExp, 1500, false},
        {"cut short", "forward", old, cut, kLink, kExp, 1500, false},
        {"another character's temporary", "forward", old, other.StoreImage(), kLink, kExp, 1500, false},
        {"an undo", "undo", image, kNone, old, kExp, 1500, true},
        {"an undo with an empty copy", "undo", image, kNone, {}, kExp, 1777, false},
        {"an undo with half a character", "undo", image, kNone, half, kExp, 1777, false},
        {"an undo with a line of text", "undo", image, kNone, {text.begin(), text.end()}, kExp, 1777, false},
        {"an undo with another character's copy", "undo", image, kNone, other.StoreImage(), kExp, 1777,
         false},
        {"a finish whose target is gone", "forward", kNone, kNone, old, kExp, 1500, true},
        {"a finish whose target is gone, with another character's copy", "forward", kNone, kNone,
         other.StoreImage(), kExp, 0, false},
        {"a finish whose target is gone, the line not saying whose", "forward", kNone, kNone, old, "", 0,
         false},
        {"a finish whose target is gone, the line saying another's", "forward", kNone, kNone, old, kOther, 0,
         false},
        {"a new file", "forward", kNone, image, kNone, kExp, 1777, true},
        {"a new file of another character", "forward", kNone, other.StoreImage(), kNone, kExp, 0, false},
        {"a new file, the line not saying whose", "forward", kNone, image, kNone, "", 0, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.target != kNone)
            Write("EXP06.KCC", row.target);
        if (row.temporary != kNone)
            Write("EXP06.KCC.tmpAAAAAA", row.temporary);
        // The link needs the target written above and shares its contents, so the kept copy reads
        // as rating 1500.
        if (row.kept == kLink)
            fs::create_hard_link(target, target + ".tmpBBBBBB");
        else if (row.kept != kNone)
            Write("EXP06.KCC.tmpBBBBBB", row.kept);
        // The journal is the mode on its first line, then a line of fields parted by tabs:
        // temporary, target, kept copy and owner. A missing kept copy leaves its field empty,
        // while a missing owner drops the field with its tab. The temporary is named even where
        // the row writes none.
        const std::string journal = std::string(row.mode) + "\nEXP06.KCC.tmpAAAAAA\tEXP06.KCC\t" +
                                    (row.kept == kNone ? "" : "EXP06.KCC.tmpBBBBBB") +
                                    (*row.whose ? std::string("\t") + row.whose : std::string()) + "\n";
        Write(platform::kFileSetJournalName, std::vector<uint8_t>(journal.begin(), journal.end()));
        std::string note;
        // The two functions bring in the knowledge of character files: which names count as one,
        // and whether bytes are a whole image of the given character. The result is 1 for the one
        // set acted on.
        EXPECT_EQ(platform::CompleteFileSets(UserData(), IsCharaFileName, &note, CPdatDoc::IsWholeImageOf),
                  row.used ? 1 : 0);
        if (row.rating == 0)
        {
            EXPECT_FALSE(fs::exists(target)) << "no other character's file takes EXP06's name";
        }
        else
        {
            CPdatDoc back;
            ASSERT_TRUE(back.OpenChara(target, 0, 0));
            EXPECT_EQ(back.GetRating(), row.rating);
            EXPECT_EQ(back.GetCharaName(), "exp");
        }
        if (row.used)
        {
            EXPECT_EQ(note, "");
        }
        else
        {
            EXPECT_NE(note.find(platform::kFileSetJournalName + std::string(".bad")), std::string::npos)
                << note;
        }
        // The rows share these names, so leftovers would change the next row's start; removing a
        // name that does not exist is no error.
        for (const std::string& left : {target, target + ".tmpAAAAAA", target + ".tmpBBBBBB",
                                        UserData() + platform::kFileSetJournalName + ".bad"})
            fs::remove(left);
    }
}

TEST_F(CharFileTest, MissingFilesAreReportedByCause)
{
    RecordingMessages messages;
    CPdatDoc doc;
    EXPECT_FALSE(doc.OpenChara(UserData() + "NONE0000.KCC", 0, 0));
    EXPECT_EQ(messages.ids, std::vector<int>{4740});
    // The failed save must add one message of its own; its number is not fixed here.
    EXPECT_FALSE(doc.SaveAs(UserData() + "nofolder/X.KCC"));
    EXPECT_EQ(messages.ids.size(), 2u);
}

// A FIFO in a character's place is refused at once (never waited on), as a
// folder is, with the message of a file that cannot be read; the record
// stays as it was.
TEST_F(CharFileTest, WhatIsNoRegularFileIsRefusedAtOnce)
{
    const std::string fifo = UserData() + "FIFO0000.KUC";
    // No writer ever opens this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = UserData() + "DIR00000.KUC";
    std::filesystem::create_directories(folder);
    for (const std::string& path : {fifo, folder})
    {
        SCOPED_TRACE(path);
        RecordingMessages messages;
        CPdatDoc doc;
        doc.LoadDefaultChara();
        const CPdatDoc before = doc;
        EXPECT_FALSE(doc.OpenChara(path, 0, 0));
        EXPECT_EQ(doc, before);
        ASSERT_EQ(messages.ids.size(), 1u);
        EXPECT_EQ(messages.ids[0], charmsg::kReadProtected);
    }
}

TEST_F(CharFileTest, SaveCharaMakesANewNameOnceAndKeepsIt)
{
    CPdatDoc first;
    first.SetCharaName("ab/c d");
    first.SetUserChara(1);
    ASSERT_TRUE(first.SaveChara());
    // The title is the name in capitals without the slash and the space, plus a three-character
    // number. The second record's name reduces to the same ABCD and so gets 001.
    EXPECT_EQ(first.GetFileTitle(), "ABCD000");
    EXPECT_TRUE(fs::exists(UserData() + "ABCD000.KUC"));

    CPdatDoc second;
    second.SetCharaName("abcd");
    second.SetUserChara(1);
    ASSERT_TRUE(second.SaveChara());
    EXPECT_EQ(second.GetFileTitle(), "ABCD001");

    first.SetRating(1234);
    ASSERT_TRUE(first.SaveChara());
    EXPECT_EQ(first.GetFileTitle(), "ABCD000") << "a stored record keeps its file";
    CPdatDoc back;
    ASSERT_TRUE(back.OpenChara(UserData() + "ABCD000.KUC", 0, 0));
    EXPECT_EQ(back.GetRating(), 1234);
    EXPECT_EQ(back.GetCharaName(), "ab/c d");
}

TEST_F(CharFileTest, SavingAFileNamedInLowerCaseKeepsThatFile)
{
    const std::string path = Write("low00000.kcc", FileSpec().Build());
    CPdatDoc doc;
    ASSERT_TRUE(doc.OpenChara(path, 0, 0));
    // The file starts with rating 1100, so 1777 read back through the lower-case path shows that
    // the save went there and not to a second file.
    doc.SetRating(1777);
    ASSERT_TRUE(doc.SaveChara());
    EXPECT_FALSE(fs::exists(UserData() + "low00000.KCC"));
    CPdatDoc back;
    ASSERT_TRUE(back.OpenChara(path, 0, 0));
    EXPECT_EQ(back.GetRating(), 1777);
}

TEST_F(CharFileTest, FileNamesFollowTheTitleRule)
{
    // Empty files do, because only names matter to the rule. The two extensions are numbered
    // apart: the next free number for ABCD is 003 with .KUC and 001 with .KCC.
    for (const char* taken : {"ABCD000.KUC", "ABCD001.KUC", "ABCD002.KUC", "ABCD000.KCC", "abce000.kuc"})
        Write(taken, {});
    // The title takes up to five bytes of the name in CP932, then three characters of number. 山田
    // fills four bytes, so the two-byte 太 would be split at the fifth, and a single character
    // takes its place.
    const struct
    {
        const char* name;
        int user;
        const char* expected;
    } rows[] = {
        {"ab/c d", 0, "ABCD001.KCC"},
        {"ab/c d", 1, "ABCD003.KUC"},
        {"abce", 1, "ABCE001.KUC"}, // taken in lower case
        {"a:b,c;d*e?f\"g<h>i|j\\k", 1, "ABCDE000.KUC"},
        {"山田太郎", 1, "山田A000.KUC"}, // 太 (91 BE) at the 5th byte becomes a digit
        {"ab漢字", 0, "AB漢Y000.KCC"},   // 字 (8E 9A) likewise
        {"a漢字", 0, "A漢字000.KCC"},    // two whole characters fit after one byte
        {"ｱｲｳｴｵｶ", 0, "ｱｲｳｴｵ000.KCC"},   // half-width kana are single bytes
        {"ソ", 0, "ソ000.KCC"},          // a trail byte 0x5C is not a backslash
        {"", 0, "000.KCC"},
        {"   ", 1, "000.KUC"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        std::string out;
        ASSERT_TRUE(CPdatDoc::MakeFileName(out, r.user, r.name, UserData()));
        EXPECT_EQ(out, UserData() + r.expected);
    }

    std::string out;
    ASSERT_TRUE(CPdatDoc::MakeFileName(out, 0, std::string(300, 'x'), UserData()));
    EXPECT_EQ(out, UserData() + "XXXXX000.KCC");
    ASSERT_TRUE(CPdatDoc::MakeFileName(out, 0, std::string(300, '\x7f') + "漢", UserData()));
}

// A host names many new characters from one listing of its folder: a name
// listed in any letter case, one given before and one written since in this
// program's case are all taken; another folder is listed anew.
TEST_F(CharFileTest, NamesFromOneListingOfTheFolderAreFree)
{
    for (const char* taken : {"ABCD000.KUC", "abcd001.kuc"})
        Write(taken, {});
    CFolderNames names;
    std::string out;
    // 000 and the lower-case 001 are taken, which leaves 002. No file is written under it, so the
    // next call can skip it only because names remembers it.
    ASSERT_TRUE(CPdatDoc::MakeFileName(out, 1, "abcd", UserData(), &names));
    EXPECT_EQ(out, UserData() + "ABCD002.KUC");
    ASSERT_TRUE(CPdatDoc::MakeFileName(out, 1, "abcd", UserData(), &names));
    EXPECT_EQ(out, UserData() + "ABCD003.KUC") << "the name given before is taken";
    Write("ABCD004.KUC", {});
    ASSERT_TRUE(CPdatDoc::MakeFileName(out, 1, "abcd", UserData(), &names));
    EXPECT_EQ(out, UserData() + "ABCD005.KUC") << "a file written since is seen";

    // The same names object is passed with another folder, where numbering has to start at 000
    // again.
    const std::string other = UserData() + "other/";
    fs::create_directories(other);
    ASSERT_TRUE(CPdatDoc::MakeFileName(out, 1, "abcd", other, &names));
    EXPECT_EQ(out, other + "ABCD000.KUC");
}

TEST_F(CharFileTest, AllTitlesTakenFailsInsteadOfOverwriting)
{
    const std::string folder = UserData() + "full/";
    fs::create_directories(folder);
    const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // 36 * 36 * 36 = 46656 files use up the three base-36 digits: n = 1332 gives 1, 1, 0 and so
    // ZZ110.KCC. The loop must cover them all, since one gap would be a free name.
    for (int n = 0; n < 36 * 36 * 36; ++n)
    {
        const std::string title = std::string("ZZ") + digits[n / 1296] + digits[n / 36 % 36] + digits[n % 36];
        std::FILE* f = std::fopen((folder + title + ".KCC").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    RecordingMessages messages;
    std::string out = "previous";
    EXPECT_FALSE(CPdatDoc::MakeFileName(out, 0, "zz", folder));
    // The old contents must be cleared, so that a caller does not go on with the name from an
    // earlier call.
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("zz"), std::string::npos);
    EXPECT_TRUE(CPdatDoc::MakeFileName(out, 1, "zz", folder)) << "the user extension is still free";
}

TEST_F(CharFileTest, FacePicturesAreListedByTitle)
{
    const std::string folder = UserData() + "UFACE/";
    // The .bmp extension counts in either case, but .BMPX and the folder dir.BMP do not belong in
    // the list.
    for (const char* name : {"B.BMP", "a.bmp", "c.jpg", "d.BMPX"})
        testsupport::WriteBytes(folder + name, {0});
    fs::create_directories(folder + "dir.BMP");
    std::vector<std::string> titles = {"stale"};
    EXPECT_TRUE(CPdatDoc::ListFacePictures(titles, folder));
    // The stale title is gone, and B comes before a, as in byte order (0x42 before 0x61).
    EXPECT_EQ(titles, (std::vector<std::string>{"B", "a"}));
    // A missing folder counts as an empty one, not as a failure.
    EXPECT_TRUE(CPdatDoc::ListFacePictures(titles, folder + "missing/"));
    EXPECT_TRUE(titles.empty());
}
