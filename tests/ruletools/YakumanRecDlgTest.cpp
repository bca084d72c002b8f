/*
 * Drives the yakuman history dialog through its list, its handlers and the file it reads, without
 * waiting for a user. The fixture builds a data folder in a temporary place with two characters
 * and one face file. A test then writes a history, a damaged file or a dead link there, or
 * nothing, before it calls Open(). Open() puts recorders in place of the dialog's message,
 * question and properties hooks, and the tests compare rows, selection, face files and recorded
 * calls with what they expect.
 */
#include "ruletools/YakumanRecDlg.h"

#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "records/DataFolders.h"
#include "rules/Yaku.h"
#include "ruletools/YakumanListCtrl.h"

#include <QHeaderView>
#include <QPushButton>

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/records/TestSupport.h"

namespace
{
namespace fs = std::filesystem;

// A history of four wins: Alice (a computer character with a face) and Bob
// (a user character without one) among them.
const std::vector<CYakumanRecord> kRecords = {
    {"国士無双", "Alice", "Bob", "2024/03/05", 1, 1, 1},
    {"大三元", "Bob", "", "2023/12/24", 0, 0, 0},
    {"数え役満", "Carol", "Alice", "2024/01/02", 1, 1, 1},
    {"消えた役", "Alice", "", "2022/07/01", 1, 0, 0},
};

class YakumanDialog : public ::testing::Test
{
protected:
    // Members are initialized before this body runs, so both environment variables already point
    // into m_root when GetDataFolders() is called here.
    YakumanDialog()
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        m_Yaku.SetDefaults();
        AddCharacter("Alice", "ALICE001", "FALICE", false);
        AddCharacter("Bob", "BOB00001", "FBOB", true);
        // Alice's face file; Bob's is missing.
        fs::create_directories(GetDataFolders().GetCFaceDir());
        // The tests look at the name of the face file, not at its picture, so two bytes are
        // enough.
        std::ofstream(GetDataFolders().GetCFaceDir() + "FALICE.BMP") << "BM";
        // The catalogue is filled from the files saved above, so this load has to come after both
        // AddCharacter() calls.
        EXPECT_TRUE(m_Catalog.LoadFolder(GetDataFolders().GetUserDataDir(), 0, CCharCatalog::kModeAcceptOld,
                                         CCharCatalog::kAllTypes));
    }

    void AddCharacter(const std::string& name, const std::string& title, const std::string& face, bool user)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(name);
        doc.SetFaceName(face);
        doc.SetUserChara(user ? 1 : 0);
        EXPECT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + title + "." +
                               (user ? CPdatDoc::kUserExt : CPdatDoc::kComputerExt)));
    }

    fs::path Path() const { return GetYakumanDocPath(GetDataFolders().GetUserDataDir()); }

    // A failed ASSERT_TRUE returns from this helper alone: the failure is recorded, but the
    // calling test goes on.
    void WriteHistory(const std::vector<CYakumanRecord>& records)
    {
        CYakumanDoc doc;
        for (const CYakumanRecord& r : records)
            doc.Add(r);
        ASSERT_TRUE(doc.Save(Path()));
    }

    // The hooks are set after construction and before show(), so that a complaint about the
    // history file ends up in m_Messages.
    CYakumanRecDlg& Open()
    {
        m_pDlg = std::make_unique<CYakumanRecDlg>(Path(), m_Yaku, m_Catalog);
        m_pDlg->m_MessageSink = [this](const QString& text) { m_Messages.push_back(text.toStdString()); };
        // The answer is read when the question is asked, so a test may change m_bAnswer after
        // Open().
        m_pDlg->m_Ask = [this](const QString& text)
        {
            m_Messages.push_back(text.toStdString());
            return m_bAnswer;
        };
        // A record without a name is noted as -1, so a matching slot in m_Shown also proves that a
        // filled record was handed over.
        m_pDlg->m_ShowYaku = [this](YakuSlotRecord& record, int slot)
        { m_Shown.push_back(record.GetRawName().empty() ? -1 : slot); };
        m_pDlg->show();
        return *m_pDlg;
    }

    // Valid only after Open(), as m_pDlg is null until then.
    CYakumanListCtrl& List() { return *m_pDlg->GetList(); }
    // Empty cells keep their separator: a self-draw, which has no discarder, ends in a bare '|'.
    std::string Row(int row)
    {
        QStringList texts;
        for (int column = 0; column < CYakumanListCtrl::kColumns; ++column)
            texts << List().topLevelItem(row)->text(column);
        return texts.join(QLatin1Char('|')).toStdString();
    }
    std::string Yaku()
    {
        QStringList names;
        for (int row = 0; row < List().topLevelItemCount(); ++row)
            names << List().topLevelItem(row)->text(0);
        return names.join(QLatin1Char(' ')).toStdString();
    }
    static std::string FileName(const QString& path)
    {
        return path.isEmpty() ? std::string() : fs::path(path.toStdString()).filename().string();
    }

    // The order of these members matters: the folder must exist before the variables that name it,
    // and the dialog is destroyed before the yaku table and the catalogue it was given.
    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv{"TILVAR_HOME", (m_root.Path() / "home").c_str()};
    testsupport::ScopedEnv m_dataEnv{"TILVAR_DATA", (m_root.Path() / "disc").c_str()};
    CYakuData m_Yaku;
    CCharCatalog m_Catalog;
    std::unique_ptr<CYakumanRecDlg> m_pDlg;
    std::vector<std::string> m_Messages;
    std::vector<int> m_Shown;
    bool m_bAnswer = true;
};
} // namespace

TEST_F(YakumanDialog, AMissingHistoryIsCreatedEmpty)
{
    ASSERT_FALSE(fs::exists(Path()));
    Open();
    EXPECT_TRUE(fs::exists(Path()));
    // The four bytes are the record count, here zero, with no record after it.
    EXPECT_EQ(fs::file_size(Path()), 4u);
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(m_pDlg->GetPropertiesButton()->isEnabled());
    EXPECT_TRUE(m_Messages.empty());
}

TEST_F(YakumanDialog, RowsAndTheFacesOfTheSelectedWin)
{
    WriteHistory(kRecords);
    Open();
    ASSERT_EQ(List().topLevelItemCount(), 4);
    EXPECT_EQ(Row(0), "国士無双|Alice|ｺﾝﾋﾟｭｰﾀ|2024/03/05|子|ﾛﾝ|Bob");
    EXPECT_EQ(Row(1), "大三元|Bob|ﾕｰｻﾞｰ|2023/12/24|親|ﾂﾓ|");
    // Nothing has been selected by hand yet: opening a history that has records selects the first
    // row.
    EXPECT_TRUE(m_pDlg->GetPropertiesButton()->isEnabled());

    struct Case
    {
        int row;
        const char* winnerFace;
        const char* loserFace;
        const char* why;
    };
    const Case cases[] = {
        {0, "FALICE.BMP", "", "a ron: the discarder Bob has no face file"},
        {1, "", "", "a self-draw shows no discarder; Bob's face is missing"},
        {2, "", "FALICE.BMP", "Carol is not in the catalogue; Alice dealt in"},
        {3, "FALICE.BMP", "", "a self-draw"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        List().SelectRow(c.row);
        EXPECT_EQ(FileName(m_pDlg->GetWinnerFaceFile()), c.winnerFace);
        EXPECT_EQ(FileName(m_pDlg->GetLoserFaceFile()), c.loserFace);
    }
    // Without a selection there is no win to show, so the face goes and the button is disabled
    // again.
    List().clearSelection();
    EXPECT_TRUE(m_pDlg->GetWinnerFaceFile().isEmpty());
    EXPECT_FALSE(m_pDlg->GetPropertiesButton()->isEnabled());
}

TEST_F(YakumanDialog, SortingTurnsRoundAndKeepsTheSelection)
{
    WriteHistory(kRecords);
    Open();
    List().SelectRow(1);
    struct Case
    {
        int column;
        const char* yaku;
        int selectedRow;
    };
    // The cases share one list and build on each other. The first click on column 3 sorts by
    // ascending date, the second turns that round, and a click on another column starts ascending
    // again. The selected 大三元 moves through rows 1, 2, 3 and 1.
    const Case cases[] = {
        {3, "消えた役 大三元 数え役満 国士無双", 1},
        {3, "国士無双 数え役満 大三元 消えた役", 2},
        // Wins with a discarder first (by discarder), then by yaku name in
        // Shift-JIS order.
        {6, "数え役満 国士無双 消えた役 大三元", 3},
        {5, "消えた役 大三元 数え役満 国士無双", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.column);
        // Emitting the header's signal directly has the effect of a mouse click on that column.
        List().header()->sectionClicked(c.column);
        EXPECT_EQ(Yaku(), c.yaku);
        EXPECT_EQ(List().GetSelectedRow(), c.selectedRow);
        ASSERT_NE(List().GetSelectedRecord(), nullptr);
        EXPECT_EQ(List().GetSelectedRecord()->yakuName, "大三元");
    }
}

TEST_F(YakumanDialog, PropertiesOfAKnownYakuOnly)
{
    WriteHistory(kRecords);
    Open();
    // The slot is looked up by name, so the test does not depend on the order of the default
    // table. Empty slots give null and are skipped.
    int kokushi = -1;
    for (int slot = 0; slot < kYakuSlots && kokushi < 0; ++slot)
    {
        if (m_Yaku.GetYaku(slot) && m_Yaku.GetYaku(slot)->m_strName == "国士無双")
            kokushi = slot;
    }
    m_pDlg->OnProperties();
    EXPECT_EQ(m_Shown, std::vector<int>{kokushi});
    EXPECT_EQ(List().GetSelectedRow(), 0);

    // A counted yakuman and a yaku no longer in the table have none.
    for (int row : {2, 3})
    {
        List().SelectRow(row);
        m_pDlg->OnProperties();
    }
    EXPECT_EQ(m_Shown.size(), 1u);
    // The whole list is compared, which also shows that the known yaku raised no message.
    EXPECT_EQ(m_Messages, (std::vector<std::string>{"ﾌﾟﾛﾊﾟﾃｨはありません。", "ﾌﾟﾛﾊﾟﾃｨはありません。"}));
}

TEST_F(YakumanDialog, ClearAsksAndEmptiesTheFile)
{
    WriteHistory(kRecords);
    Open();
    m_bAnswer = false;
    // A refused question must leave the rows as they were.
    m_pDlg->OnClear();
    EXPECT_EQ(List().topLevelItemCount(), 4);

    m_bAnswer = true;
    m_pDlg->OnClear();
    EXPECT_EQ(m_Messages.back(), "役満貫の記録をｸﾘｱします。よろしいですか？");
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(m_pDlg->GetPropertiesButton()->isEnabled());
    EXPECT_TRUE(m_pDlg->GetWinnerFaceFile().isEmpty());
    // The file is read again by a fresh document, so clearing only the list on screen would not
    // pass.
    CYakumanDoc reread;
    ASSERT_TRUE(reread.Load(Path()));
    EXPECT_EQ(reread.GetCount(), 0);
}

TEST_F(YakumanDialog, ADamagedFileShowsItsErrorAndAnEmptyList)
{
    fs::create_directories(Path().parent_path());
    // The count promises five records, but the first string claims 3 bytes and only 2 follow. The
    // literal is split because "\x03ab" would be read as one hex escape, and the length 7 is given
    // because the zero bytes would end the string early.
    std::ofstream(Path(), std::ios::binary) << std::string("\x05\x00\x00\x00\x03"
                                                           "ab",
                                                           7);
    Open();
    EXPECT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(m_pDlg->GetPropertiesButton()->isEnabled());
}

// A link that leads nowhere (the history on a drive not mounted) is named as
// unreadable and left in place: no empty history is made over it.
TEST_F(YakumanDialog, AHistoryThatCannotBeReadIsNotReplacedByAnEmptyOne)
{
    fs::create_directories(Path().parent_path());
    fs::create_symlink(Path().parent_path() / "unmounted" / "history", Path());
    Open();
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_NE(m_Messages[0].find("cannot be read"), std::string::npos) << m_Messages[0];
    // is_symlink() looks at the link itself, whereas exists() follows it and would report false
    // here, as for a missing file.
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(List().topLevelItemCount(), 0);
}

TEST_F(YakumanDialog, TheListShowsTheFirst256Records)
{
    // A file the program did not write, longer than the 50 it keeps: the
    // count and 300 records put together by hand.
    const auto recordBytes = [](const CYakumanRecord& r)
    {
        // Each record is stored in a document of its own, since a single stored image keeps just
        // the last fifty. The first 4 bytes, the count, are then dropped.
        CYakumanDoc one;
        one.Add(r);
        const std::vector<uint8_t> image = one.StoreImage();
        return std::string(image.begin() + 4, image.end());
    };
    // 四暗刻 comes before 大三元 in Shift-JIS order, so it would head the sorted list if one of the last
    // 44 records got in.
    CYakumanRecord last = kRecords[1];
    last.yakuName = "四暗刻";
    // 0x12C is 300, lowest byte first; the explicit length keeps the zero bytes.
    std::string file("\x2C\x01\x00\x00", 4);
    for (int i = 0; i < 300; ++i)
        file += recordBytes(i < 256 ? kRecords[1] : last);
    fs::create_directories(Path().parent_path());
    std::ofstream(Path(), std::ios::binary) << file;
    Open();
    EXPECT_TRUE(m_Messages.empty());
    EXPECT_EQ(m_pDlg->GetDoc().GetCount(), 300);
    EXPECT_EQ(List().topLevelItemCount(), CYakumanListCtrl::kMaxRows);
    List().header()->sectionClicked(0);
    // Sorting orders the rows shown; the records past them never come in.
    EXPECT_EQ(List().topLevelItem(0)->text(0).toStdString(), "大三元");
}
