/*
 * Drives the list, combo, slider and cell controls with simulated wheel, mouse and key input and
 * checks selections, notifications and painted glyphs. Input is sent to the widget that handles
 * it, such as a list's viewport or a combo's line edit. Signal spies count the notifications, so a
 * silent change can be told from an announced one. Small builders and fixtures prepare the
 * controls, and a fake sender stands at the far end of the chat input.
 */
#include "widgets/CellSelectStatic.h"
#include "widgets/ChatSender.h"
#include "widgets/ChoiceComboBox.h"
#include "widgets/ControlId.h"
#include "widgets/InputComboBox.h"
#include "widgets/PalSliderCtrl.h"
#include "widgets/TileDesignListBox.h"
#include "widgets/WheelListBox.h"
#include "widgets/SurfaceImage.h"
#include "tests/widgets/WidgetTestHost.h"
#include "tests/widgets/WidgetTestUtil.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{
// Sends a vertical turn straight to the viewport, so the result can be read on return; 120 units
// are one notch and a negative delta scrolls down. The cast means list must really be a
// CWheelListBox.
void Wheel(QWidget* list, int delta)
{
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(static_cast<CWheelListBox*>(list)->viewport(), &e);
}
} // namespace

TEST(WheelList, ScrollsOneLinePerNotchUpToTheLastPage)
{
    CWheelListBox list;
    for (int i = 0; i < 20; ++i)
        list.addItem(QStringLiteral("行 %1").arg(i));
    list.resize(120, 5 * list.sizeHintForRow(0) + 2 * list.frameWidth());
    list.show();
    ASSERT_EQ(list.VisibleLines(), 5);
    Wheel(&list, -60);
    EXPECT_EQ(list.GetTopIndex(), 0) << "half a notch keeps its remainder";
    Wheel(&list, -60);
    EXPECT_EQ(list.GetTopIndex(), 1);
    Wheel(&list, -360);
    EXPECT_EQ(list.GetTopIndex(), 4);
    // Thirty more lines are asked for, but with 20 rows and 5 in view the top stops at 15. The
    // overshoot isn't stored: a single notch back moves it to 14 at once.
    for (int i = 0; i < 10; ++i)
        Wheel(&list, -360);
    EXPECT_EQ(list.GetTopIndex(), 15) << "the top never passes the last full page";
    Wheel(&list, 120);
    EXPECT_EQ(list.GetTopIndex(), 14);
}

TEST(WheelList, MiddleClickSelectsOnlyInTheSelectingList)
{
    for (const bool selecting : {false, true})
    {
        std::unique_ptr<CWheelListBox> list(selecting ? new CWheelSelectListBox : new CWheelListBox);
        for (int i = 0; i < 5; ++i)
            list->addItem(QStringLiteral("項目 %1").arg(i));
        list->show();
        QSignalSpy changed(list.get(), &QListWidget::currentRowChanged);
        const QRect r = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::MiddleButton, {}, r.center());
        // The middle click moves the current row without currentRowChanged, so code that waits for
        // that signal won't hear of it.
        EXPECT_EQ(list->currentRow(), selecting ? 2 : -1);
        EXPECT_EQ(changed.count(), 0) << "no notification";
    }
}

namespace
{
// The picture's height fixes how many designs the list offers, one band of kDesignBand for each.
// The list takes over the picture.
std::unique_ptr<CTileDesignListBox> DesignList(bool multiple, int designs = 4)
{
    auto list = std::make_unique<CTileDesignListBox>();
    auto picture = std::make_unique<CDibPicture>();
    picture->Create(72, designs * CTileDesignListBox::kDesignBand, 16);
    list->SetDesigns(std::move(picture));
    list->SetMultiple(multiple);
    list->resize(200, 240);
    list->show();
    return list;
}

std::vector<int> Flags(const CTileDesignListBox& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCapacity(); ++i)
        out.push_back(list.GetFlag(i));
    return out;
}
} // namespace

TEST(TileDesignList, TogglesInMultipleMode)
{
    auto list = DesignList(true);
    EXPECT_EQ(list->GetCapacity(), 4);
    EXPECT_EQ(list->count(), 4);
    list->SetFlag(0, 1);
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    QSignalSpy changed(list.get(), &CTileDesignListBox::SelChange);
    // The glyph of an unselected design toggles only that one.
    QRect r = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(10, 25));
    EXPECT_EQ(Flags(*list), (std::vector<int>{1, 0, 0, 1}));
    // The glyph of one of several selected designs sets all of them to its opposite.
    list->SetFlag(2, 1);
    r = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(10, 25));
    // Design 1 was 0, so both selected designs become 1. Design 2 was already 1 and stays so: it
    // takes the new value of the clicked design and isn't flipped on its own.
    EXPECT_EQ(Flags(*list), (std::vector<int>{1, 1, 1, 1}));
    // One signal for each click: setting two designs at once adds none, nor does SetFlag.
    EXPECT_EQ(changed.count(), 2);
    // A click in the glyph column beside the glyph does nothing, not even select.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(10, 4));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(list->item(0)->isSelected());
}

TEST(TileDesignList, SingleModeKeepsExactlyOneDesign)
{
    auto list = DesignList(true);
    list->SetFlag(1, 1);
    list->SetFlag(3, 1);
    // The flags are 0, 1, 0, 1 here, and leaving multiple mode drops design 3. From then on a
    // toggle moves the single mark instead of adding another.
    list->SetMultiple(false);
    EXPECT_EQ(Flags(*list), (std::vector<int>{0, 1, 0, 0})) << "the first design in use stays";
    list->Toggle(2);
    EXPECT_EQ(Flags(*list), (std::vector<int>{0, 0, 1, 0}));
    list->setCurrentRow(0);
    list->setFocus();
    QTest::keyClick(list.get(), Qt::Key_Space);
    EXPECT_EQ(Flags(*list), (std::vector<int>{1, 0, 0, 0}));
}

TEST(ChoiceCombo, RefillKeepsTheIndexWhileItExists)
{
    CChoiceComboBox combo;
    combo.Refill(1);
    EXPECT_EQ(combo.count(), 9);
    EXPECT_EQ(combo.GetSel(), 0) << "no selection reads as 0";
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.SetSel(5);
    EXPECT_EQ(combo.currentText(), QStringLiteral("年齢"));
    // The shorter list has no index 5, so the choice falls back to 名前. Index 3 exists in both
    // lists and survives the next refill, with its text taken from the new list.
    combo.Refill(0);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.currentText(), QStringLiteral("名前"));
    combo.SetSel(3);
    combo.Refill(1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("参加回数"));
}

namespace
{
// Records what the combo hands over. A false return, for an empty line or while refuse is set, is
// what the input has to treat as not sent. The echoed lines are kept apart so that a test can
// compare them with the sent ones.
class CFakeSender : public IChatSender
{
public:
    bool SendChatText(const QString& text) override
    {
        if (text.isEmpty() || refuse)
            return false;
        sent.append(text);
        return true;
    }
    void ShowOwnChatText(const QString& text) override { shown.append(text); }

    bool refuse = false;
    QStringList sent;
    QStringList shown;
};
} // namespace

TEST(ChatInput, SendsKeepsTenLinesNewestFirst)
{
    CFakeSender sender;
    CInputComboBox combo;
    combo.SetSender(&sender);
    combo.LimitText(60);
    ShowActive(&combo);
    combo.lineEdit()->setFocus();
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(sender.sent.isEmpty()) << "an empty line is not sent";
    for (int i = 1; i <= 11; ++i)
    {
        TypeText(combo.lineEdit(), QStringLiteral("ロン%1").arg(i));
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(combo.lineEdit()->text().isEmpty());
    }
    EXPECT_EQ(sender.sent.size(), 11);
    EXPECT_EQ(sender.shown, sender.sent);
    const QStringList history = combo.GetHistory();
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.front(), QStringLiteral("ロン11"));
    EXPECT_EQ(history.back(), QStringLiteral("ロン2"));

    // A refused line stays in the input and out of the history.
    sender.refuse = true;
    TypeText(combo.lineEdit(), QStringLiteral("失敗"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo.lineEdit()->text(), QStringLiteral("失敗"));
    EXPECT_EQ(combo.GetHistory().front(), QStringLiteral("ロン11"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(combo.lineEdit()->text().isEmpty());

    // The input holds at most 60 bytes of CP932: 30 Japanese characters.
    TypeText(combo.lineEdit(), QString(40, QChar(0x3042)));
    EXPECT_EQ(combo.lineEdit()->text().size(), 30);
}

TEST(Slider, ThumbRunsFromEightToFiftyEight)
{
    struct Case
    {
        int minimum;
        int maximum;
        int value;
        int thumbX;
    };
    // The thumb has 50 pixels to travel: x = 8 + 50 * (value - minimum) / (maximum - minimum), so
    // 5 in 0 to 10 gives 33. The range 3 to 3 has no span to divide by, and its thumb rests at 8.
    for (const Case& c : {Case{0, 10, 0, 8}, Case{0, 10, 10, 58}, Case{0, 10, 5, 33}, Case{-5, 5, 0, 33},
                          Case{3, 3, 3, 8}})
    {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.value);
        CPalSliderCtrl slider;
        slider.setRange(c.minimum, c.maximum);
        slider.setValue(c.value);
        EXPECT_EQ(slider.ThumbRect(), QRect(c.thumbX, 0, 8, 29));
        EXPECT_EQ(slider.size(), QSize(72, 30));
    }
}

TEST(Slider, ThumbIsPaintedWhereItIs)
{
    if (!TestHost().HasPictures())
        GTEST_SKIP() << "no graphics module in this build";
    CPalSliderCtrl slider;
    slider.setRange(0, 10);
    for (const int value : {0, 10})
    {
        slider.setValue(value);
        slider.Compose();
        const QImage shot = SurfaceToImage(slider.GetSurface());
        EXPECT_TRUE(GlyphShown(shot, slider.ThumbRect().topLeft(), *TestHost().GetButtonGraphic(), QPoint(0, 60),
                               QSize(8, 29)));
    }
    int exchanged = 4;
    // With false the variable is written into the slider, with true it is read back; clearing it
    // in between shows that the 4 comes from the slider.
    slider.ExchangePos(false, exchanged);
    exchanged = 0;
    slider.ExchangePos(true, exchanged);
    EXPECT_EQ(exchanged, 4);
}

namespace
{
struct CellFixture
{
    // The picture outlives the control that borrows it.
    CDibPicture picture;
    QWidget window;
    // A child of window, which is declared after picture and so destroyed before it, taking the
    // control along while the picture still exists.
    CCellSelectStatic* cells;

    explicit CellFixture(int count)
    {
        picture.Create(200, 500, 16);
        cells = new CCellSelectStatic(&window);
        SetControlId(cells, 1300);
        cells->resize(160, 40);
        // Cells 40 wide with a right gap of 6, 40 high with a bottom gap of 8.
        cells->Setup(&picture, count, 0, 0, 40, 6, 40, 8);
        ShowActive(&window);
        cells->setFocus();
    }
};
} // namespace

TEST(CellSelector, KeysAndClicksChooseCells)
{
    CellFixture f(4);
    QSignalSpy changed(f.cells, &CCellSelectStatic::SelChange);
    QTest::keyClick(f.cells, Qt::Key_Left);
    EXPECT_EQ(changed.count(), 0) << "the left end consumes the key";
    QTest::keyClick(f.cells, Qt::Key_Right);
    // Down steps forward like Right. The last Right finds the selection already at the end, cell
    // 3, and signals nothing, so five keys give three signals.
    QTest::keyClick(f.cells, Qt::Key_Down);
    EXPECT_EQ(f.cells->GetSelection(), 2);
    QTest::keyClick(f.cells, Qt::Key_Right);
    QTest::keyClick(f.cells, Qt::Key_Right);
    EXPECT_EQ(f.cells->GetSelection(), 3);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed[0][0].toInt(), 1300);

    struct Click
    {
        QPoint at;
        int selection;
        const char* why;
    };
    // Cell 1 starts at x = 40 and takes clicks up to x = 40 + 40 - 6 = 74 and y = 40 - 8 = 32,
    // both included. The order matters: the first click sets cell 0, so either miss would show as
    // 1 if it hit.
    const Click clicks[] = {
        {{10, 10}, 0, "a cell"},
        {{75, 10}, 0, "the right gap of cell 1"},
        {{50, 35}, 0, "below the height less the bottom gap"},
        {{74, 32}, 1, "the last pixel inside cell 1"},
    };
    for (const Click& c : clicks)
    {
        SCOPED_TRACE(c.why);
        QTest::mouseClick(f.cells, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(f.cells->GetSelection(), c.selection);
    }
}

TEST(CellSelector, WithoutCellsIgnoresClicks)
{
    CellFixture f(0);
    QTest::mouseClick(f.cells, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::keyClick(f.cells, Qt::Key_Right);
    EXPECT_EQ(f.cells->GetSelection(), 0);
}
