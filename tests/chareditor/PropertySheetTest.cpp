/*
 * Checks the property sheet that ShowProperties opens for a character: its pages, the texts on
 * them, the record sheet behind the detail button and the clearing of statistics. ShowProperties
 * returns only when the sheet is closed, so a WhenModal callback registered beforehand reads the
 * controls into local variables and presses Cancel, and the comparisons follow after the call.
 * Held keys, rank and yaku data reach the sheet through a context object, so the tests need no
 * real keyboard state or ranking.
 */
#include "characters/PdatDoc.h"
#include "chareditor/CharPPMain.h"
#include "chareditor/CharPPStats.h"
#include "chareditor/CharRecordPages.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/StatThinkView.h"
#include "rules/YakuData.h"
#include "widgets/ControlId.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/SkinTabCtrl.h"
#include "widgets/TransStatic.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/chareditor/CharEditorTestUtil.h"

namespace
{
// A user character gets thinking type 2 whatever thinkKind says; the argument counts only for
// computer characters.
CPdatDoc Character(bool user, int thinkKind)
{
    CPdatDoc doc;
    doc.ResetData();
    doc.SetCharaName("試験");
    doc.SetProfile("東風の強い日に打つ。");
    doc.SetUserChara(user ? 1 : 0);
    doc.m_ThinkKind = user ? 2 : thinkKind;
    return doc;
}

// Serves the character sheet and the record sheet alike. The window has to be a CPalPropertySheet,
// as the cast gives null for anything else.
QStringList Captions(QWidget* modal)
{
    QStringList captions;
    auto* sheet = qobject_cast<CPalPropertySheet*>(modal);
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        captions << sheet->GetPage(i)->GetCaption();
    return captions;
}

// Both functions capture by value because they are called after this helper has returned. Every
// name gets the same rank, and the default -1 stands for no rank.
CCharaSheetContext Context(Qt::KeyboardModifiers held = Qt::NoModifier, int rank = -1)
{
    CCharaSheetContext context;
    context.heldKeys = [held] { return held; };
    context.rankOf = [rank](const std::string&) { return rank; };
    return context;
}
} // namespace

TEST(PropertySheet, PagesByKind)
{
    // Both thinking types give the same captions, so the captions alone cannot tell them apart.
    // The view found on the second page does that.
    const struct
    {
        bool user;
        int thinkKind;
        QStringList captions;
    } rows[] = {
        {true, 2, {QStringLiteral("情報")}},
        {false, 0, {QStringLiteral("情報"), QStringLiteral("思考")}},
        {false, 1, {QStringLiteral("情報"), QStringLiteral("思考")}},
    };
    for (const auto& row : rows)
    {
        CPdatDoc doc = Character(row.user, row.thinkKind);
        // A full copy, to show that viewing the sheet and closing it changes nothing in the
        // record.
        const CPdatDoc before = doc;
        QStringList captions;
        bool closeOnly = false;
        bool statisticsView = false;
        WhenModal(
            [&](QWidget* modal)
            {
                captions = Captions(modal);
                auto* sheet = qobject_cast<CPalPropertySheet*>(modal);
                closeOnly = !sheet->GetButton(IDOK)->isVisible() &&
                            sheet->GetButton(IDCANCEL)->text() == QStringLiteral("閉じる");
                // A user character has one page only, so there is no index 1 to select and
                // statisticsView stays false.
                if (sheet->GetPageCount() > 1)
                {
                    sheet->GetTabControl()->setCurrentIndex(1);
                    statisticsView = sheet->GetPage(1)->findChild<CStatThinkView*>() != nullptr;
                }
                sheet->PressButton(IDCANCEL);
            });
        ShowProperties(doc, 1, 0, Context());
        EXPECT_EQ(captions, row.captions);
        EXPECT_TRUE(closeOnly);
        EXPECT_EQ(statisticsView, !row.user && row.thinkKind == 1);
        EXPECT_EQ(doc, before);
    }
}

TEST(PropertySheet, StatisticsPageWantedWithTheThreeKeysOrTheDebugModule)
{
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    EXPECT_TRUE(WantsStatisticsPage(Context(all)));
    // An additional key does no harm: the three must be among those held, not the only ones.
    EXPECT_TRUE(WantsStatisticsPage(Context(all | Qt::MetaModifier)));
    EXPECT_FALSE(WantsStatisticsPage(Context(Qt::ShiftModifier | Qt::ControlModifier)));
    EXPECT_FALSE(WantsStatisticsPage(Context()));
    CCharaSheetContext debug = Context();
    // The debug module is enough by itself; this context holds no keys.
    debug.debugModule = true;
    EXPECT_TRUE(WantsStatisticsPage(debug));
}

TEST(PropertySheet, MainPageTextsAndTheRecordSheet)
{
    // 0 and -1 are special cases: not taking part, and a place left blank. Other ranks are padded
    // to six columns, so 12 gets four spaces in front and 3, further down, gets five.
    EXPECT_EQ(CCharPPMain::RankText(0), QStringLiteral("未参加"));
    EXPECT_EQ(CCharPPMain::RankText(-1), QStringLiteral("  位"));
    EXPECT_EQ(CCharPPMain::RankText(12), QStringLiteral("    12位"));

    CPdatDoc doc = Character(false, 0);
    // The average is the score sum over the games, 57 / 4 = 14.25. The recent scores add up to 45
    // over five entries, or 9, so an average taken from them would be noticed.
    doc.m_Counters[counter::kGames] = 4;
    doc.m_Counters[counter::kFirst] = 2;
    doc.m_Counters[counter::kScoreSum] = 57;
    doc.m_Counters[counter::kDealerWins] = 3;
    doc.m_RecentScores = {0, 20, -30, 45, 10};
    CYakuData yaku;
    yaku.SetDefaults();
    CCharaSheetContext context = Context(Qt::NoModifier, 3);
    context.yakuData = &yaku;
    QString average, rank, name;
    QStringList recordCaptions;
    QString firstAfterCount, firstAfterName;
    WhenModal(
        [&](QWidget* modal)
        {
            auto* sheet = qobject_cast<CPalPropertySheet*>(modal);
            QWidget* page = sheet->GetPage(0);
            average = FindControl<CTransStatic>(page, 1034)->text();
            rank = FindControl<CTransStatic>(page, 1032)->text();
            name = FindControl<CTransStatic>(page, 1031)->text();
            // Lets pending layout and paint events run, so that the picture shows the finished
            // page.
            QApplication::processEvents();
            SaveShot(sheet, QStringLiteral("props-168-main.png"));
            // The second watch is set from inside the first callback, before the click that opens
            // the record sheet. That click returns only after this inner callback has closed the
            // sheet.
            WhenModal(
                [&](QWidget* record)
                {
                    recordCaptions = Captions(record);
                    auto* recordSheet = qobject_cast<CPalPropertySheet*>(record);
                    QApplication::processEvents();
                    SaveShot(recordSheet, QStringLiteral("record-122-main.png"));
                    recordSheet->GetTabControl()->setCurrentIndex(1);
                    auto* list = recordSheet->GetPage(1)->findChild<CCharRecordYakuList*>();
                    // Emitting the header's signal stands in for a click on the column. Column 1
                    // sorts by count, which brings the yaku with 3 wins to the top.
                    list->header()->sectionClicked(1);
                    firstAfterCount = list->topLevelItem(0)->text(1);
                    list->header()->sectionClicked(0);
                    // Reads the id of the first row and not its name, as the order by id is what
                    // is being checked.
                    firstAfterName = QString::number(list->GetRows().front().id);
                    QApplication::processEvents();
                    SaveShot(recordSheet, QStringLiteral("record-123-yaku.png"));
                    recordSheet->PressButton(IDCANCEL);
                    // Closes the outer sheet too, while the detail click is still running, so both
                    // modal loops end one after the other.
                    sheet->PressButton(IDCANCEL);
                });
            // Set while the main sheet is already open. The record sheet shows the 3, so it reads
            // the caller's record when the button is pressed, not a copy made earlier.
            doc.m_YakuWins[5] = 3;
            FindControl<QPushButton>(page, CCharPPMain::kDetailId)->click();
        });
    ShowProperties(doc, 0, 0, context);
    EXPECT_EQ(average, QStringLiteral(" 14.25"));
    EXPECT_EQ(rank, QStringLiteral("     3位"));
    EXPECT_EQ(name, QStringLiteral("試験"));
    EXPECT_EQ(recordCaptions, (QStringList{QStringLiteral("情報"), QStringLiteral("役")}));
    EXPECT_EQ(firstAfterCount, QStringLiteral("3")) << "the most won yaku first";
    EXPECT_EQ(firstAfterName, QStringLiteral("0")) << "the name column restores id order";
}

TEST(PropertySheet, StatisticsThinkingPageNamesTheNorthSituations)
{
    // Thinking type 1 is what puts a CStatThinkView on the second page.
    CPdatDoc doc = Character(false, 1);
    QStringList situations;
    WhenModal(
        [&](QWidget* modal)
        {
            auto* sheet = qobject_cast<CPalPropertySheet*>(modal);
            sheet->GetTabControl()->setCurrentIndex(1);
            auto* list = FindControl<QComboBox>(sheet->GetPage(1), CStatThinkView::kSituationId);
            for (int i = 0; i < list->count(); ++i)
                situations << list->itemText(i);
            QApplication::processEvents();
            SaveShot(sheet, QStringLiteral("props-226-statthink.png"));
            sheet->PressButton(IDCANCEL);
        });
    ShowProperties(doc, 1, 0, Context());
    // ASSERT and not EXPECT, because the next line reads index 2 and must not run on a shorter
    // list.
    ASSERT_EQ(situations.size(), 5);
    EXPECT_EQ(situations[2], QStringLiteral("北３局以降のトップ"));
}

TEST(PropertySheet, StatisticsPageWithTheThreeKeysClearsCategories)
{
    CPdatDoc doc = Character(false, 0);
    // Each category gets its own number, 10 for the first and 11 for the second, so the text shows
    // which category is on display. None is 0, so clearing always makes a difference.
    for (int category = 0; category < CPdatDoc::kStatCount; ++category)
        doc.GetStatRecord(category)->m_wHands = static_cast<uint16_t>(10 + category);
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    QStringList captions;
    QString handsBefore, handsAfterOne, handsOfSecond, handsAfterAll, tenpaiTurn;
    WhenModal(
        [&](QWidget* modal)
        {
            captions = Captions(modal);
            auto* sheet = qobject_cast<CPalPropertySheet*>(modal);
            // The third page exists only because the context below reports all three keys as held.
            sheet->GetTabControl()->setCurrentIndex(2);
            QWidget* page = sheet->GetPage(2);
            auto value = [&](int id) { return FindControl<CTransStatic>(page, id)->text(); };
            handsBefore = value(1748);
            // Clears only the category on show, the first. The second is selected next and must
            // still have its 11.
            FindControl<QPushButton>(page, CCharPPStats::kClearOneId)->click();
            handsAfterOne = value(1748);
            // Read after the clearing, when there are no hands to average; the page then shows
            // 20.00.
            tenpaiTurn = value(1760);
            FindControl<QComboBox>(page, CCharPPStats::kCategoryId)->setCurrentIndex(1);
            handsOfSecond = value(1748);
            QApplication::processEvents();
            SaveShot(sheet, QStringLiteral("props-277-stats.png"));
            FindControl<QPushButton>(page, CCharPPStats::kClearAllId)->click();
            handsAfterAll = value(1748);
            // The sheet is left with Cancel and the record is still cleared afterwards: the clear
            // buttons act on it at once, and Cancel does not bring the numbers back.
            sheet->PressButton(IDCANCEL);
        });
    ShowProperties(doc, 0, 0, Context(all));
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("情報"), QStringLiteral("思考"), QStringLiteral("統計情報")}));
    EXPECT_EQ(handsBefore, QStringLiteral("10"));
    EXPECT_EQ(handsAfterOne, QStringLiteral("0"));
    EXPECT_EQ(tenpaiTurn, QStringLiteral("20.00")) << "no hands";
    EXPECT_EQ(handsOfSecond, QStringLiteral("11"));
    EXPECT_EQ(handsAfterAll, QStringLiteral("0"));
    // Goes through every category, as the page showed only the selected one after the clearing.
    for (int category = 0; category < CPdatDoc::kStatCount; ++category)
        EXPECT_EQ(doc.GetStatRecord(category)->m_wHands, 0) << category;
}
