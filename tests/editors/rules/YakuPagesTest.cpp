/*
 * Plays a user on the yaku property sheets and choice dialogs and checks what ends up in the
 * record. The sheet tests go through RunSheet, which puts a callback into the prompt script's
 * m_Modal before EditYakuRecord opens the sheet; the callback presses buttons on the visible sheet
 * and hands back its result, which decides whether the record is written. Messages raised on the
 * way collect in m_Messages in order, so the tests read them by index. The choice dialogs are
 * built and shown directly, without a script.
 */
#include "rules/YakuData.h"
#include "widgets/ControlId.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/RadioBtn.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "editors/rules/YakuChoiceDlgs.h"
#include "editors/rules/YakuPropN.h"
#include "editors/rules/YakuPropertySheets.h"
#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuWorkingCopy.h"
#include "tests/editors/rules/EditorTestUtil.h"

namespace
{
// Passing true keeps a row for the empty slots too, so a row's index equals its slot id. The tests
// rely on this when they write rows[9] or rows[60].
yakuwork::Rows DefaultRows()
{
    CYakuData data;
    data.SetDefaults();
    return yakuwork::FromYakuData(data, true);
}

// Runs the sheet of a record; the action plays the user on the open sheet
// and answers its result.
bool RunSheet(CPromptScript& prompts, YakuSlotRecord& record, int slot, const yakuwork::Rows& rows,
              const std::function<int(CPalPropertySheet&)>& action, bool editable = true)
{
    // Must be installed before EditYakuRecord, which calls it in place of a blocking dialog loop.
    // It holds the action by reference, so it is only usable during this call; the next RunSheet
    // replaces it.
    prompts.m_Modal = [&](QDialog& d)
    {
        auto* sheet = qobject_cast<CPalPropertySheet*>(&d);
        // Any other dialog that turns up is cancelled, so the run ends instead of working on a
        // null sheet.
        if (!sheet)
            return static_cast<int>(IDCANCEL);
        // The action clicks on controls and asks isVisible, so the sheet has to be shown and its
        // pending events handled first.
        sheet->show();
        QApplication::processEvents();
        return action(*sheet);
    };
    return EditYakuRecord(record, slot, editable, rows, true, nullptr);
}

// One record of each kind goes through open, page through, OK. Both the return value and a byte
// comparison must say that nothing changed.
TEST(YakuPages, EveryKindOfPageShowsItsRecord)
{
    CPromptScript prompts;
    const yakuwork::Rows rows = DefaultRows();
    struct Shot
    {
        int slot;
        const char* name;
    };
    // 9 a pattern yaku, 54 nagashi-type, 53 dora-type, 1 situational, 55 the one with a ron value.
    const Shot shots[] = {{9, "yaku_pattern"},
                          {54, "yaku_nagashi"},
                          {53, "yaku_dora"},
                          {1, "yaku_situation"},
                          {55, "yaku_situation55"}};
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.name);
        YakuSlotRecord record = rows[static_cast<std::size_t>(shot.slot)];
        // RunSheet edits the record in place, so the comparison needs a copy taken beforehand.
        const YakuSlotRecord before = record;
        const bool written = RunSheet(prompts, record, shot.slot, rows,
                                      [&](CPalPropertySheet& sheet)
                                      {
                                          auto* name = sheet.GetPage(0)->findChild<QLineEdit*>();
                                          EXPECT_EQ(name->text().toStdString(), yakurec::GetName(before));
                                          // Every page is activated before OK because a page could
                                          // alter values merely by loading them into its controls.
                                          // Such a change would show up in the byte comparison
                                          // below.
                                          for (int i = 0; i < sheet.GetPageCount(); ++i)
                                          {
                                              sheet.SetActivePage(i);
                                              WriteShot(&sheet, QString::fromUtf8(shot.name) +
                                                                    QStringLiteral("_%1.png").arg(i));
                                          }
                                          sheet.PressButton(IDOK);
                                          return sheet.result();
                                      });
        EXPECT_FALSE(written) << "OK without a change writes nothing";
        EXPECT_EQ(record.bytes, before.bytes);
    }
}

// Tries the conflict from both sides: first mangan while the open-hand reduction is set, then the
// reduction while mangan is set. Each time the later choice is refused with its own message and
// the earlier one stands.
TEST(YakuPages, ManganAndKuisagariExcludeEachOther)
{
    CPromptScript prompts;
    const yakuwork::Rows rows = DefaultRows();
    YakuSlotRecord record = yakurec::NewPatternRecord(60);
    yakurec::SetName(record, "新役");
    // Starts in the conflicting state: 1 is the reduction, the same value as index 1 of the combo
    // box used below.
    record.bytes[yakurec::kNakiCond] = 1;
    record.bytes[yakurec::kMentsuCount] = 4;
    record.bytes[yakurec::kKoutsuCount] = 4;
    RunSheet(
        prompts, record, 60, rows,
        [&](CPalPropertySheet& sheet)
        {
            QWidget* page = sheet.GetPage(0);
            QTest::mouseClick(FindControl<CRadioBtn>(page, CYakuPropNBase::kManganRadioId), Qt::LeftButton);
            // The refusal has to put the radio group back as well as report, so the normal button
            // is checked again.
            EXPECT_EQ(prompts.m_Messages.value(0),
                      QStringLiteral("食い下がりする役は満貫役に設定できません"));
            EXPECT_EQ(FindControl<CRadioBtn>(page, CYakuPropNBase::kNormalId)->GetCheck(), 1);
            auto* naki = FindControl<QComboBox>(page, CYakuPropNBase::kNakiId);
            naki->setCurrentIndex(0);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the test emits it to make the page react.
            emit naki->activated(0);
            QTest::mouseClick(FindControl<CRadioBtn>(page, CYakuPropNBase::kManganRadioId), Qt::LeftButton);
            EXPECT_EQ(FindControl<QSpinBox>(page, CYakuPropNBase::kManganId)->value(), 1)
                << "a mangan yaku of at least 1";
            naki->setCurrentIndex(1);
            emit naki->activated(1);
            EXPECT_EQ(prompts.m_Messages.value(1), QStringLiteral("満貫役は食い下がりに設定できません"));
            EXPECT_EQ(naki->currentIndex(), 0);
            sheet.PressButton(IDOK);
            return sheet.result();
        });
    EXPECT_EQ(record.bytes[yakurec::kMangan], 1);
    // Han and mangan are alternatives: once the yaku counts as 1 mangan, its han byte is written
    // as 0.
    EXPECT_EQ(record.bytes[yakurec::kHan], 0);
    EXPECT_EQ(record.bytes[yakurec::kNakiCond], 0);
}

// Presses OK twice in one run, first with a name that slot 9 already uses and then with a free
// one. The first press must leave the sheet open so that the user can correct the name.
TEST(YakuPages, ADuplicateNameKeepsTheSheetOpen)
{
    CPromptScript prompts;
    const yakuwork::Rows rows = DefaultRows();
    YakuSlotRecord record = yakurec::NewPatternRecord(60);
    record.bytes[yakurec::kMentsuCount] = 4;
    record.bytes[yakurec::kKoutsuCount] = 4;
    const std::string taken = yakurec::GetName(rows[9]);
    int refused = 0;
    const bool written = RunSheet(prompts, record, 60, rows,
                                  [&](CPalPropertySheet& sheet)
                                  {
                                      auto* name =
                                          FindControl<QLineEdit>(sheet.GetPage(0), CYakuPropNBase::kNameId);
                                      name->setText(QString::fromStdString(taken));
                                      // setText does not emit textEdited, which Qt reserves for
                                      // typing, so the signal is sent by hand after each change.
                                      emit name->textEdited(name->text());
                                      sheet.PressButton(IDOK);
                                      // A sheet that is still visible after OK means the press was
                                      // refused; an accepted OK would have closed it.
                                      if (sheet.isVisible())
                                          ++refused;
                                      name->setText(QStringLiteral("新しい役"));
                                      emit name->textEdited(name->text());
                                      sheet.PressButton(IDOK);
                                      return sheet.result();
                                  });
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(prompts.m_Messages.value(0), QStringLiteral("役の名前が他の役と重複しています。"));
    EXPECT_TRUE(written);
    EXPECT_EQ(yakurec::GetName(record), "新しい役");
    EXPECT_EQ(yakurec::Type(record), kYakuSlotPattern);
}

// Offering the yaku itself or anything derived from it as its base would let the user close a loop
// in the base chain. The test also shows the exclusion dialog and the base question, mainly for
// their screenshots.
TEST(YakuPages, BaseChoiceNeverOffersTheYakuOrItsDerivedYaku)
{
    yakuwork::Rows rows = DefaultRows();
    // Builds the chain 62 on 61 on 60, where 255 means no base. Slot 62 derives from 60 only
    // through 61, so a check of direct links alone would still offer it.
    for (auto [slot, base] : {std::pair{60, 255}, std::pair{61, 60}, std::pair{62, 61}})
    {
        rows[static_cast<std::size_t>(slot)] = yakurec::NewPatternRecord(slot);
        rows[static_cast<std::size_t>(slot)].bytes[yakurec::kBaseId] = static_cast<uint8_t>(base);
        yakurec::SetName(rows[static_cast<std::size_t>(slot)], "派生" + std::to_string(slot));
    }
    CKihonYakuSelDlg dialog(rows, 60, 255);
    dialog.show();
    QApplication::processEvents();
    const std::vector<int>& ids = dialog.GetRowIds();
    // The first row is the entry for no base, so the list is usable even when no yaku fits.
    EXPECT_EQ(ids.front(), 255);
    for (int id : {60, 61, 62})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 9), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 53), 0) << "only pattern yaku";
    WriteShot(&dialog, QStringLiteral("dialog214.png"));

    // One bit per yaku id, 32 bytes for 256 ids: id 9 is byte 9 / 8 = 1 and bit 9 % 8 = 1, which
    // gives 0x02.
    std::array<uint8_t, 32> set{};
    set[1] = 0x02; // id 9
    CHaitaYakuDlg excl(rows, 60, 1, set);
    excl.show();
    QApplication::processEvents();
    WriteShot(&excl, QStringLiteral("dialog215.png"));
    // Accepting without touching the list must give back the same set, and a count that matches
    // its single bit.
    excl.OnOK();
    EXPECT_EQ(excl.GetCount(), 1);
    EXPECT_EQ(excl.GetSet()[1], 0x02);

    CKihonYakuSetDlg ask;
    ask.show();
    QApplication::processEvents();
    WriteShot(&ask, QStringLiteral("dialog274.png"));
}
} // namespace
