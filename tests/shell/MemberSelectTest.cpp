// The choice of a game's members: the stored choice, the random pick and the
// automatic selection (headless), and the member selection dialog driven
// offscreen.

#include "characters/CharCatalog.h"
#include "characters/CharaRecords.h"
#include "characters/PdatDoc.h"
#include "platform/MemorySettingsStore.h"
#include "records/Profile.h"
#include "shell/MemberChoice.h"
#include "shell/MemberListBox.h"
#include "shell/MemberSelectDlg.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/shell/DocTestSupport.h"

namespace
{
using namespace doctest;

// Pads to two digits, so 3 gives Chara03 and 12 gives Chara12. The case "a prefix is no name"
// depends on this: Chara0 is the start of real names but equals none of them.
std::string Name(int i) { return "Chara" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

// Base of the tests without a dialog, and of the dialog tests too. Characters come from files in
// the user data folder by way of the catalogue, and the stored choice comes from m_store. A test
// fills both before it runs the code under test.
class MemberChoiceTest : public DocFixture
{
protected:
    // Computer characters Chara00.. with 100 + i games each.
    void AddCharacters(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The index shows up twice: character 3 is saved as CH103 and has 103 games. A higher
            // index therefore means more games played, so the tests can tell from the names alone
            // who is least played.
            CPdatDoc doc;
            doc.LoadDefaultChara();
            doc.SetCharaName(Name(i));
            doc.SetUserChara(0);
            doc.m_Counters[counter::kGames] = 100 + i;
            ASSERT_TRUE(doc.SaveAs(GetDataFolders().GetUserDataDir() + "CH" + std::to_string(100 + i) + "." +
                                   CPdatDoc::kComputerExt));
        }
        // Loaded once all the files are written, because the selection code is handed this
        // catalogue and not the folder.
        GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    }

    // Writes through the program's own SaveChoice, so the tests read back the layout the program
    // uses. By default the user plays and there is no assistant.
    void Store(const std::vector<std::string>& names, int compOnly = 0, const std::string& assistant = {})
    {
        memberchoice::StoredChoice choice;
        choice.names = names;
        choice.compOnly = compOnly;
        choice.assistant = assistant;
        memberchoice::SaveChoice(m_store, choice);
    }

    // The default "?" tells a value that was never written from one written as empty: the dialog
    // test that expects "" for CharName4 would get "?" if the name had been left out.
    std::string Value(const char* name) { return GetProfileString(m_store, regkey::kSelmen, name, "?"); }

    // Kept in memory and made anew with the fixture for each test, so no choice carries over from
    // one test to the next.
    platform::CMemorySettingsStore m_store;
};

TEST_F(MemberChoiceTest, AStoredChoiceIsUsableOnlyWhenWholeAndLongEnough)
{
    AddCharacters(5);
    struct Case
    {
        const char* what;
        std::vector<std::string> names;
        int compOnly;
        bool usable;
        // How many of the stored names are left after loading. Names the catalogue does not know
        // are dropped, so "one gone" keeps 2 of its 3.
        std::size_t kept;
    };
    // compOnly decides how many names are enough: three when the user plays, four when only
    // computer characters do. The same three names are thus usable with 0 and too few with 1,
    // although all three are kept.
    const std::vector<Case> cases = {
        {"three present", {Name(0), Name(1), Name(2)}, 0, true, 3},
        {"case of ASCII letters ignored", {"CHARA00", Name(1), Name(2)}, 0, true, 3},
        {"one gone", {Name(0), "Gone", Name(2)}, 0, false, 2},
        {"a prefix is no name", {"Chara0", Name(1), Name(2)}, 0, false, 2},
        {"three without the user", {Name(0), Name(1), Name(2)}, 1, false, 3},
        {"four without the user", {Name(0), Name(1), Name(2), Name(3)}, 1, true, 4},
        {"nothing stored", {}, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The assistant is unknown in every case. It must load as empty, and it must not make an
        // otherwise good choice unusable.
        Store(c.names, c.compOnly, "Gone");
        const memberchoice::StoredChoice choice = memberchoice::LoadStoredChoice(m_store, GetCharCatalog());
        EXPECT_EQ(choice.IsUsable(memberchoice::kMembers), c.usable);
        EXPECT_EQ(choice.names.size(), c.kept);
        EXPECT_TRUE(choice.assistant.empty());
    }
}

TEST_F(MemberChoiceTest, TheRandomPickTakesUnstoredCharactersFromTheTenLeastPlayed)
{
    AddCharacters(15);
    // Chara00-02 are stored. Each pick draws among the ten least played of
    // those still eligible: the draw 0 takes the least played, the draw 9
    // the tenth.
    struct Case
    {
        int value;
        std::vector<std::string> picked;
    };
    // The draw is taken modulo ten, so 10 picks the same characters as 0. With a draw of 9, twelve
    // are free, Chara03 to Chara14, and the tenth is Chara12. Without it the tenth of eleven is
    // Chara13, and then the last of ten is Chara14.
    for (const Case& c : {Case{0, {Name(3), Name(4), Name(5)}}, Case{10, {Name(3), Name(4), Name(5)}},
                          Case{9, {Name(12), Name(13), Name(14)}}, Case{2, {Name(5), Name(6), Name(7)}}})
    {
        SCOPED_TRACE(c.value);
        memberchoice::StoredChoice choice;
        choice.names = {Name(0), Name(1), Name(2)};
        // The names passed in are the ones to avoid, and on success the picked names replace them.
        ASSERT_TRUE(memberchoice::RandomPick(GetCharCatalog(), choice, 3, [&] { return c.value; }));
        EXPECT_EQ(choice.names, c.picked);
    }
}

TEST_F(MemberChoiceTest, TooFewCharactersGiveStoredNamesBackOrFail)
{
    AddCharacters(4);
    memberchoice::StoredChoice choice;
    choice.names = {Name(0), Name(1), Name(2)};
    // Only one is free: stored names come back until three can be picked.
    ASSERT_TRUE(memberchoice::RandomPick(GetCharCatalog(), choice, 3, [] { return 1; }));
    EXPECT_EQ(choice.names.size(), 3u);

    // Four needed of three characters: nothing to offer.
    GetCharCatalog().ResetStorage(false);
    // This is the file of Chara03, numbered 100 + 3. Removing it and loading again leaves three
    // characters.
    std::filesystem::remove(GetDataFolders().GetUserDataDir() + "CH103.KCC");
    GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    // The 1 for compOnly raises the need to four. With 0, three names would do.
    Store({Name(0), Name(1), Name(2)}, 1);
    memberchoice::AutoInputs inputs;
    inputs.randomPick = true;
    inputs.userNeeded = true;
    MemberSelection selection;
    // A marker value: it must still be there after the failure, which shows that a failed
    // selection leaves the count as it was.
    selection.count = 7;
    EXPECT_FALSE(memberchoice::SelectAutomatically(
        m_store, GetCharCatalog(), inputs, [] { return 0; }, selection));
    EXPECT_EQ(selection.count, 7);
}

TEST_F(MemberChoiceTest, TheAutomaticChoiceFillsTheSelectionAndStoresIt)
{
    AddCharacters(6);
    // The names are out of catalogue order on purpose, so the selection can only match by
    // following the stored order: Chara04, Chara01, Chara03. Chara05 is one too many, and the
    // assistant Chara02 is none of the members.
    Store({Name(4), Name(1), Name(3), Name(5)}, 0, Name(2));
    memberchoice::AutoInputs inputs;
    inputs.userNeeded = true;
    MemberSelection selection;
    ASSERT_TRUE(memberchoice::SelectAutomatically(
        m_store, GetCharCatalog(), inputs, [] { return 0; }, selection));
    // More names than needed: the first three.
    EXPECT_EQ(selection.count, 3);
    EXPECT_EQ(selection.names[0], Name(4));
    EXPECT_EQ(selection.names[2], Name(3));
    EXPECT_EQ(selection.userPlays, 1);
    EXPECT_EQ(selection.assistantOn, 1);
    EXPECT_EQ(selection.assistantName, Name(2));
    // The spare fourth name is not used in this game but stays in the store.
    EXPECT_EQ(Value("CharName4"), Name(5));

    // A demonstration is watched, picks at random and stores nothing.
    inputs.demonstration = true;
    inputs.userNeeded = false;
    inputs.randomPick = true;
    ASSERT_TRUE(memberchoice::SelectAutomatically(
        m_store, GetCharCatalog(), inputs, [] { return 0; }, selection));
    EXPECT_EQ(selection.count, 4);
    EXPECT_EQ(selection.userPlays, 0);
    // The store still holds the earlier choice. Had the four watched players been saved, CompOnly
    // would read "1", as it does after the dialog takes four.
    EXPECT_EQ(Value("CharName1"), Name(4));
    EXPECT_EQ(Value("CompOnly"), "0");
}

// ---- the dialog

class MemberDialogTest : public MemberChoiceTest
{
protected:
    // The attribute lets the dialog go through a real show without appearing on the screen.
    // Handling the pending events first means that the tests look at a dialog that has finished
    // opening. Options such as m_bDemo are set before this call.
    void Open(CMemberSelectDlg& dialog)
    {
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
        QApplication::processEvents();
    }

    // Clicks the item of the list.
    void Click(CMemberSelectDlg& dialog, int item)
    {
        CMemberListBox* list = dialog.GetList();
        // The rectangle is in the coordinates of the viewport, so the click has to go to the
        // viewport and not to the list itself.
        const QRect r = list->visualItemRect(list->item(item));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // The label counts down the ticks still missing: 3 with nothing ticked, 0 when OK becomes
    // available.
    QString Count(CMemberSelectDlg& dialog)
    {
        return FindControl<QLabel>(&dialog, CMemberSelectDlg::kCountId)->text();
    }
    bool OkEnabled(CMemberSelectDlg& dialog) { return FindControl<QPushButton>(&dialog, IDOK)->isEnabled(); }

    // The dialog gets this in its constructor and has filled it by the time it closes with OK. As
    // a member of the fixture it outlives the dialog, which is local to the test.
    MemberSelection m_selection;
};

TEST_F(MemberDialogTest, WithoutAStoredChoiceOkWaitsForThreeTicks)
{
    AddCharacters(5);
    CMemberSelectDlg dialog(m_store, m_selection);
    dialog.m_bUserNeeded = true;
    Open(dialog);
    CMemberListBox* list = dialog.GetList();
    EXPECT_EQ(list->GetTickCount(), 0);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(OkEnabled(dialog));
    EXPECT_EQ(Count(dialog), QStringLiteral("3"));
    Click(dialog, 0);
    Click(dialog, 1);
    EXPECT_FALSE(OkEnabled(dialog));
    // Space on the current item ticks it.
    list->setFocus();
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->GetTickCount(), 3);
    EXPECT_TRUE(OkEnabled(dialog));
    EXPECT_EQ(Count(dialog), QStringLiteral("0"));
    // A fourth tick is refused; a ticked item unticks.
    Click(dialog, 3);
    EXPECT_FALSE(list->IsTicked(3));
    // Items 0, 1 and 2 were ticked. Unticking 1 leaves two, and ticking 4 below makes it 0, 2 and
    // 4, so Chara04 becomes the third name.
    Click(dialog, 1);
    EXPECT_FALSE(list->IsTicked(1));
    EXPECT_FALSE(OkEnabled(dialog));
    Click(dialog, 4);
    QTest::mouseClick(FindControl<QPushButton>(&dialog, IDOK), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(m_selection.count, 3);
    EXPECT_EQ(m_selection.names[2], Name(4));
    EXPECT_EQ(m_selection.userPlays, 1);
    EXPECT_EQ(m_selection.assistantOn, 0);
    EXPECT_EQ(Value("CharName1"), Name(0));
    EXPECT_EQ(Value("CharName3"), Name(4));
    EXPECT_EQ(Value("CharName4"), "");
    EXPECT_EQ(Value("CompOnly"), "0");
    EXPECT_EQ(Value("Assistant"), "");
}

TEST_F(MemberDialogTest, NobodyPlayingTakesFourAndNoAssistant)
{
    AddCharacters(5);
    Store({Name(0), "Gone", Name(2)}, 0, Name(3));
    CMemberSelectDlg dialog(m_store, m_selection);
    Open(dialog);
    CMemberListBox* list = dialog.GetList();
    // The names that still exist are ticked.
    EXPECT_EQ(list->GetTickCount(), 2);
    auto* compOnly = FindControl<CBmpButton>(&dialog, CMemberSelectDlg::kCompOnlyId);
    auto* assistant = FindControl<QComboBox>(&dialog, CMemberSelectDlg::kAssistantId);
    EXPECT_EQ(assistant->currentText().toStdString(), Name(3));
    // Checking this takes the user out of the game: the limit goes from three to four, and there
    // is nobody left to assist.
    QTest::mouseClick(compOnly, Qt::LeftButton);
    EXPECT_EQ(list->GetLimit(), 4);
    EXPECT_FALSE(assistant->isEnabled());
    Click(dialog, 1);
    Click(dialog, 3);
    EXPECT_TRUE(OkEnabled(dialog));
    // Four ticked: the check cannot be cleared until one is unticked.
    EXPECT_FALSE(compOnly->isEnabled());
    // Clearing the check would bring the limit back to three, which four ticks exceed. With item 3
    // unticked three remain, so the check is available again.
    Click(dialog, 3);
    EXPECT_TRUE(compOnly->isEnabled());
    Click(dialog, 3);
    QTest::mouseClick(FindControl<QPushButton>(&dialog, IDOK), Qt::LeftButton);
    EXPECT_EQ(m_selection.count, 4);
    EXPECT_EQ(m_selection.userPlays, 0);
    EXPECT_EQ(Value("CompOnly"), "1");
    EXPECT_EQ(Value("CharName4"), Name(3));
}

TEST_F(MemberDialogTest, ChangingTheOrderKeepsTheTicksWithTheirCharacters)
{
    AddCharacters(5);
    Store({Name(0), Name(1), Name(4)});
    CMemberSelectDlg dialog(m_store, m_selection);
    Open(dialog);
    CMemberListBox* list = dialog.GetList();
    auto* order = FindControl<QComboBox>(&dialog, CMemberSelectDlg::kOrderId);
    EXPECT_EQ(order->count(), 9);
    order->setCurrentIndex(3); // by games
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the test
    // sends it itself.
    emit order->activated(3);
    QTest::mouseClick(FindControl<CBmpButton>(&dialog, CMemberSelectDlg::kReverseId), Qt::LeftButton);
    // Sorted by games and reversed, the most played comes first: Chara04 with 104 games, down to
    // Chara00 with 100. The ticks must now be on rows 0, 3 and 4.
    EXPECT_EQ(list->GetName(0), Name(4));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->IsTicked(i), list->GetName(i) != Name(2) && list->GetName(i) != Name(3)) << i;
    QTest::mouseClick(FindControl<QPushButton>(&dialog, IDOK), Qt::LeftButton);
    // The selection follows the order shown in the list, not the stored one, which began with
    // Chara00.
    EXPECT_EQ(m_selection.names[0], Name(4));
    EXPECT_EQ(Value("Order"), "3");
    EXPECT_EQ(Value("Reverse"), "1");
}

TEST_F(MemberDialogTest, ADemonstrationIgnoresClicksAndClosesByItself)
{
    AddCharacters(6);
    CMemberSelectDlg dialog(m_store, m_selection);
    dialog.m_bDemo = true;
    dialog.m_bRandomPick = true;
    dialog.m_bAutoClose = true;
    // Long enough for the checks below to find the close still pending, and short enough to end
    // within the wait of 5000 ms.
    dialog.m_nDelay = 1500;
    dialog.m_Random = [] { return 0; };
    Open(dialog);
    CMemberListBox* list = dialog.GetList();
    EXPECT_EQ(list->GetTickCount(), 4);
    EXPECT_TRUE(dialog.IsAutoCloseRunning());
    Click(dialog, 0);
    EXPECT_TRUE(dialog.IsAutoCloseRunning());
    // Cancel is ignored like the list: the dialog stays open and the countdown goes on.
    QTest::mouseClick(FindControl<QPushButton>(&dialog, IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(list->GetTickCount(), 4);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.IsAutoCloseRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
    // Closing by itself counts as OK, so the selection is filled as if the button had been
    // pressed.
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(m_selection.count, 4);
    EXPECT_EQ(m_selection.userPlays, 0);
}

TEST_F(MemberDialogTest, TouchingAControlStopsTheAutomaticClose)
{
    AddCharacters(5);
    Store({Name(0), Name(1), Name(2)});
    CMemberSelectDlg dialog(m_store, m_selection);
    dialog.m_bAutoClose = true;
    dialog.m_nDelay = 8000;
    Open(dialog);
    EXPECT_TRUE(dialog.IsAutoCloseRunning());
    // Three are ticked already, so this cannot add a fourth. The touch alone ends the countdown.
    Click(dialog, 3);
    EXPECT_FALSE(dialog.IsAutoCloseRunning());
    QTest::mouseClick(FindControl<QPushButton>(&dialog, CMemberSelectDlg::kClearId), Qt::LeftButton);
    EXPECT_EQ(dialog.GetList()->GetTickCount(), 0);
    EXPECT_FALSE(OkEnabled(dialog));
    EXPECT_EQ(Count(dialog), QStringLiteral("3"));
}
} // namespace
