/*
 * Exercises the character catalogue against real files in a per-test folder and against records
 * added directly. Save() writes characters for the scanning tests, where Load or LoadFolder
 * decides which files become entries; Filled() goes through Add for the tests of ranking, sorting,
 * filtering and list texts. Sorting and kind selection shape a view with its own positions, which
 * the GetView calls index, while GetEntry, GetKind and Find use catalogue positions. Messages to
 * the user are caught by a RecordingMessages object that is alive during the call.
 */
#include "characters/CharCatalog.h"

#include "characters/PdatDoc.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/characters/CharTestSupport.h"

namespace fs = std::filesystem;
using chartest::RecordingMessages;

namespace
{
struct Chara
{
    std::string file; // title.ext
    std::string name;
    int pictureType = 0;
    int games = 0;
    int rating = 1000;
    int hands = 0;
    int wins = 0;
};

class CharCatalogTest : public chartest::DataFolderFixture
{
protected:
    // An ASSERT in here leaves only this helper, so a failed save is reported but the calling test
    // runs on. The extension of the file decides whether the character is marked as a user's.
    void Save(const Chara& c, const std::string& folder = {})
    {
        CPdatDoc doc;
        doc.SetCharaName(c.name);
        doc.SetUserChara(UpperExtensionOf(c.file) == "KUC");
        doc.m_PictureType = c.pictureType;
        doc.SetRating(c.rating);
        doc.m_Counters[counter::kGames] = c.games;
        doc.m_Counters[counter::kHands] = c.hands;
        doc.m_Counters[counter::kOtherWins] = c.wins;
        doc.m_Policies[0].CallLevel = 3;
        ASSERT_TRUE(doc.SaveAs((folder.empty() ? UserData() : folder) + c.file));
    }

    std::vector<std::string> ViewNames(const CCharCatalog& catalog)
    {
        std::vector<std::string> names;
        for (int i = 0; i < catalog.GetViewCount(); ++i)
        {
            std::string name;
            EXPECT_TRUE(catalog.GetViewName(name, i));
            names.push_back(name);
        }
        return names;
    }

    // A catalogue filled through Add, in this order.
    static CCharCatalog Filled(const std::vector<CCharCatalogEntry>& entries)
    {
        CCharCatalog catalog;
        for (const CCharCatalogEntry& e : entries)
        {
            // Add takes a document, so each entry is spelled out as one; a field of the entry that
            // is not copied here would be lost. A remote entry gets both the user and the remote
            // flag, since each kind but the computer's counts as a user character.
            CPdatDoc doc;
            doc.SetCharaName(e.CharaName);
            doc.SetUserChara(e.Kind != CCharCatalogEntry::kComputer);
            doc.SetRemote(e.Kind == CCharCatalogEntry::kRemote);
            doc.SetRating(e.Rating);
            doc.SetAge(e.Age);
            doc.SetSex(e.Sex);
            doc.m_Counters[counter::kGames] = e.Games;
            doc.m_Counters[counter::kScoreSum] = e.ScoreSum;
            doc.m_Counters[counter::kHands] = e.Hands;
            doc.m_Counters[counter::kOtherWins] = e.Wins;
            doc.m_Counters[counter::kDraws] = e.Draws;
            doc.m_Counters[counter::kDrawTenpai] = e.DrawTenpai;
            doc.m_Counters[counter::kDealIns] = e.DealIns;
            EXPECT_TRUE(catalog.Add(doc));
        }
        return catalog;
    }

    // Shorthand for an entry. Kind 1, the default, is a computer character, and the rating keeps
    // the entry's default, so entries tie on it unless a test sets it.
    static CCharCatalogEntry E(const std::string& name, int kind = 1, int games = 0, int hands = 0,
                               int wins = 0)
    {
        CCharCatalogEntry e;
        e.CharaName = name;
        e.Kind = kind;
        e.Games = games;
        e.Hands = hands;
        e.Wins = wins;
        return e;
    }
};
} // namespace

TEST_F(CharCatalogTest, EmptyFolderGivesNoCharacters)
{
    CCharCatalog catalog;
    EXPECT_TRUE(catalog.Load(0, 0, -1));
    EXPECT_EQ(catalog.GetCount(), 0);
    EXPECT_EQ(catalog.GetViewCount(), 0);
    EXPECT_FALSE(catalog.LoadFolder("", 0, 0, -1));
}

TEST_F(CharCatalogTest, ScanListsUsersThenComputersOfTheChosenTypes)
{
    Save({"U1000000.KUC", "User", 2});
    Save({"C1000000.KCC", "Real", 0});
    Save({"C2000000.kcc", "Anime", 1});
    Save({"C3000000.KCC", "Other", 3});
    CCharCatalog catalog;
    // The last argument picks the picture types of computer characters: 1 admits type 0 alone, and
    // -1 admits types 0, 1 and 3 here. The user character of type 2 gets in either way, which
    // gives 1 + 1 entries now and 1 + 3 after the second load, which replaces the first result.
    ASSERT_TRUE(catalog.Load(0, 0, 1)); // only type 0 "リアル"
    EXPECT_EQ(catalog.GetCount(), 2);
    EXPECT_EQ(catalog.GetUserCount(), 1);
    EXPECT_EQ(catalog.GetComputerCount(), 1);
    EXPECT_EQ(catalog.GetRemoteCount(), 0);
    EXPECT_TRUE(catalog.Contains("User")) << "user characters are taken whatever their type";
    EXPECT_TRUE(catalog.Contains("Real"));
    EXPECT_FALSE(catalog.Contains("Anime"));

    ASSERT_TRUE(catalog.Load(0, 0, -1));
    EXPECT_EQ(catalog.GetComputerCount(), 3);
    int position = 0;
    std::vector<std::string> computers;
    // FindNextComputer moves position forward to the next computer character, so the loop must
    // step past it after reading the name or it would find the same one again. The user sits ahead
    // of the three computers, so counting from 0 would pick up the user as well.
    while (catalog.FindNextComputer(position))
    {
        std::string name;
        catalog.GetName(name, position++);
        computers.push_back(name);
    }
    EXPECT_EQ(computers.size(), 3u);
    std::string userName;
    EXPECT_TRUE(catalog.GetUserName(userName, 0));
    EXPECT_EQ(userName, "User");
    EXPECT_FALSE(catalog.GetUserName(userName, 1));
    EXPECT_TRUE(userName.empty());
    EXPECT_TRUE(catalog.IsUserName("User"));
    EXPECT_FALSE(catalog.IsUserName("Real"));

    std::string path;
    EXPECT_TRUE(catalog.GetFilePath(path, "Anime"));
    EXPECT_EQ(path, UserData() + "C2000000.kcc")
        << "the file as it is named, whatever the case of its extension";
    EXPECT_TRUE(catalog.GetFileNameByName(path, "User"));
    EXPECT_EQ(path, "U1000000.KUC");
    EXPECT_FALSE(catalog.GetFilePath(path, "Nobody"));

    CPdatDoc doc;
    EXPECT_TRUE(doc.OpenByName("Anime", 1, &catalog));
    EXPECT_EQ(doc.m_PictureType, 1);
    RecordingMessages messages;
    EXPECT_FALSE(doc.OpenByName("Nobody", 1, &catalog));
    ASSERT_EQ(messages.ids, std::vector<int>{4725});
    EXPECT_NE(messages.texts[0].find("[Nobody]"), std::string::npos);
}

TEST_F(CharCatalogTest, DuplicateNamesAreBothListedAndFindTakesTheFirst)
{
    Save({"A0000000.KCC", "Twin", 0, 1, 1200});
    Save({"B0000000.KCC", "Twin", 0, 0, 1000});
    CCharCatalog catalog;
    ASSERT_TRUE(catalog.Load(0, 0, -1));
    EXPECT_EQ(catalog.GetCount(), 2);
    std::string path;
    ASSERT_TRUE(catalog.GetFileName(path, catalog.Find("Twin")));
    EXPECT_EQ(path, UserData() + "A0000000.KCC");
}

TEST_F(CharCatalogTest, BadFilesAreSkippedAndTheScanGoesOn)
{
    Save({"GOOD0000.KCC", "Good"});
    Save({"GOOD0001.KUC", "GoodUser"});
    testsupport::WriteBytes(UserData() + "BAD00000.KCC", {1, 2, 3});
    testsupport::WriteBytes(UserData() + "EMPTY000.KCC", {});
    testsupport::WriteBytes(UserData() + "BAD00001.KUC", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // The nine-letter title and the 32-byte name are left out for their length, which counts
    // neither as damage nor as a reason for a message.
    Save({"LONGTITLE.KCC", "LongTitle"});
    Save({"NAME0000.KCC", "A name far too long for the list"});
    fs::create_directories(UserData() + "DIR00000.KCC");
    // Opening a FIFO for reading normally blocks until a writer appears, so the scan has to look
    // at the file type before it opens the file.
    ASSERT_EQ(::mkfifo((UserData() + "FIFO0000.KCC").c_str(), 0600), 0);
    fs::create_symlink(UserData() + "GONE0000.KUC", UserData() + "LINK0000.KUC");
    fs::create_symlink(UserData() + "LOOP0000.KCC", UserData() + "LOOP0000.KCC");
    {
        // The inner block ends this recorder before the next one is made. Its destructor
        // uninstalls whatever recorder is current, so with overlapping lifetimes a later one could
        // stop receiving messages.
        RecordingMessages messages;
        CCharCatalog catalog;
        ASSERT_TRUE(catalog.Load(0, 0, -1));
        EXPECT_EQ(catalog.GetCount(), 2);
        EXPECT_TRUE(catalog.Contains("Good"));
        EXPECT_TRUE(catalog.Contains("GoodUser"));
        EXPECT_TRUE(messages.ids.empty()) << "skipped silently";
        // but remembered with the reason, for the messages of a character
        // that cannot be found.
        std::vector<std::string> unreadable;
        for (const CCharCatalog::UnreadableFile& file : catalog.GetUnreadableFiles())
            unreadable.push_back(file.fileName + ": " + file.reason);
        std::sort(unreadable.begin(), unreadable.end());
        const std::string damaged = "壊れているか、キャラクターファイルではありません";
        EXPECT_EQ(unreadable,
                  (std::vector<std::string>{"BAD00000.KCC: " + damaged, "BAD00001.KUC: " + damaged,
                                            "DIR00000.KCC: フォルダーです", "EMPTY000.KCC: 空のファイルです",
                                            "FIFO0000.KCC: 通常のファイルではありません",
                                            "LINK0000.KUC: リンク先がありません",
                                            "LOOP0000.KCC: リンクが循環しています"}));
        EXPECT_NE(catalog.DescribeUnreadableFiles().find("BAD00000.KCC（" + damaged + "）"),
                  std::string::npos);
    }
    RecordingMessages messages;
    CCharCatalog catalog;
    ASSERT_TRUE(catalog.Load(1, 0, -1));
    EXPECT_EQ(catalog.GetCount(), 2);
    EXPECT_EQ(messages.ids, (std::vector<int>{4739, 4739})) << "reported on request; long names stay silent";
}

TEST_F(CharCatalogTest, OlderFormFilesBySkipKeepOrConvert)
{
    // A converted older-form file must not take over the statistics and
    // thinking kind of the file read before it.
    CPdatDoc stats;
    stats.SetCharaName("Stats");
    stats.m_ThinkKind = 1;
    stats.GetStatRecord(0)->m_wHands = 500;
    ASSERT_TRUE(stats.SaveAs(UserData() + "A0000000.KCC"));
    CPdatDoc old;
    old.SetCharaName("Old");
    std::vector<uint8_t> image = old.StoreImage();
    // Turns a current image into an older one. Byte 0 is skipped and the magic behind it
    // overwritten in place, which needs both magics to have the same length. The cut then removes
    // three 4-byte fields and 24 records of 608 bytes, 12 + 14592 = 14604 bytes from the end.
    const std::string oldMagic = CPdatDoc::kOldMagic;
    std::copy(oldMagic.begin(), oldMagic.end(), image.begin() + 1);
    image.resize(image.size() - 12 - 24 * 608); // no Shadow, PictureType, ThinkKind, statistics
    testsupport::WriteBytes(UserData() + "B0000000.KCC", image);

    CCharCatalog catalog;
    ASSERT_TRUE(catalog.Load(0, 0, -1));
    EXPECT_FALSE(catalog.Contains("Old")) << "mode 0 skips the older form";
    EXPECT_TRUE(catalog.GetUnreadableFiles().empty()) << "which is no damage";
    ASSERT_TRUE(catalog.Load(0, CCharCatalog::kModeAcceptOld, -1));
    ASSERT_TRUE(catalog.Contains("Old"));
    // 0 stands for a file still in the older form; the same call gives 1 once the file has been
    // converted below.
    EXPECT_EQ(catalog.HasOwnFace(catalog.Find("Old")), 0);
    std::string face;
    EXPECT_FALSE(catalog.GetFacePath(face, catalog.Find("Old"))) << "no face name";

    RecordingMessages messages;
    // The recorder says no by default, so without this line the conversion question would be
    // declined.
    messages.answer = true;
    ASSERT_TRUE(catalog.Load(0, CCharCatalog::kModeConvert, -1));
    EXPECT_EQ(messages.ids, std::vector<int>{4469});
    EXPECT_EQ(catalog.HasOwnFace(catalog.Find("Old")), 1);
    // Reads the converted file back from disk. The thinking kind 1 and the 500 hands of the Stats
    // file must not have leaked in, so both fields are 0.
    CPdatDoc converted;
    ASSERT_TRUE(converted.OpenChara(UserData() + "B0000000.KCC", 0, 0));
    EXPECT_EQ(converted.m_ThinkKind, 0);
    EXPECT_EQ(converted.GetStatRecord(0)->m_wHands, 0);
}

TEST_F(CharCatalogTest, FacePathsFollowKindAndFileForm)
{
    CCharCatalog catalog;
    // Loading the still empty folder gives the catalogue the base for the face paths expected
    // below.
    ASSERT_TRUE(catalog.LoadFolder(UserData(), 0, 0, -1));
    CPdatDoc computer;
    computer.SetCharaName("Comp");
    computer.SetFaceName("CF01");
    CPdatDoc user = computer;
    user.SetCharaName("User");
    user.SetUserChara(1);
    CPdatDoc old = computer;
    // Loading replaces the fields copied from computer, hence the name is set only afterwards.
    // Unlike the older file of the conversion test, this image keeps its full length and changes
    // only the magic, which is enough to select the shared Face folder.
    ASSERT_TRUE(old.LoadImage(
        []
        {
            CPdatDoc o;
            o.SetFaceName("OLDF");
            std::vector<uint8_t> image = o.StoreImage();
            const std::string oldMagic = CPdatDoc::kOldMagic;
            std::copy(oldMagic.begin(), oldMagic.end(), image.begin() + 1);
            return image;
        }(),
        "OLD.KCC"));
    old.SetCharaName("Old");
    CPdatDoc hostile = computer;
    hostile.SetCharaName("Hostile");
    // Add accepts this record; it is the building of the path that refuses a face name leading out
    // of the folder.
    hostile.SetFaceName("../../x");
    for (const CPdatDoc* d : {&computer, &user, &old, &hostile})
        ASSERT_TRUE(catalog.Add(*d));

    std::string path;
    ASSERT_TRUE(catalog.GetFacePathByName(path, "Comp"));
    EXPECT_EQ(path, UserData() + "CFACE/CF01.BMP");
    ASSERT_TRUE(catalog.GetFacePathByName(path, "User"));
    EXPECT_EQ(path, UserData() + "UFACE/CF01.BMP");
    ASSERT_TRUE(catalog.GetFacePathByName(path, "Old"));
    EXPECT_EQ(path, UserData() + "Face/OLDF.BMP");
    EXPECT_FALSE(catalog.GetFacePathByName(path, "Hostile"));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(catalog.GetFacePathByName(path, "Nobody"));
}

TEST_F(CharCatalogTest, AddRefusesDuplicatesAndEntriesThatDoNotFit)
{
    CCharCatalog catalog;
    CPdatDoc doc;
    doc.SetCharaName("Once");
    EXPECT_TRUE(catalog.Add(doc));
    EXPECT_FALSE(catalog.Add(doc));
    doc.SetCharaName("十七バイトの名前だよ"); // 20 bytes in CP932
    EXPECT_FALSE(catalog.Add(doc)) << "the insertion failed";
    doc.SetCharaName("ok");
    // The six-letter voice name is too long for an entry. Add just returns false for it, while
    // Insert below reports the same refusal as -2.
    doc.SetVoiceName("VOICE6");
    EXPECT_FALSE(catalog.Add(doc));
    EXPECT_EQ(catalog.GetCount(), 1);
    EXPECT_EQ(catalog.Insert(doc, -1), -2);

    doc.SetVoiceName("V");
    doc.SetCharaName("Once");
    doc.SetRating(1500);
    doc.SetUserChara(1);
    doc.SetRemote(1);
    // Update finds the entry by name and replaces it in place, so position 0 stays valid while its
    // kind goes from computer to remote and the counts follow. The file name then ends in .KUC, as
    // remote characters share the extension of user characters.
    EXPECT_TRUE(catalog.Update(doc));
    EXPECT_EQ(catalog.GetEntry(0)->Rating, 1500);
    EXPECT_EQ(catalog.GetKind(0), CCharCatalogEntry::kRemote);
    EXPECT_EQ(catalog.GetRemoteCount(), 1) << "a record saved under another kind is counted as it";
    EXPECT_EQ(catalog.GetComputerCount(), 0);
    EXPECT_EQ(catalog.GetEntry(0)->CallLevel, 100) << "no thinking shown for non-computer characters";
    std::string path;
    EXPECT_TRUE(catalog.GetFileName(path, 0));
    EXPECT_EQ(path.substr(path.size() - 4), ".KUC");
    doc.SetCharaName("Nobody");
    EXPECT_FALSE(catalog.Update(doc));
    EXPECT_TRUE(catalog.ClearRecord(0));
    EXPECT_EQ(catalog.GetEntry(0)->Rating, 1000);
    EXPECT_FALSE(catalog.ClearRecord(1));
    EXPECT_EQ(catalog.GetKind(5), -1);
    EXPECT_EQ(catalog.HasOwnFace(5), 1);
}

// The person's own character that an earlier version marked as a network
// player's when they hosted with it becomes theirs again, whole; nothing else
// changes kind.
TEST_F(CharCatalogTest, AUserCharacterMarkedAsANetworkPlayersIsReclaimedWhole)
{
    struct Case
    {
        const char* why;
        std::string file;
        int remote;
        bool reclaimed;
        int kindAfter;
    };
    const std::vector<Case> cases = {
        {"hosted with by an earlier version", "HANA0001.KUC", 1, true, CCharCatalogEntry::kUser},
        {"already the user's", "HANA0001.KUC", 0, false, CCharCatalogEntry::kUser},
        {"a computer character", "HANA0001.KCC", 0, false, CCharCatalogEntry::kComputer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The rows reuse one name, so a file left by an earlier row could be listed as a second
        // Hana and upset the counts.
        fs::remove_all(UserData());
        fs::create_directories(UserData());
        CPdatDoc doc;
        doc.SetCharaName("Hana");
        doc.SetUserChara(UpperExtensionOf(c.file) == "KUC");
        doc.SetRemote(c.remote);
        doc.SetRating(1234);
        doc.m_Counters[counter::kGames] = 17;
        doc.m_Stats[3].m_wWins = 5;
        doc.SetPassword("Kx7Ar5Kw6Il6Es5Rp");
        ASSERT_TRUE(doc.SaveAs(UserData() + c.file));
        CCharCatalog catalog;
        ASSERT_TRUE(catalog.LoadFolder(UserData(), 0, 0, -1));
        // Returns true when the character was changed; false covers both an unknown name and a
        // character that was not marked remote. The change goes to the file too, which the
        // reopened document and the fresh scan below confirm.
        EXPECT_EQ(catalog.ReclaimUserChara("Hana"), c.reclaimed);
        EXPECT_FALSE(catalog.ReclaimUserChara("Nobody"));
        EXPECT_EQ(catalog.GetKind(0), c.kindAfter);
        EXPECT_EQ(catalog.GetUserCount(), c.kindAfter == CCharCatalogEntry::kUser ? 1 : 0);
        EXPECT_EQ(catalog.GetRemoteCount(), 0);
        CPdatDoc after;
        ASSERT_TRUE(after.OpenChara(UserData() + c.file, 0, 0));
        EXPECT_EQ(after.IsRemote(), 0);
        EXPECT_EQ(after.GetRating(), 1234);
        EXPECT_EQ(after.m_Counters[counter::kGames], 17);
        EXPECT_EQ(after.GetStatRecord(3)->m_wWins, 5);
        EXPECT_EQ(after.GetPassword(), "Kx7Ar5Kw6Il6Es5Rp") << "its network password stays";
        CCharCatalog again;
        ASSERT_TRUE(again.LoadFolder(UserData(), 0, 0, -1));
        EXPECT_EQ(again.IsUserName("Hana"), c.kindAfter == CCharCatalogEntry::kUser);
    }
}

TEST_F(CharCatalogTest, RanksShareEqualRatingsAndSkipCharactersWithoutGames)
{
    std::vector<CCharCatalogEntry> entries;
    // Listed out of order, so that the expected view cannot come from insertion. a is 1st, b and c
    // tie at 1100 for 2nd, d is then 4th because three stand ahead of it, and x has the best
    // rating but rank 0 for lack of games.
    const struct
    {
        const char* name;
        int rating;
        int games;
    } rows[] = {{"d", 1000, 3}, {"a", 1200, 1}, {"x", 1300, 0}, {"c", 1100, 5}, {"b", 1100, 2}};
    for (const auto& r : rows)
    {
        CCharCatalogEntry e = E(r.name, 1, r.games);
        e.Rating = r.rating;
        entries.push_back(e);
    }
    CCharCatalog catalog = Filled(entries);
    catalog.AssignRanks();
    EXPECT_EQ(ViewNames(catalog), (std::vector<std::string>{"a", "b", "c", "d", "x"}));
    const std::vector<int> ranks = {1, 2, 2, 4, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(catalog.GetViewRank(i), ranks[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(catalog.GetRankByName("c"), 2);
    EXPECT_EQ(catalog.GetRankByName("x"), 0);
    EXPECT_EQ(catalog.GetRankByName("zz"), -1);
    EXPECT_EQ(catalog.GetViewRank(5), -1);

    catalog.Sort(0, 0, 0);
    EXPECT_EQ(ViewNames(catalog), (std::vector<std::string>{"a", "b", "c", "d", "x"})) << "unranked last";
    // Turned round, the ranked entries run from worst to best, but b still precedes c by name and
    // the unranked x stays last.
    catalog.Sort(0, 1, 0);
    EXPECT_EQ(ViewNames(catalog), (std::vector<std::string>{"d", "b", "c", "a", "x"}));
}

TEST_F(CharCatalogTest, WinRateSortPutsCharactersWithoutHandsAtTheEnd)
{
    CCharCatalog catalog = Filled({E("none", 1, 0, 0, 0), E("half", 1, 1, 10, 5), E("third", 1, 1, 30, 10),
                                   E("best", 1, 1, 4, 3), E("also-half", 1, 1, 20, 10)});
    catalog.Sort(6, 0, 0);
    EXPECT_EQ(ViewNames(catalog), (std::vector<std::string>{"best", "also-half", "half", "third", "none"}))
        << "equal rates by name";
    // Unlike unranked entries in the rank order, characters without hands do change ends when this
    // order is turned round. The tie at one half still goes by name.
    catalog.Sort(6, 1, 0);
    EXPECT_EQ(ViewNames(catalog), (std::vector<std::string>{"none", "third", "also-half", "half", "best"}));

    // 1/3 and 333,333/1,000,000 differ only at a finer scale.
    CCharCatalog fine = Filled({E("exact", 1, 1, 1000000, 333333), E("third", 1, 1, 3, 1)});
    // 0.333333 falls short of a third by about 0.0000003. As percentages with two decimals both
    // are 33.33, so comparing rounded rates would give a tie and put "exact" first by name.
    fine.Sort(6, 0, 0);
    EXPECT_EQ(ViewNames(fine), (std::vector<std::string>{"third", "exact"}));
}

TEST_F(CharCatalogTest, SelectKindKeepsExactlyThatKind)
{
    CCharCatalog catalog = Filled({E("u1", 0), E("c2", 1), E("r1", 2), E("c1", 1), E("u2", 0), E("c3", 1)});
    // The arguments are order, direction and kind. With entries that differ just in name and kind,
    // order 0 runs by name, and direction 1 turns it round, as u2 before u1 shows below.
    catalog.SelectKind(0, 0, 1);
    EXPECT_EQ(ViewNames(catalog), (std::vector<std::string>{"c1", "c2", "c3"}));
    for (int i = 0; i < catalog.GetViewCount(); ++i)
        EXPECT_EQ(catalog.GetViewKind(i), 1);
    EXPECT_EQ(catalog.GetViewKind(3), -1);
    catalog.SelectKind(0, 1, 0);
    EXPECT_EQ(ViewNames(catalog), (std::vector<std::string>{"u2", "u1"}));
    EXPECT_TRUE(catalog.ViewContains("u1"));
    EXPECT_FALSE(catalog.ViewContains("c1"));
    EXPECT_EQ(catalog.FindInView("u1"), 1);
    catalog.SelectKind(0, 0, 7);
    EXPECT_EQ(catalog.GetViewCount(), 0);
}

TEST_F(CharCatalogTest, ListTexts)
{
    CCharCatalogEntry young = E("young", 1, 1234567, 1000, 231);
    young.Age = 17;
    young.Sex = 1;
    young.ScoreSum = -5;
    young.Draws = 3;
    young.DrawTenpai = 1;
    young.DealIns = 120;
    CCharCatalogEntry ageless = E("ageless", 1, 0, 0, 0);
    ageless.Age = -1;
    ageless.Sex = 7;
    CCharCatalog catalog = Filled({young, ageless});
    catalog.SelectKind(0, 1, 1); // young, then ageless

    // Each getter is called for both entries and past the end. 1234567 games are capped at 999999;
    // -5 points over that many games round to 0.00 without a minus sign; 231/1000, 1/3 and
    // 120/1000 give 23.10, 33.33 and 12.00. Where there is nothing to divide by, the text is empty
    // but the call still succeeds.
    const struct
    {
        bool (CCharCatalog::*get)(std::string&, int) const;
        const char* youngText;
        const char* agelessText;
    } rows[] = {
        {&CCharCatalog::GetViewRatingText, "1000", "1000"},
        {&CCharCatalog::GetViewAgeText, "17", ""},
        {&CCharCatalog::GetViewGamesText, "999999", "     0"},
        {&CCharCatalog::GetViewAverageText, "  0.00", ""},
        {&CCharCatalog::GetViewWinRateText, " 23.10", ""},
        {&CCharCatalog::GetViewDrawTenpaiRateText, " 33.33", ""},
        {&CCharCatalog::GetViewDealInRateText, " 12.00", ""},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.youngText);
        std::string text;
        EXPECT_TRUE((catalog.*r.get)(text, 0));
        EXPECT_EQ(text, r.youngText);
        EXPECT_TRUE((catalog.*r.get)(text, 1));
        EXPECT_EQ(text, r.agelessText);
        text = "stale";
        EXPECT_FALSE((catalog.*r.get)(text, 2));
        EXPECT_TRUE(text.empty());
    }
    std::string sex;
    EXPECT_TRUE(catalog.GetViewSexText(sex, 0));
    EXPECT_EQ(sex, "女");
    EXPECT_FALSE(catalog.GetViewSexText(sex, 1));
    EXPECT_TRUE(sex.empty());

    CCharCatalogEntry loser = E("loser", 1, 4, 0, 0);
    loser.ScoreSum = -221; // -55.25 per game
    CCharCatalog losing = Filled({loser});
    losing.Sort(1, 0, 0);
    std::string average;
    EXPECT_TRUE(losing.GetViewAverageText(average, 0));
    EXPECT_EQ(average, "-55.25");
}
