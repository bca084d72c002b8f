/*
 * Drives the ranking dialog over six characters saved in a temporary data folder. The fixture
 * writes their files, replaces the dialog's question and properties hooks with recording lambdas,
 * and then shows the dialog. The tests click headers, select rows and call the dialog's handlers,
 * then compare the list's cells, the recorded calls and the files on disk. The files have to be
 * saved before the dialog is shown, because the list is checked against them.
 */
#include "ruletools/RankingDlg.h"

#include "characters/CharCatalog.h"
#include "characters/CharaRecords.h"
#include "characters/PdatDoc.h"
#include "records/DataFolders.h"
#include "ruletools/RankingListCtrl.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/records/TestSupport.h"

namespace
{
struct Character
{
    const char* name;
    const char* title;
    int rating;
    int games;
    int scoreSum;
    int wins;
    int hands;
};

// Four ranked characters (two share rank 2) and two without games, whose
// rank, average and rate cells are empty.
const Character kCharacters[] = {
    {"Alice", "ALICE001", 1300, 10, 250, 30, 100}, {"bob", "BOB00001", 1100, 20, -100, 10, 200},
    {"Carol", "CAROL001", 1100, 5, 50, 12, 40},    {"Dave", "DAVE0001", 900, 8, -300, 2, 80},
    {"Eve", "EVE00001", 1000, 0, 0, 0, 0},         {"Frank", "FRANK001", 1000, 0, 0, 0, 0},
};

class RankingDialog : public ::testing::Test
{
protected:
    RankingDialog()
    {
        EXPECT_TRUE(GetDataFolders().CheckFolders());
        // m_dlg is a member and so was built before these files exist; they have to be saved
        // before show() for the list to hold them.
        for (const Character& c : kCharacters)
        {
            CPdatDoc doc;
            doc.LoadDefaultChara();
            doc.SetCharaName(c.name);
            doc.SetRating(c.rating);
            doc.m_Counters[counter::kGames] = c.games;
            doc.m_Counters[counter::kScoreSum] = c.scoreSum;
            doc.m_Counters[counter::kOtherWins] = c.wins;
            doc.m_Counters[counter::kHands] = c.hands;
            EXPECT_TRUE(doc.SaveAs(PathOf(c.title)));
        }
        // The answer is read when the question is asked, so a test can change m_bAnswer between
        // two calls.
        m_dlg.m_Ask = [this](const QString& text)
        {
            m_Questions.push_back(text.toStdString());
            return m_bAnswer;
        };
        m_dlg.m_ShowProperties = [this](CPdatDoc& doc, int gameType)
        { m_Shown.push_back(doc.GetCharaName() + "/" + std::to_string(gameType)); };
        // This number comes back behind the slash in m_Shown, as in "Carol/2".
        m_dlg.m_nGameType = 2;
        m_dlg.show();
    }

    std::string PathOf(const std::string& title) const
    {
        return GetDataFolders().GetUserDataDir() + title + "." + CPdatDoc::kComputerExt;
    }

    CRankingListCtrl& List() { return *m_dlg.GetList(); }

    // The column's texts top to bottom, joined by blanks.
    std::string Column(int column)
    {
        // An empty cell still brings its separating blank: the cells 1, 2, 2, 4 and two empty ones
        // read "1 2 2 4" with two blanks behind.
        QStringList texts;
        for (int row = 0; row < List().topLevelItemCount(); ++row)
            texts << List().topLevelItem(row)->text(column);
        return texts.join(QLatin1Char(' ')).toStdString();
    }
    std::string Names() { return Column(CRankingListCtrl::kNameColumn); }
    std::string Selected()
    {
        QStringList names;
        for (int row : List().GetSelectedRows())
            names << List().GetName(row);
        return names.join(QLatin1Char(' ')).toStdString();
    }
    // Emits the header's signal directly, so no mouse position or section width matters.
    void ClickHeader(int column) { List().header()->sectionClicked(column); }
    // Replaces the selection. The names must be in the list, because the item found for a name is
    // dereferenced at once.
    void Select(const std::vector<std::string>& names)
    {
        List().clearSelection();
        for (const std::string& name : names)
            List().topLevelItem(List().FindRow(QString::fromStdString(name)))->setSelected(true);
    }
    // Reads the file into a fresh document, so a check on it shows what was saved and not what the
    // list or catalogue holds in memory.
    CPdatDoc Opened(const std::string& title)
    {
        CPdatDoc doc;
        EXPECT_TRUE(doc.OpenChara(PathOf(title), 1, 0));
        return doc;
    }

    // The order of these members matters: both variables take their paths from m_root, and the
    // dialog takes the catalogue. Destruction runs the other way, so the dialog goes first and the
    // folder last.
    testsupport::TempFolder m_root;
    testsupport::ScopedEnv m_homeEnv{"TILVAR_HOME", (m_root.Path() / "home").c_str()};
    testsupport::ScopedEnv m_dataEnv{"TILVAR_DATA", (m_root.Path() / "disc").c_str()};
    CCharCatalog m_catalog;
    CRankingDlg m_dlg{m_catalog};
    bool m_bAnswer = true;
    std::vector<std::string> m_Questions;
    std::vector<std::string> m_Shown;
};
} // namespace

TEST_F(RankingDialog, OpensInRankOrderAndTheRankColumnTurnsRound)
{
    // Equal ranks in the catalogue's order of names.
    EXPECT_EQ(Names(), "Alice Carol bob Dave Eve Frank");
    // Ratings 1300, 1100, 1100 and 900 give ranks 1, 2, 2 and 4: the shared rank uses up rank 3.
    // Eve and Frank stay unranked without games, although their 1000 is above Dave's 900.
    EXPECT_EQ(Column(0), "1 2 2 4  ");
    EXPECT_EQ(Column(2), "C C C C C C");
    EXPECT_EQ(Column(3), "1300 1100 1100 900 1000 1000");
    EXPECT_EQ(Column(5), "10 5 20 8 0 0");
    EXPECT_EQ(Selected(), "Alice");
    EXPECT_TRUE(m_dlg.GetPropertiesButton()->isEnabled());

    // Descending puts the characters without a rank first, ascending last.
    ClickHeader(0);
    EXPECT_EQ(Column(0), "  4 2 2 1");
    // The selection belongs to the character and not to the row: Alice has moved from the top row
    // to the bottom one.
    EXPECT_EQ(Selected(), "Alice");
    ClickHeader(0);
    EXPECT_EQ(Column(0), "1 2 2 4  ");
}

TEST_F(RankingDialog, OtherColumnsSortAscendingFirstAndKeepTheirDirections)
{
    struct Case
    {
        int column;
        const char* names;
        const char* why;
    };
    // The cases run in turn on one dialog, so each starts from the order and directions the
    // earlier clicks left; moving one changes what the others should expect. For the average
    // column, score sum over games gives Alice 25, Carol 10, bob -5 and Dave -37.5. Ties keep
    // their order in both directions, so descending is not the ascending list reversed: Carol
    // stays before bob.
    const Case cases[] = {
        {3, "Dave Eve Frank Carol bob Alice", "rating ascending; ties keep their order"},
        {3, "Alice Carol bob Eve Frank Dave", "the second click turns it round"},
        // Empty averages (no games) are -50000: before every number ascending.
        {4, "Eve Frank Dave bob Carol Alice", "average ascending, empty cells first"},
        {4, "Alice Carol bob Dave Eve Frank", "descending, empty cells last"},
        {1, "Alice bob Carol Dave Eve Frank", "names ignoring case"},
        // The average column remembers it was last descending: a new click
        // starts ascending again.
        {4, "Eve Frank Dave bob Carol Alice", "a column clicked anew starts ascending"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        ClickHeader(c.column);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(m_dlg.GetList()->GetSortColumn(), c.column);
    }
    EXPECT_EQ(Selected(), "Alice");
}

TEST_F(RankingDialog, PropertiesNeedExactlyOneRow)
{
    Select({"Carol"});
    EXPECT_TRUE(m_dlg.GetPropertiesButton()->isEnabled());
    QTest::mouseClick(m_dlg.GetPropertiesButton(), Qt::LeftButton);
    EXPECT_EQ(m_Shown, (std::vector<std::string>{"Carol/2"}));
    EXPECT_EQ(Selected(), "Carol");

    Select({"Carol", "Dave"});
    EXPECT_FALSE(m_dlg.GetPropertiesButton()->isEnabled());
    // Called directly, because a click on the disabled button would not reach the handler. The
    // handler has to refuse two rows by itself, which the count of one below confirms.
    m_dlg.OnProperties();
    Select({});
    EXPECT_FALSE(m_dlg.GetPropertiesButton()->isEnabled());
    EXPECT_EQ(m_Shown.size(), 1u);

    // A character whose file is gone shows nothing.
    std::filesystem::remove(PathOf("DAVE0001"));
    Select({"Dave"});
    m_dlg.OnProperties();
    EXPECT_EQ(m_Shown.size(), 1u);
}

TEST_F(RankingDialog, ClearAsksClearsTheSelectedAndReselectsTheLast)
{
    // Ascending rating puts Dave in the top row and Alice in the bottom one, which decides who is
    // cleared last.
    ClickHeader(3);
    Select({"Alice", "Dave"});
    m_bAnswer = false;
    m_dlg.OnClear();
    // The refused question leaves the file as it was.
    EXPECT_EQ(Opened("ALICE001").GetRating(), 1300);

    m_bAnswer = true;
    m_dlg.OnClear();
    // The refused question counts as well, hence two.
    EXPECT_EQ(m_Questions.size(), 2u);
    EXPECT_EQ(m_Questions.back(), "このｷｬﾗｸﾀｰの情報をｸﾘｱします。よろしいですか？");
    EXPECT_EQ(Opened("ALICE001").GetRating(), 1000);
    EXPECT_EQ(Opened("DAVE0001").m_Counters[counter::kGames], 0);
    EXPECT_EQ(Opened("BOB00001").GetRating(), 1100);
    // Back in rank order: Carol and bob share rank 1 now.
    EXPECT_EQ(Column(0), "1 1    ");
    // Alice was cleared after Dave (she stood below him in rating order).
    EXPECT_EQ(Selected(), "Alice");

    // With nothing selected Clear still asks, clears nothing and selects nothing.
    Select({});
    // m_bAnswer is still true here, so it is the empty selection and not a refusal that leaves the
    // ranks alone.
    m_dlg.OnClear();
    EXPECT_EQ(m_Questions.size(), 3u);
    EXPECT_EQ(Column(0), "1 1    ");
    EXPECT_EQ(Selected(), "");
}

TEST_F(RankingDialog, ClearAllLeavesNoRankAndEveryRatingAt1000)
{
    ClickHeader(1);
    m_dlg.OnClearAll();
    EXPECT_EQ(m_Questions.back(), "すべてのｷｬﾗｸﾀｰの順位情報をｸﾘｱします。よろしいですか？");
    // Five blanks join six empty cells.
    EXPECT_EQ(Column(0), "     ");
    EXPECT_EQ(Column(3), "1000 1000 1000 1000 1000 1000");
    // Refilled in the catalogue's order of the list's column (names, which
    // the catalogue compares with their case), row 0 selected.
    EXPECT_EQ(Names(), "Alice Carol Dave Eve Frank bob");
    EXPECT_EQ(Selected(), "Alice");
    // The files have to be reset too, not just the cells on show.
    for (const Character& c : kCharacters)
        EXPECT_EQ(Opened(c.title).GetRating(), 1000) << c.name;
}
