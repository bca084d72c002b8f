/*
 * Checks how the check list answers clicks, the space key and the wheel, and how it draws a
 * disabled row. Each test builds a shown list with FilledList, sends events to its viewport, where
 * an item view receives its mouse input, and then compares the state with the number of signals
 * counted by spies. Changes made by the user are expected to be reported, those made through
 * SetCheck and SetCurSel are not.
 */
#include "widgets/ToggleCheckListBox.h"
#include "tests/widgets/WidgetTestUtil.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The height is computed from the hint of row 0, so the rows have to be added first and there must
// be at least one. The frame takes its width at the top and at the bottom.
std::unique_ptr<CToggleCheckListBox> FilledList(int rows, int visible)
{
    auto list = std::make_unique<CToggleCheckListBox>();
    for (int i = 0; i < rows; ++i)
        list->AddString(QStringLiteral("規則 %1").arg(i));
    list->resize(160, visible * list->sizeHintForRow(0) + 2 * list->frameWidth());
    list->show();
    return list;
}

// The centre of the item's check box, in viewport coordinates.
QPoint CheckBoxCentre(const CToggleCheckListBox& list, int row)
{
    // The style decides where the check box lies, so it is asked rather than given fixed pixels.
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualItemRect(list.item(row));
    // Without this feature the style reserves no place for a check box.
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

// Sends one vertical wheel event of the given angle; negative values scroll down. 120 is the usual
// step of a wheel, smaller values come from finer devices. sendEvent returns after delivery, so
// the result can be read at once.
void Wheel(CToggleCheckListBox& list, int delta)
{
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &e);
}
} // namespace

TEST(ToggleCheckList, ADisabledItemIsSelectedOnceAndKeepsItsCheck)
{
    auto list = FilledList(6, 6);
    list->SetCheck(2, 1);
    list->Enable(2, false);
    list->SetCurSel(0);
    for (const bool onCheckBox : {true, false})
    {
        SCOPED_TRACE(onCheckBox ? "check box" : "text");
        // The selection goes back to row 0 before the spies are made: the click on row 2 is then a
        // real change, and the reset itself is not counted.
        list->SetCurSel(0);
        QSignalSpy selChange(list.get(), &CToggleCheckListBox::SelChange);
        QSignalSpy checkChange(list.get(), &CToggleCheckListBox::CheckChange);
        const QPoint at =
            onCheckBox ? CheckBoxCentre(*list, 2) : list->visualItemRect(list->item(2)).center() + QPoint(30, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(list->GetCurSel(), 2);
        EXPECT_EQ(selChange.count(), 1);
        EXPECT_EQ(list->GetCheck(2), 1);
        EXPECT_EQ(checkChange.count(), 0);
        // Space on the selected disabled item does not switch it either.
        QTest::keyClick(list.get(), Qt::Key_Space);
        EXPECT_EQ(list->GetCheck(2), 1);
    }
    // Clicking it again while it is selected still reports the selection once.
    QSignalSpy again(list.get(), &CToggleCheckListBox::SelChange);
    // Row 2 is still selected from the last pass of the loop, so this click changes nothing but
    // must be reported all the same.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(again.count(), 1);
}

TEST(ToggleCheckList, AnEnabledItemToggles)
{
    auto list = FilledList(6, 6);
    QSignalSpy checkChange(list.get(), &CToggleCheckListBox::CheckChange);
    QSignalSpy selChange(list.get(), &CToggleCheckListBox::SelChange);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCentre(*list, 3));
    EXPECT_EQ(list->GetCheck(3), 1);
    EXPECT_EQ(list->GetCurSel(), 3);
    // An assertion, since the next line reads the first recorded signal and needs one to be there.
    ASSERT_EQ(checkChange.count(), 1);
    EXPECT_EQ(checkChange.at(0).at(0).toInt(), 3);
    EXPECT_EQ(selChange.count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCentre(*list, 3));
    EXPECT_EQ(list->GetCheck(3), 0);
    EXPECT_EQ(checkChange.count(), 2);
    // Setting checks and the selection from the program reports nothing.
    list->SetCheck(4, 1);
    list->SetCurSel(5);
    EXPECT_EQ(checkChange.count(), 2);
    EXPECT_EQ(selChange.count(), 1);
    EXPECT_EQ(list->GetCheck(4), 1);
    // Row 9 does not exist in a list of six, and -1 keeps that apart from unchecked, 0.
    EXPECT_EQ(list->GetCheck(9), -1);
}

TEST(ToggleCheckList, ClickBelowTheLastItemIsTheListsOwn)
{
    auto list = FilledList(3, 8);
    list->SetCurSel(1);
    QSignalSpy selChange(list.get(), &CToggleCheckListBox::SelChange);
    const QRect last = list->visualItemRect(list->item(2));
    // Three rows in a window made for eight leave empty space below, and 20 pixels under the last
    // row lies in it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
    EXPECT_EQ(list->GetCheck(0) + list->GetCheck(1) + list->GetCheck(2), 0);
    // Whether such a click reports a selection is left open; more than one report is not accepted.
    EXPECT_LE(selChange.count(), 1);
}

TEST(ToggleCheckList, EveryWheelEventScrollsOneLine)
{
    auto list = FilledList(20, 5);
    ASSERT_EQ(list->GetTopIndex(), 0);
    // The rows build on each other: each top is the position after all events so far. Only the
    // sign of the delta counts, so -30 and -360 both move one line, and the last 120 stays at 0
    // because the list is already at its top.
    const struct
    {
        int delta;
        int top;
    } rows[] = {{-120, 1}, {-30, 2}, {-360, 3}, {120, 2}, {30, 1}, {30, 0}, {120, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.delta);
        Wheel(*list, row.delta);
        EXPECT_EQ(list->GetTopIndex(), row.top);
    }
}

TEST(ToggleCheckList, ADisabledItemIsDrawnGrey)
{
    auto list = FilledList(2, 2);
    list->Enable(1, false);
    const QImage shot = list->grab().toImage();
    const auto darkest = [&](int row)
    {
        // The picture shows the whole widget while item rectangles are relative to the viewport,
        // so they are moved by its position.
        const QRect r = list->visualItemRect(list->item(row)).translated(list->viewport()->pos());
        int best = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left() + r.width() / 4; x <= r.right(); ++x)
                best = std::min(best, qGray(shot.pixel(x, y)));
        return best;
    };
    // The margin of 40 grey levels keeps a slight difference in text smoothing from passing as
    // grey.
    EXPECT_LT(darkest(0) + 40, darkest(1)) << "the disabled item's text is lighter";
    shot.save(GalleryPath(QStringLiteral("togglechecklist.png")));
}
