/*
 * Tests the yaku management dialog with its import, clear and test dialogs. The manage dialog
 * edits a working copy of the yaku rows and commits it to CYakuData only on OK, which also saves
 * the default file; the two yakuman switches, in contrast, act on the live table at once and have
 * to be put back on cancel. ManageFixture sets up the data, a folder and scripted prompts, and the
 * tests toggle rows or press buttons and then compare list, rows, data and files. In the editable
 * list a row number is the slot number.
 */
#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PaiPickStatic.h"
#include "widgets/ToggleCheckListBox.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <gtest/gtest.h>

#include "editors/rules/ImportYakuDlg.h"
#include "editors/rules/YakuClearDlg.h"
#include "editors/rules/YakuManageDlg.h"
#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuTestDlg.h"
#include "editors/rules/YakuWorkingCopy.h"
#include "tests/editors/rules/EditorTestUtil.h"

namespace
{
// The built-in yaku with two user yaku derived from pattern yaku 9: 60 from
// 9 and 61 from 60, both enabled.
struct ManageFixture
{
    CTempFolder folder;
    CYakuData data;
    CPromptScript prompts;
    std::unique_ptr<CYakuManageDlg> dialog;

    // Both user yaku are copies of slot 9 with their own id, base and name, which gives the chain
    // 61, 60, 9. The dialog keeps a pointer to data, so data is declared before it and destroyed
    // after it.
    explicit ManageFixture(bool editable = true, bool locked = false)
    {
        data.SetDefaults();
        data.SetUserDataDir(folder.m_Path);
        for (auto [slot, base] : {std::pair{60, 9}, std::pair{61, 60}})
        {
            YakuSlotRecord r;
            data.ExportSlot(r, 9);
            r.bytes[yakurec::kId] = static_cast<uint8_t>(slot);
            r.bytes[yakurec::kBaseId] = static_cast<uint8_t>(base);
            r.bytes[yakurec::kEnabled] = 1;
            yakurec::SetName(r, "派生" + std::to_string(slot));
            // EXPECT is used because the ASSERT macros contain a return and cannot stand in a
            // constructor.
            EXPECT_TRUE(data.ImportSlot(slot, r));
        }
        CYakuManageDlg::Context context;
        context.m_pData = &data;
        context.m_bEditable = editable;
        context.m_bLocked = locked;
        context.m_UserDataDir = folder.m_Path;
        dialog = std::make_unique<CYakuManageDlg>(context);
        dialog->show();
        QApplication::processEvents();
    }
    CToggleCheckListBox* List() const { return dialog->GetList(); }
    // What a click on a row's check box does.
    void Toggle(int row)
    {
        // The row is made current first, as a click does, and the changed check state then sets
        // off the dialog's own handling, which may ask and may put the check back.
        List()->SetCurSel(row);
        QListWidgetItem* item = List()->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

TEST(YakuManage, UncheckingABaseAsksAndUnchecksItsDerivedYaku)
{
    // The first pass cancels the question and the second accepts it, so both outcomes are seen on
    // the same chain.
    ManageFixture f;
    QStringList listed;
    int mode = -1;
    f.prompts.m_Modal = [&](QDialog& d)
    {
        auto* ask = qobject_cast<CYakuClearDlg*>(&d);
        if (!ask)
            return static_cast<int>(IDCANCEL);
        ask->show();
        listed = ask->GetListedNames();
        mode = ask->windowTitle() == QStringLiteral("役を［使用しない］に設定") ? 1 : 0;
        WriteShot(ask, QStringLiteral("dialog213.png"));
        return static_cast<int>(IDCANCEL);
    };
    f.Toggle(9);
    // Yaku 61 rests on 9 only through 60, so its place in the list shows that the whole chain is
    // followed, not just the direct children.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("派生60"), QStringLiteral("派生61")}));
    EXPECT_EQ(mode, 1);
    // Cancel left every check as it was.
    for (int row : {9, 60, 61})
        EXPECT_EQ(f.List()->GetCheck(row), 1) << row;
    EXPECT_FALSE(f.dialog->IsRecordsModified());

    f.prompts.m_Modal = [](QDialog&) { return static_cast<int>(IDOK); };
    f.Toggle(9);
    for (int row : {9, 60, 61})
    {
        EXPECT_EQ(f.List()->GetCheck(row), 0) << row;
        // List and working rows have to agree: the check box is only the display, while the
        // enabled byte is what OK commits.
        EXPECT_EQ(f.dialog->GetRows()[static_cast<std::size_t>(row)].bytes[yakurec::kEnabled], 0) << row;
    }
    EXPECT_EQ(FindControl<QPushButton>(f.dialog.get(), IDOK)->text(), QStringLiteral("更新"));

    // Checking the last derived yaku switches its base chain on again.
    f.Toggle(61);
    for (int row : {9, 60, 61})
        EXPECT_EQ(f.List()->GetCheck(row), 1) << row;
    // An empty slot cannot be checked.
    f.Toggle(100);
    EXPECT_EQ(f.List()->GetCheck(100), 0);
}

TEST(YakuManage, ClearResetsBuiltInYakuAndEmptiesUserYaku)
{
    ManageFixture f;
    // Two yes answers are queued because two clears follow, of a built-in yaku and of a user yaku.
    // The first must have produced exactly one message by the time it is checked.
    f.prompts.m_Answers = {IDYES, IDYES};
    // A changed built-in yaku gets its definition back and keeps its check.
    f.dialog->GetList()->SetCurSel(12);
    f.prompts.m_Modal = [](QDialog&) { return static_cast<int>(IDOK); };
    f.dialog->PressButton(CYakuManageDlg::kPropertiesId);
    f.dialog->PressButton(CYakuManageDlg::kClearId);
    ASSERT_EQ(f.prompts.m_Messages.size(), 1);
    EXPECT_TRUE(f.prompts.m_Messages[0].contains(QStringLiteral("初期設定の状態に戻します")));
    EXPECT_EQ(f.List()->GetCheck(12), 1);
    // Clearing a user yaku that is the base of another clears both.
    f.List()->SetCurSel(60);
    f.dialog->PressButton(CYakuManageDlg::kClearId);
    // Type 0 is an empty slot. Yaku 61 has to go along with 60, or it would be left with a base
    // that no longer exists.
    EXPECT_EQ(yakurec::Type(f.dialog->GetRows()[60]), 0);
    EXPECT_EQ(yakurec::Type(f.dialog->GetRows()[61]), 0);
    EXPECT_EQ(f.List()->item(60)->text(), QStringLiteral("(未定義)"));
    EXPECT_EQ(f.List()->GetCheck(60), 0);
    EXPECT_TRUE(f.dialog->IsRecordsModified());
    // OK commits and saves the default file.
    f.dialog->PressButton(IDOK);
    // Up to this point only the working rows were changed; the slot in data becomes empty when OK
    // commits them.
    EXPECT_EQ(f.data.GetSlotType(60), kYakuSlotEmpty);
    EXPECT_TRUE(std::filesystem::exists(f.folder.m_Path / CYakuData::kDefaultFileName));
}

TEST(YakuManage, LoadThenOkCommitsTheFileAndItsSwitches)
{
    ManageFixture f;
    CYakuData file;
    file.SetDefaults();
    // The pattern is four blocks that are all triplets. Slot 70 is free in the fixture, so its
    // name can come only from the file.
    YakuSlotRecord r = yakurec::NewPatternRecord(70);
    yakurec::SetName(r, "読込役");
    r.bytes[yakurec::kMentsuCount] = 4;
    r.bytes[yakurec::kKoutsuCount] = 4;
    ASSERT_TRUE(file.ImportSlot(70, r));
    // The switches are stored with the yaku, so the file carries its own pair, and the test
    // expects 0 and 1 to replace whatever the dialog opened with.
    file.GetTable().SetKazoeYakuman(0);
    file.GetTable().SetDoubleYakuman(1);
    const auto path = f.folder.m_Path / "other.KYD";
    ASSERT_TRUE(file.Save(path, true));
    f.prompts.m_File = [&](const QString&, bool) { return QString::fromStdString(path.string()); };
    f.dialog->PressButton(CYakuManageDlg::kLoadId);
    EXPECT_EQ(f.List()->item(70)->text(), QStringLiteral("読込役"));
    // Loading replaces the whole set and does not merge: slot 60 is not filled in the file, so the
    // fixture's yaku disappears from the list.
    EXPECT_EQ(f.List()->item(60)->text(), QStringLiteral("(未定義)"));
    f.dialog->PressButton(IDOK);
    EXPECT_EQ(f.data.GetSlotType(70), kYakuSlotPattern);
    EXPECT_EQ(f.data.GetSlotType(60), kYakuSlotEmpty);
    EXPECT_EQ(f.data.GetTable().GetKazoeYakuman(), 0);
    EXPECT_EQ(f.data.GetTable().GetDoubleYakuman(), 1);
}

TEST(YakuManage, ABrokenFileLoadsNothing)
{
    ManageFixture f;
    const auto path = f.folder.m_Path / "broken.KYD";
    std::ofstream(path) << "not yaku";
    f.prompts.m_File = [&](const QString&, bool) { return QString::fromStdString(path.string()); };
    f.dialog->PressButton(CYakuManageDlg::kLoadId);
    EXPECT_EQ(f.prompts.m_Messages, QStringList{QStringLiteral("この役データはロードできません")});
    // The old rows are still there and nothing counts as modified, so a file that cannot be read
    // has no effect on the working copy.
    EXPECT_EQ(f.List()->item(60)->text(), QStringLiteral("派生60"));
    EXPECT_FALSE(f.dialog->IsRecordsModified());
}

TEST(YakuManage, CancelPutsAClickedSwitchBack)
{
    ManageFixture f;
    const uint8_t before = f.data.GetTable().GetDoubleYakuman();
    QTest::mouseClick(FindControl<CBmpButton>(f.dialog.get(), CYakuManageDlg::kDoubleId), Qt::LeftButton);
    // This reads the live table, not a copy: the click has already changed it before OK. Cancel
    // therefore cannot just drop the working rows but has to restore the value from the time of
    // opening.
    EXPECT_NE(f.data.GetTable().GetDoubleYakuman(), before);
    f.dialog->PressButton(IDCANCEL);
    EXPECT_EQ(f.data.GetTable().GetDoubleYakuman(), before);
}

TEST(YakuManage, GivingUpTheSaveLeavesTheYakuDataAsItWas)
{
    ManageFixture f;
    // A folder where the file should be: nothing can be written there.
    std::filesystem::create_directory(f.folder.m_Path / CYakuData::kDefaultFileName);
    // Unchecking 60 affects 61 as well, so the question has to be accepted for the change to take
    // place.
    f.prompts.m_Modal = [](QDialog&) { return static_cast<int>(IDOK); };
    f.Toggle(60);
    const uint8_t counted = f.data.GetTable().GetKazoeYakuman();
    const uint8_t doubled = f.data.GetTable().GetDoubleYakuman();
    QTest::mouseClick(FindControl<CBmpButton>(f.dialog.get(), CYakuManageDlg::kDoubleId), Qt::LeftButton);
    QTest::mouseClick(FindControl<CBmpButton>(f.dialog.get(), CYakuManageDlg::kCountedId), Qt::LeftButton);
    // The answers are used in order, one per message: retry saves again, cancel leads to a
    // question, no goes back to the failed save, and cancel followed by yes gives up. That makes
    // the five messages counted below.
    f.prompts.m_Answers = {editorprompt::IDRETRY, IDCANCEL, IDNO, IDCANCEL, IDYES};
    f.dialog->PressButton(IDOK);
    ASSERT_EQ(f.prompts.m_Messages.size(), 5);
    EXPECT_TRUE(f.prompts.m_Messages[0].contains(
        QString::fromStdString((f.folder.m_Path / CYakuData::kDefaultFileName).string())));
    // Yaku 60 was unchecked in the list before OK, so finding it enabled shows that the commit was
    // undone after the save failed. The switches need their own restoring, as the clicks had
    // already reached the table.
    EXPECT_TRUE(f.data.IsEnabled(60)) << "the yaku data is as before OK";
    EXPECT_EQ(f.data.GetTable().GetKazoeYakuman(), counted) << "the switches are as at opening";
    EXPECT_EQ(f.data.GetTable().GetDoubleYakuman(), doubled);
}

TEST(YakuManage, ReadOnlyListsOnlyTheYakuAndChangesNothing)
{
    ManageFixture f(false);
    EXPECT_EQ(f.dialog->windowTitle(), QStringLiteral("役の確認"));
    // Empty slots are left out here, so the list holds the built-in yaku and the fixture's two. A
    // row number need not be a slot number in this mode.
    EXPECT_EQ(f.List()->count(), kBuiltinYakuCount + 2);
    EXPECT_FALSE(f.List()->IsEnabled(0));
    EXPECT_FALSE(FindControl<QPushButton>(f.dialog.get(), CYakuManageDlg::kClearId)->isVisible());
    f.dialog->PressButton(IDOK);
    // OK is only a way to close the dialog here, so it must not create the default file.
    EXPECT_FALSE(std::filesystem::exists(f.folder.m_Path / CYakuData::kDefaultFileName));
}

TEST(YakuManage, TestShowsASampleHand)
{
    ManageFixture f;
    WriteShot(f.dialog.get(), QStringLiteral("dialog183.png"));
    f.List()->SetCurSel(9);
    // The signal is raised by hand to stand for a user's selection before the state of the test
    // button is read.
    emit f.List()->SelChange();
    EXPECT_TRUE(FindControl<QPushButton>(f.dialog.get(), CYakuManageDlg::kTestId)->isEnabled());
    int shown = 0;
    f.prompts.m_Modal = [&](QDialog& d)
    {
        if (auto* test = qobject_cast<CYakuTestDlg*>(&d))
        {
            ++shown;
            test->show();
            // A complete hand has 14 tiles, and each quad adds one, hence a lower bound and not an
            // exact count.
            EXPECT_GE(test->GetPicker()->GetCount(), 14);
            WriteShot(test, QStringLiteral("dialog138.png"));
        }
        return static_cast<int>(IDOK);
    };
    f.dialog->PressButton(CYakuManageDlg::kTestId);
    EXPECT_EQ(shown, 1);
}

TEST(YakuManage, ImportWithoutAConfiguredFolderStillOffersTheBrowseButton)
{
    ManageFixture f;
    // Another yaku file, named as the program's own, in the user's data folder.
    CYakuData other;
    other.SetDefaults();
    YakuSlotRecord r = yakurec::NewPatternRecord(90);
    yakurec::SetName(r, "他所の役");
    r.bytes[yakurec::kMentsuCount] = 4;
    r.bytes[yakurec::kKoutsuCount] = 4;
    ASSERT_TRUE(other.ImportSlot(90, r));
    // The import accepts a file by its name, so this one has to be spelt exactly so. It lies in
    // the user's data folder, where it must still not appear as an installed source.
    const auto file = f.folder.m_Path / "TvYaku.KYD";
    ASSERT_TRUE(other.Save(file, true));
    f.prompts.m_File = [&](const QString&, bool) { return QString::fromStdString(file.string()); };
    // Starting at -1 separates an empty list, which is 0, from a dialog that was not opened at
    // all.
    int listed = -1;
    f.prompts.m_Modal = [&](QDialog& d)
    {
        auto* import = qobject_cast<CImportYakuDlg*>(&d);
        if (!import)
            return static_cast<int>(IDCANCEL);
        import->show();
        QApplication::processEvents();
        listed = FindControl<QListWidget>(import, CImportYakuDlg::kListId)->count();
        import->OnBrowse();
        // The browse step closes the dialog by itself, and its result is passed on so that the
        // manage dialog takes over the imported rows.
        return import->result();
    };
    f.dialog->PressButton(CYakuManageDlg::kImportId);
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(f.prompts.m_Messages.isEmpty());
    EXPECT_TRUE(f.dialog->IsRecordsModified());
    EXPECT_TRUE(f.List()->findItems(QStringLiteral("他所の役"), Qt::MatchExactly).size() == 1);
}

TEST(YakuTestDialog, ShowsEveryBlockKind)
{
    CPromptScript prompts;
    // Each tile is the first of its block, and the kinds array says what the block is; 255 marks
    // unused places. Adding 8 marks a block as called. The blocks are a sequence, a quad, a called
    // triplet, a sequence and a pair, which makes 3 + 4 + 3 + 3 + 2 = 15 tiles.
    std::array<uint8_t, 14> tiles{0, 13, 27, 18, 33};
    std::array<uint8_t, 14> blocks;
    blocks.fill(255);
    const uint8_t kinds[5] = {1, 3, 8 + 2, 1, 4};
    std::copy(std::begin(kinds), std::end(kinds), blocks.begin());
    CYakuTestDlg dialog(tiles, blocks);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.GetPicker()->GetCount(), 15);
    // The called triplet and what follows carry the called mark.
    EXPECT_EQ(dialog.GetPicker()->GetValue(6), 0);
    EXPECT_EQ(dialog.GetPicker()->GetValue(7), 1);
    WriteShot(&dialog, QStringLiteral("dialog138_blocks.png"));
}

TEST(ImportYaku, ListsInstalledSourcesAndImportsByName)
{
    CPromptScript prompts;
    CTempFolder folder;
    const auto edition = folder.m_Path / "old";
    std::filesystem::create_directories(edition / "UserData");
    CYakuData old;
    old.SetDefaults();
    YakuSlotRecord r = yakurec::NewPatternRecord(56);
    yakurec::SetName(r, "旧版の役");
    r.bytes[yakurec::kMentsuCount] = 4;
    r.bytes[yakurec::kKoutsuCount] = 4;
    ASSERT_TRUE(old.ImportSlot(56, r));
    // The file goes into a UserData folder below the edition's path; the source entry itself names
    // only the edition's folder.
    ASSERT_TRUE(old.Save(edition / "UserData" / CImportYakuDlg::kYakuFileName, true));

    CYakuData data;
    data.SetDefaults();
    yakuwork::Rows rows = yakuwork::FromYakuData(data, true);
    CImportYakuDlg::Sources sources{};
    sources[1] = edition.string();
    sources[3] = (folder.m_Path / "missing").string();
    // Bits 1 and 3 are set because those two entries have a path. The mask does not look for the
    // folder, which is why the missing one counts here but is not listed by the dialog.
    EXPECT_EQ(CImportYakuDlg::GetInstalledSources(sources), 0b1010);
    CImportYakuDlg dialog(sources, rows, folder.m_Path);
    dialog.show();
    QApplication::processEvents();
    auto* list = FindControl<QListWidget>(&dialog, CImportYakuDlg::kListId);
    ASSERT_EQ(list->count(), 1) << "an edition without its file is not listed";
    WriteShot(&dialog, QStringLiteral("dialog139.png"));

    // A browsed file must carry the program's own name exactly.
    const auto lower = folder.m_Path / "tvyaku.kyd";
    prompts.m_File = [&](const QString&, bool) { return QString::fromStdString(lower.string()); };
    dialog.OnBrowse();
    EXPECT_EQ(prompts.m_Messages, QStringList{QStringLiteral("役ファイルではありません。")});

    // The refused file leaves the dialog usable: OK still imports from the listed edition, and the
    // result arrives in the caller's rows.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), IDOK);
    // Names present replace their slots; the new one lands in the lowest free slot.
    EXPECT_EQ(yakurec::GetName(rows[56]), "旧版の役");
    // The imported yaku is in its slot but switched off, so the user has to enable it in the list.
    EXPECT_EQ(rows[56].bytes[yakurec::kEnabled], 0);
    EXPECT_EQ(yakurec::Type(rows[57]), kYakuSlotEmpty);
}
} // namespace
