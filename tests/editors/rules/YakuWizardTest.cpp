/*
 * Walks the yaku wizard page by page as a user would and checks the record it builds, or that it
 * refuses to build one. WizardFixture holds the record, the rows and the test data the wizard
 * works on, and its Run hands the open sheet to a walk function. A walk fills in one page, calls
 * Next and moves on, so its steps must follow the page order: name and han, melds, required tiles,
 * base yaku, last page. It ends with Finish or Cancel, and Run reports whether a yaku was made.
 */
#include "editors/rules/YakuWizard.h"

#include "rules/YakuData.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PaiPickStatic.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/RadioBtn.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuWorkingCopy.h"
#include "tests/editors/rules/EditorTestUtil.h"

namespace
{
using namespace yakuwiz;

// Shared state of one wizard run. The test data is derived from the rows, so a test that changes
// rows afterwards has to call BuildTestData again before Run.
struct WizardFixture
{
    CPromptScript prompts;
    yakuwork::Rows rows;
    CYakuData test;
    YakuSlotRecord record = yakurec::NewPatternRecord(60);

    WizardFixture()
    {
        CYakuData data;
        data.SetDefaults();
        rows = yakuwork::FromYakuData(data, true);
        yakuwork::BuildTestData(rows, test);
    }
    // Runs the wizard; the walk plays the user on the open sheet.
    bool Run(const std::function<void(CYkWizSheet&)>& walk)
    {
        // The walk returns nothing; the outcome is read from the sheet after it. A dialog of
        // another type is cancelled.
        prompts.m_Modal = [&](QDialog& d)
        {
            auto* sheet = qobject_cast<CYkWizSheet*>(&d);
            if (!sheet)
                return static_cast<int>(IDCANCEL);
            sheet->show();
            QApplication::processEvents();
            walk(*sheet);
            return sheet->result();
        };
        return RunYakuWizard(record, 60, rows, test);
    }
};

void Next(CYkWizSheet& sheet)
{
    sheet.PressButton(CPalPropertySheet::ID_WIZNEXT);
    // Lets the new page finish showing before the walk touches its controls.
    QApplication::processEvents();
}

// Builds three runs, a triplet and a pair, with one required tile and no base, then compares the
// finished record with each choice.
TEST(YakuWizard, AWalkToFinishMakesThePatternYaku)
{
    WizardFixture f;
    // Starts as true so that the check after the run fails if the walk was never called.
    bool nextWithoutName = true;
    const bool made = f.Run(
        [&](CYkWizSheet& sheet)
        {
            nextWithoutName = sheet.GetButton(CPalPropertySheet::ID_WIZNEXT)->isEnabled();
            WriteShot(&sheet, QStringLiteral("wizard_0.png"));
            sheet.m_pHan->GetNameEdit()->setText(QStringLiteral("一色三順"));
            EXPECT_TRUE(sheet.GetButton(CPalPropertySheet::ID_WIZNEXT)->isEnabled());
            sheet.m_pHan->m_nHan = 3;
            Next(sheet);
            CYkWizMentsuPg& melds = *sheet.m_pMentsu;
            // Runs are the block kind the page starts with. Kinds 0, 3 and 6 give 0-1-2, 3-4-5 and
            // 6-7-8, which the record later shows as three runs with a step of 3.
            for (int tile : {0, 3, 6})
                melds.OnKind(tile);
            melds.SetBlockKind(kTriplet);
            melds.OnKind(27);
            EXPECT_TRUE(melds.IsMarked(28)) << "four melds: no fifth";
            // A full set of four melds still leaves room for the pair: 4 * 3 + 2 = 14 tiles, the
            // count the picker shows on the next page.
            melds.SetBlockKind(kPair);
            melds.OnKind(31);
            EXPECT_EQ(melds.GetBlocks().size(), 5u);
            WriteShot(&sheet, QStringLiteral("wizard_1.png"));
            Next(sheet);
            CPaiPickStatic* picker = sheet.m_pNeedPai->GetPicker();
            EXPECT_EQ(picker->GetCount(), 14);
            // A cell toggles: 0 goes on, 3 goes on, 0 goes off again, so only 3 is left as
            // required.
            sheet.m_pNeedPai->OnCell(0);
            sheet.m_pNeedPai->OnCell(3);
            sheet.m_pNeedPai->OnCell(0);
            EXPECT_EQ(sheet.m_pNeedPai->GetRequired(), (std::vector<int>{3}));
            WriteShot(&sheet, QStringLiteral("wizard_2.png"));
            Next(sheet);
            WriteShot(&sheet, QStringLiteral("wizard_3.png"));
            // The page proposes the most valuable base yaku that fits; this
            // yaku stands alone.
            EXPECT_NE(sheet.m_pYaku->GetBaseId(), 255);
            // Row 0 is the entry for no base; selecting it overrides the page's proposal.
            FindControl<QListWidget>(sheet.m_pYaku, CYkWizYakuPg::kListId)->setCurrentRow(0);
            EXPECT_EQ(sheet.m_pYaku->GetBaseId(), 255);
            Next(sheet);
            WriteShot(&sheet, QStringLiteral("wizard_4.png"));
            sheet.PressButton(CPalPropertySheet::ID_WIZFINISH);
        });
    EXPECT_FALSE(nextWithoutName);
    ASSERT_TRUE(made) << f.prompts.m_Messages.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(yakurec::GetName(f.record), "一色三順");
    EXPECT_EQ(f.record.bytes[yakurec::kHan], 3);
    EXPECT_EQ(f.record.bytes[yakurec::kShuntsuCount], 3);
    EXPECT_EQ(f.record.bytes[yakurec::kShuntsuStep], 3);
    EXPECT_EQ(f.record.bytes[yakurec::kKoutsuCount], 1);
    EXPECT_EQ(f.record.bytes[yakurec::kNeedPaiCount], 1);
    EXPECT_EQ(f.record.bytes[yakurec::kEnabled], 0) << "a new yaku starts unchecked";
}

// A hand of four melds has only one pair, so a second pair can only mean seven pairs. Deleting it
// must take the page back to the normal shape.
TEST(YakuWizard, TwoPairsSwitchToSevenPairsAndBack)
{
    WizardFixture f;
    f.Run(
        [&](CYkWizSheet& sheet)
        {
            sheet.m_pHan->GetNameEdit()->setText(QStringLiteral("対々"));
            Next(sheet);
            CYkWizMentsuPg& melds = *sheet.m_pMentsu;
            melds.SetBlockKind(kPair);
            melds.OnKind(1);
            EXPECT_FALSE(melds.IsSevenPairs());
            melds.OnKind(5);
            EXPECT_TRUE(melds.IsSevenPairs());
            melds.OnDelete();
            EXPECT_FALSE(melds.IsSevenPairs());
            sheet.PressButton(IDCANCEL);
        });
}

// Picks a base yaku that rules out every tile, so no hand can satisfy both. Finish must then
// report this and keep the sheet open instead of returning a record.
TEST(YakuWizard, AnImpossibleYakuStaysOnTheLastPage)
{
    WizardFixture f;
    YakuSlotRecord noTiles = yakurec::NewPatternRecord(70);
    yakurec::SetName(noTiles, "牌なし");
    noTiles.bytes[yakurec::kUsePaiMask] = 1;
    f.rows[70] = noTiles;
    // The fixture built the test data before row 70 existed, so it is rebuilt here to include it.
    yakuwork::BuildTestData(f.rows, f.test);
    bool stayed = false;
    const bool made = f.Run(
        [&](CYkWizSheet& sheet)
        {
            sheet.m_pHan->GetNameEdit()->setText(QStringLiteral("無理"));
            Next(sheet);
            CYkWizMentsuPg& melds = *sheet.m_pMentsu;
            melds.SetSevenPairs(true);
            for (int tile : {27, 28, 29})
                melds.OnKind(tile);
            Next(sheet);
            Next(sheet);
            // On a base yaku that allows no tile at all.
            const std::vector<int>& ids = sheet.m_pYaku->GetRowIds();
            const auto none = std::find(ids.begin(), ids.end(), 70);
            // ASSERT leaves only the enclosing function, here the walk, which works because the
            // walk returns void. The checks after Run are still carried out.
            ASSERT_NE(none, ids.end());
            FindControl<QListWidget>(sheet.m_pYaku, CYkWizYakuPg::kListId)
                ->setCurrentRow(static_cast<int>(none - ids.begin()));
            Next(sheet);
            sheet.PressButton(CPalPropertySheet::ID_WIZFINISH);
            // Both signs are needed: an open sheet alone could be a button press that did nothing,
            // and a message alone could come with a closed sheet.
            if (sheet.isVisible() && !f.prompts.m_Messages.isEmpty())
                stayed = true;
            sheet.PressButton(IDCANCEL);
        });
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(made);
    EXPECT_EQ(f.prompts.m_Messages.value(0), QStringLiteral("条件が複雑なため作成できません。"));
}
} // namespace
