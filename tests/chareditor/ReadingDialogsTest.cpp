/*
 * Opens the reading dialog, the think dialog and the think summary page over a CPdatDoc, works
 * their widgets by control id and compares what they show or store with the document. EditReading
 * blocks until its dialog is closed, so its checks are handed to WhenModal first and run while the
 * dialog is up. The other windows are shown without blocking and inspected directly. In each test
 * the document is declared before the window that points to it, so it outlives that window.
 */
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/TransStatic.h"
#include "chareditor/CharPPThink.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/StatThinkView.h"
#include "chareditor/ThinkDlg.h"
#include "chareditor/YomiDlg.h"
#include "characters/PdatDoc.h"
#include "tests/chareditor/CharEditorTestUtil.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(ReadingDialog, ReadOnlyOffersOnlyCloseAndChangesNothing)
{
    CPdatDoc doc;
    doc.LoadDefaultChara();
    // A copy of the whole record, so the comparison at the end notices a change in fields the test
    // never touches as well.
    const ReadingRecord before = doc.m_Reading;
    // The callback must be in place before EditReading is called. Its last step, the click on the
    // button, closes the dialog and lets EditReading return.
    WhenModal(
        [&](QWidget* modal)
        {
            auto* dialog = qobject_cast<CYomiDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* ok = FindControl<QPushButton>(dialog, IDOK);
            EXPECT_EQ(ok->text(), QStringLiteral("閉じる"));
            EXPECT_FALSE(FindControl<QPushButton>(dialog, IDCANCEL)->isVisible());
            EXPECT_TRUE(FindControl<QPushButton>(dialog, ID_HELP)->isVisible());
            for (int id : {1194, 1039, 1195, 1305, 1309, 1242, 1246})
                EXPECT_FALSE(FindControl<QWidget>(dialog, id)->isEnabled()) << id;
            // A disabled QWidget drops mouse and key events, so this click and key press must have
            // no effect on the record.
            QTest::mouseClick(FindControl<QWidget>(dialog, 1194), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::keyClick(FindControl<QWidget>(dialog, 1305), Qt::Key_Right);
            SaveShot(dialog, QStringLiteral("reading-189-readonly.png"));
            ok->click();
        });
    EditReading(doc, true);
    EXPECT_EQ(doc.m_Reading, before);
}

TEST(ReadingDialog, OkStoresTheValuesCancelDoesNot)
{
    for (const bool confirm : {true, false})
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        // The starting value is fixed at 0 so that one click on box 1039 is certain to turn it to
        // 1, whatever the default character holds. The expected record is copied after this line
        // and so includes it.
        doc.m_Reading.ReadSameTurn = 0;
        ReadingRecord expected = doc.m_Reading;
        WhenModal(
            [&](QWidget* modal)
            {
                auto* dialog = qobject_cast<CYomiDlg*>(modal);
                FindControl<CPalSliderCtrl>(dialog, 1246)->setValue(9);
                QTest::mouseClick(FindControl<QWidget>(dialog, 1039), Qt::LeftButton, {}, QPoint(5, 5));
                if (confirm)
                    SaveShot(dialog, QStringLiteral("reading-189.png"));
                FindControl<QPushButton>(dialog, confirm ? IDOK : IDCANCEL)->click();
            });
        // The return value tells whether the dialog was confirmed, which is the same as the loop
        // variable.
        EXPECT_EQ(EditReading(doc, false), confirm);
        if (confirm)
        {
            expected.ReadGuess = 9;
            expected.ReadSameTurn = 1;
        }
        // After a cancel, expected is still the record as it was before the dialog, so the moved
        // slider and the clicked box must both be forgotten.
        EXPECT_EQ(doc.m_Reading, expected);
    }
}

TEST(ThinkDialog, SituationsByHanchanType)
{
    // The round named in a situation depends on the hanchan type: types 0 and 2 speak of South 3,
    // while type 1, used for the dialog below, speaks of North 3.
    EXPECT_EQ(CStatThinkView::SituationNames(0).at(2), QStringLiteral("南３局以降のトップ"));
    EXPECT_EQ(CStatThinkView::SituationNames(2).at(3), QStringLiteral("南３局以降でトップとの差が16000点未満"));

    CPdatDoc doc;
    doc.LoadDefaultChara();
    doc.m_ThinkKind = 1;
    CThinkDlg dialog;
    dialog.m_pDoc = &doc;
    dialog.m_nHanchanType = 1;
    dialog.show();
    auto* situations = FindControl<QComboBox>(&dialog, CStatThinkView::kSituationId);
    ASSERT_EQ(situations->count(), 5);
    EXPECT_EQ(situations->itemText(2), QStringLiteral("北３局以降のトップ"));
    EXPECT_EQ(situations->itemText(3), QStringLiteral("北３局以降でトップとの差が16000点未満"));
    // Setting the index from code is enough for this dialog to follow. The slider and yaku checks
    // below then compare with entry 4 of the document, not with entry 0.
    situations->setCurrentIndex(4);
    EXPECT_EQ(dialog.m_nSituation, 4);
    EXPECT_EQ(situations->currentText(), QStringLiteral("東１局以降の親"));
    EXPECT_EQ(FindControl<CPalSliderCtrl>(&dialog, 1798)->value(), doc.GetStatCallParam(4));
    EXPECT_EQ(FindControl<CPalSliderCtrl>(&dialog, 1814)->minimum(), 0);
    EXPECT_EQ(FindControl<QComboBox>(&dialog, CStatThinkView::kYakuId)->currentIndex(), doc.GetStatFavouriteYaku(4));
    // The controls show the values but cannot be edited here.
    for (int id : {CStatThinkView::kYakuId, CStatThinkView::kMissWinId, 1798, 1813})
        EXPECT_FALSE(FindControl<QWidget>(&dialog, id)->isEnabled()) << id;
    SaveShot(&dialog, QStringLiteral("think-279.png"));
}

TEST(ThinkSummaryPage, OffersTheEnabledConditionsAndShowsThem)
{
    CPdatDoc doc;
    doc.ResetData();
    doc.SetUserChara(0);
    // Sets 1 and 3 are on, 2 and 4 off, which leaves a hole in the numbering that the list has to
    // skip.
    for (int set = 1; set <= 4; ++set)
        doc.SetConditionEnabled(set, set == 1 || set == 3 ? 1 : 0);
    // Conditions are stored from index 0 but belong to sets 1 and up, because set 0 has no
    // condition; set 3 is therefore entry 2. Policies do include set 0, so the policy of set 3 is
    // entry 3.
    CondRecord& three = doc.m_Conditions[2];
    three.AllLastOnly = 1;
    three.DealerOnly = 1;
    three.UseRank = 1;
    three.Rank = 1;
    three.UsePoints = 1;
    three.Points = 30000;
    three.PointsAtLeast = 0;
    doc.m_Policies[3].RiichiLevel = 10;

    CPalPropertySheet sheet(QStringLiteral("キャラクターのプロパティ"));
    CCharPPThink page;
    page.m_pDoc = &doc;
    sheet.AddPage(&page);
    sheet.show();
    auto* sets = FindControl<QComboBox>(&page, CCharPPThink::kSetListId);
    QStringList offered;
    for (int i = 0; i < sets->count(); ++i)
        offered << sets->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("基本"), QStringLiteral("条件 1"), QStringLiteral("条件 3")}));
    auto text = [&](int id) { return FindControl<CTransStatic>(&page, id)->text(); };
    EXPECT_EQ(text(1210), QStringLiteral("なし"));
    EXPECT_EQ(text(CCharPPThink::kGapLabelId), QStringLiteral("トップとの差"));

    // Qt emits activated only when a user picks an item, not when the index is set from code, so
    // the test emits it itself. Row 2 of the list is set 3, because the disabled set 2 has no row.
    sets->setCurrentIndex(2);
    emit sets->activated(2);
    EXPECT_EQ(page.m_nIndex, 3);
    EXPECT_EQ(text(1210), QStringLiteral("ｵｰﾗｽの親"));
    EXPECT_EQ(text(1211), QStringLiteral("1位以上"));
    EXPECT_EQ(text(1212), QStringLiteral("30000点未満"));
    EXPECT_EQ(text(1213), QStringLiteral("考慮しない"));
    // With a condition on first place there is nobody above to measure against, so the label
    // changes to the gap to second place.
    EXPECT_EQ(text(CCharPPThink::kGapLabelId), QStringLiteral("２位との差"));
    EXPECT_EQ(text(1040), QStringLiteral("たいていかける。"));
    QApplication::processEvents();
    SaveShot(&sheet, QStringLiteral("think-169-summary.png"));

    // "詳細" opens the condition editor on that set, read-only.
    int pages = 0;
    bool closeOnly = false;
    WhenModal(
        [&](QWidget* modal)
        {
            auto* editor = qobject_cast<CPalPropertySheet*>(modal);
            pages = editor->GetPageCount();
            // A hidden OK button is taken as the sign of the read-only form. The values are kept
            // in outer variables and checked after the click returns.
            closeOnly = !editor->GetButton(IDOK)->isVisible();
            editor->PressButton(IDCANCEL);
        });
    FindControl<QPushButton>(&page, CCharPPThink::kDetailId)->click();
    EXPECT_EQ(pages, 5);
    EXPECT_TRUE(closeOnly);

    // Going back to the basic set must also restore the label, which shows that it is set on each
    // choice and not just changed once.
    sets->setCurrentIndex(0);
    emit sets->activated(0);
    EXPECT_EQ(text(CCharPPThink::kGapLabelId), QStringLiteral("トップとの差"));
}
