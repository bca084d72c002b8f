/*
 * Checks property sheets, wizards, preset sheets and font rescaling by working their tabs, buttons
 * and edits. CTestPage supplies a page whose edit marks it modified and whose wizard answer a test
 * can set. ExpectPagePlaced is repeated after page switches, because the sheet has to fit the
 * newly active page into its page rectangle. Pages are declared before the sheet that borrows them
 * and therefore outlive it. CTestPresetSheet adds four fixed presets, so order and selection in
 * the list can be foretold.
 */
#include "widgets/ControlId.h"
#include "widgets/PalPropertyPage.h"
#include "widgets/PalPropertySheet.h"
#include "widgets/RescaleToFont.h"
#include "widgets/SelectablePropertySheet.h"
#include "widgets/SkinTabCtrl.h"
#include "widgets/SurfaceImage.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "tests/widgets/WidgetTestHost.h"
#include "tests/widgets/WidgetTestUtil.h"

namespace
{
// A page with one edit laid out by geometry; editing marks the page changed.
class CTestPage : public CPalPropertyPage
{
public:
    CTestPage(unsigned id, const QString& caption, QSize size = QSize(300, 180))
        : CPalPropertyPage(id, caption), m_pEdit(new QLineEdit(this))
    {
        resize(size);
        m_pEdit->setGeometry(20, 20, 160, 24);
        // The signal textEdited fires for typing but not for setText, so a test has to type into
        // the edit to make the page modified.
        QObject::connect(m_pEdit, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    }

    bool OnApply() override
    {
        ++m_nApplied;
        return true;
    }
    // The answer steers the wizard: 0 goes on to the following page, -1 stays, and a page id jumps
    // to that page.
    int OnWizardNext() override { return m_nNext; }

    QLineEdit* m_pEdit;
    int m_nApplied = 0;
    int m_nNext = 0;
};

// Checks that the active page lies in the page rectangle.
void ExpectPagePlaced(CPalPropertySheet& sheet)
{
    QApplication::processEvents();
    // A failed ASSERT leaves just this helper, so the calling test goes on; it also keeps the next
    // lines from using a null page.
    ASSERT_NE(sheet.GetActivePage(), nullptr);
    EXPECT_EQ(sheet.GetActivePage()->geometry(), sheet.GetPageRect());
    EXPECT_TRUE(sheet.GetActivePage()->isVisible());
}
} // namespace

TEST(PropertySheet, ActivePageStaysInThePageRectangle)
{
    CTestPage a(301, QStringLiteral("表示"));
    CTestPage b(302, QStringLiteral("ゲーム"), QSize(340, 200));
    CTestPage c(303, QStringLiteral("サウンド"));
    CPalPropertySheet sheet(QStringLiteral("設定"));
    for (CTestPage* page : {&a, &b, &c})
        sheet.AddPage(page);
    ShowActive(&sheet);
    const QRect pageRect = sheet.GetPageRect();
    // The rectangle has to hold the largest page, here b with 340 × 200, whichever page is active.
    EXPECT_GE(pageRect.width(), 340);
    EXPECT_GE(pageRect.height(), 200);
    ExpectPagePlaced(sheet);

    // By mouse on the tab, by keyboard, by Apply.
    CSkinTabCtrl* tabs = sheet.GetTabControl();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->ItemRect(1).center());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ExpectPagePlaced(sheet);
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    ExpectPagePlaced(sheet);
    EXPECT_FALSE(a.isVisible());

    QPushButton* apply = sheet.GetButton(CPalPropertySheet::ID_APPLY_NOW);
    EXPECT_FALSE(apply->isEnabled());
    // Typing reaches the Apply button through SetModified. Clicking it calls OnApply on the page
    // once and, as that returns true, the button is disabled again.
    TypeText(c.m_pEdit, QStringLiteral("x"));
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_EQ(c.m_nApplied, 1);
    EXPECT_FALSE(apply->isEnabled());
    ExpectPagePlaced(sheet);
}

TEST(PropertySheet, WizardHasNoTabsAndStepsThroughPages)
{
    CTestPage a(401, QStringLiteral("1"));
    CTestPage b(402, QStringLiteral("2"));
    CTestPage c(403, QStringLiteral("3"));
    CPalPropertySheet sheet(QStringLiteral("ウィザード"));
    sheet.SetWizardMode();
    for (CTestPage* page : {&a, &b, &c})
        sheet.AddPage(page);
    ShowActive(&sheet);
    EXPECT_FALSE(sheet.GetTabControl()->isVisible());
    const QPushButton* back = sheet.GetButton(CPalPropertySheet::ID_WIZBACK);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first row
    // below.
    EXPECT_EQ(sheet.GetPageRect().bottom() + 1, back->y() - 2) << "the page ends 2 pixels above Back";
    ExpectPagePlaced(sheet);

    sheet.PressButton(CPalPropertySheet::ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    ExpectPagePlaced(sheet);
    b.m_nNext = -1;
    sheet.PressButton(CPalPropertySheet::ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 1) << "the page refused";
    // 401 is the id of page a, so Next leads from index 1 back to index 0.
    b.m_nNext = 401;
    sheet.PressButton(CPalPropertySheet::ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the page named its successor";
    sheet.PressButton(CPalPropertySheet::ID_WIZNEXT);
    sheet.PressButton(CPalPropertySheet::ID_WIZBACK);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ExpectPagePlaced(sheet);

    sheet.SetWizardButtons(CPalPropertySheet::PSWIZB_BACK | CPalPropertySheet::PSWIZB_FINISH);
    EXPECT_TRUE(sheet.GetButton(CPalPropertySheet::ID_WIZFINISH)->isVisible());
    EXPECT_FALSE(sheet.GetButton(CPalPropertySheet::ID_WIZNEXT)->isVisible());
}

TEST(PropertySheet, PagesOutliveTheSheetAndLoadTheirBackgroundAgain)
{
    CTestPage page(301, QStringLiteral("表示"));
    for (int round = 0; round < 2; ++round)
    {
        // The sheet goes at the end of each round while the page stays on the test's stack, so the
        // sheet has to let go of its pages instead of deleting them as Qt children. The second
        // round shows that a page released by one sheet can be set up again by another.
        CPalPropertySheet sheet(QStringLiteral("設定"));
        sheet.AddPage(&page);
        sheet.show();
        EXPECT_TRUE(page.IsInitialised());
        EXPECT_EQ(page.GetBackground() != nullptr, TestHost().HasPictures());
    }
    EXPECT_EQ(page.parent(), nullptr);
    EXPECT_FALSE(page.IsInitialised());
    EXPECT_EQ(page.GetBackground(), nullptr);
}

TEST(PropertySheet, CloseButtonOnly)
{
    CTestPage page(301, QStringLiteral("成績"));
    CPalPropertySheet sheet(QStringLiteral("成績"));
    sheet.AddPage(&page);
    sheet.ShowCloseButtonOnly();
    sheet.show();
    EXPECT_FALSE(sheet.GetButton(IDOK)->isVisible());
    EXPECT_FALSE(sheet.GetButton(IDOK)->isEnabled());
    EXPECT_EQ(sheet.GetButton(IDCANCEL)->text(), QStringLiteral("閉じる"));
    // As the default button, Cancel now answers the Enter key in place of the hidden and disabled
    // OK.
    EXPECT_TRUE(sheet.GetButton(IDCANCEL)->isDefault());
}

TEST(PropertySheet, SelectedTabIsTwoPixelsLargerOverItsNeighbours)
{
    if (!TestHost().HasPictures())
        GTEST_SKIP() << "no graphics module in this build";
    CTestPage a(301, QStringLiteral("表示"));
    CTestPage b(302, QStringLiteral("ゲーム"));
    CTestPage c(303, QStringLiteral("サウンド"));
    CPalPropertySheet sheet(QStringLiteral("設定"));
    for (CTestPage* page : {&a, &b, &c})
        sheet.AddPage(page);
    sheet.show();
    CSkinTabCtrl* tabs = sheet.GetTabControl();
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(tabs->Compose());
    CDibPicture skin;
    ASSERT_TRUE(LoadModuleBitmap16(1003, skin));
    const QImage shot = SurfaceToImage(tabs->GetSurface());
    // The selected tab's top-left corner 2 pixels up and left of its item;
    // the neighbours' corners at their items.
    const QRect selected = tabs->ItemRect(1);
    // The selected tab is drawn 2 pixels beyond its item, so its corner is found at topLeft() -
    // (2, 2) and its right edge on the first two columns of the neighbour, from right() + 1.
    // Painting the neighbour later would cover that edge.
    EXPECT_TRUE(GlyphShown(shot, selected.topLeft() - QPoint(2, 2), skin, QPoint(0, 0), QSize(2, 2)));
    EXPECT_TRUE(GlyphShown(shot, tabs->ItemRect(0).topLeft(), skin, QPoint(64, 2), QSize(2, 2)));
    EXPECT_TRUE(
        GlyphShown(shot, QPoint(selected.right() + 1, selected.top() - 2), skin, QPoint(62, 0), QSize(2, 2)));
}

TEST(RescaleToFont, ScalesGeometryByTheFontsAndKeepsTheCentre)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    window.setGeometry(100, 100, 300, 200);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 20, 100, 24);
    auto* combo = new QComboBox(&window);
    combo->setGeometry(10, 60, 100, 24);
    combo->setProperty("droppedHeight", 120);
    const QFont larger(QStringLiteral("Noto Sans CJK JP"), 18);
    const QFontMetrics a(window.font());
    const QFontMetrics b(larger);
    const int ow = a.averageCharWidth();
    const int nw = b.averageCharWidth();
    const int oh = a.height() + a.leading();
    const int nh = b.height() + b.leading();
    RescaleToFont(&window, larger);
    EXPECT_EQ(window.width(), 300 * nw / ow);
    EXPECT_EQ(window.height(), 200 * nh / oh);
    // Half of the growth goes to the left: from 300 to 600 wide, x would move from 100 to -50 and
    // the centre would stay put.
    EXPECT_EQ(window.x(), 100 - (300 * nw / ow - 300) / 2);
    // The size comes from the scaled edges, not from scaling the size itself, so controls that
    // touch still touch. With character widths 7 and 13 the left edge 10 becomes 18 and the right
    // edge 110 becomes 204: 186 wide, where 100 * 13 / 7 gives 185.
    EXPECT_EQ(edit->geometry(),
              QRect(10 * nw / ow, 20 * nh / oh, 110 * nw / ow - 10 * nw / ow, 44 * nh / oh - 20 * nh / oh));
    EXPECT_EQ(edit->font(), larger);
    // The drop height is scaled as the span from the combo's top at 60 to 60 + 120 = 180, with the
    // same rounding as the edges.
    EXPECT_EQ(combo->property("droppedHeight").toInt(), 180 * nh / oh - 60 * nh / oh);

    // A dialog not yet placed keeps no place of its own: it still opens
    // centred over its parent.
    QWidget parent;
    parent.setGeometry(100, 100, 600, 400);
    parent.show();
    QDialog dialog(&parent);
    dialog.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    dialog.resize(300, 200);
    RescaleToFont(&dialog, larger);
    // WA_Moved tells Qt that a place was chosen; if it were set, QDialog would not centre itself
    // over the parent when shown.
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(dialog.size(), QSize(300 * nw / ow, 200 * nh / oh));
    dialog.show();
    EXPECT_NEAR(dialog.geometry().center().x(), parent.geometry().center().x(), 2);
    EXPECT_NEAR(dialog.geometry().center().y(), parent.geometry().center().y(), 2);
    dialog.hide();
}

namespace
{
class CTestPresetSheet : public CSelectablePropertySheet
{
public:
    using CSelectablePropertySheet::CSelectablePropertySheet;

    QString m_strStartName;
    int m_nRegistered = 0;

protected:
    void LoadPresets() override
    {
        CSelectablePropertySheet::LoadPresets();
        // The names are neither sorted nor led by the default, so the order in the list has to
        // come from the sheet.
        for (const char* name : {"Zeta", "alpha", "標準ルール", "Mid"})
        {
            CPresetItem item;
            item.m_strName = QString::fromUtf8(name);
            item.m_strFileName = item.m_strName + QStringLiteral(".KRF");
            if (item.m_strName == QStringLiteral("標準ルール"))
                item.m_nFlags = CPresetItem::kDefault;
            m_Presets.append(item);
        }
    }
    QString GetPresetName() override { return m_strStartName; }
    void OnRegisterPreset() override { ++m_nRegistered; }
};

QStringList Items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}
} // namespace

TEST(PresetSheet, ListsTheDefaultFirstAndSelectsIgnoringCase)
{
    CTestPage page(301, QStringLiteral("ルール"));
    CTestPresetSheet sheet(QStringLiteral("ルール"));
    sheet.m_strStartName = QStringLiteral("ALPHA");
    sheet.EnablePresets(true);
    sheet.AddPage(&page);
    ShowActive(&sheet);
    QComboBox* list = sheet.GetPresetList();
    // The default leads and the others follow without regard to case; by character code, Mid and
    // Zeta would come before alpha.
    EXPECT_EQ(Items(list), (QStringList{QStringLiteral("標準ルール"), QStringLiteral("alpha"),
                                        QStringLiteral("Mid"), QStringLiteral("Zeta")}));
    EXPECT_EQ(list->currentText(), QStringLiteral("alpha"));
    // The result is the place in load order (Zeta, alpha, 標準ルール, Mid) and not the row in the list,
    // where Mid is 2.
    EXPECT_EQ(sheet.FindPreset(QStringLiteral("mid")), 3);
    EXPECT_EQ(sheet.FindPreset(QStringLiteral("none")), -1);
    auto* remove = FindControl<QPushButton>(&sheet, CSelectablePropertySheet::kDeleteId);
    EXPECT_TRUE(remove->isEnabled());

    // The row pushes everything down by its height.
    EXPECT_GE(sheet.GetTabControl()->y(), sheet.RowHeight());
    EXPECT_EQ(page.geometry(), sheet.GetPageRect());

    // Choosing a preset enables Apply and keeps the selection; editing clears it.
    list->setCurrentIndex(2);
    // Calling setCurrentIndex doesn't emit activated, which Qt keeps for a user's choice, so the
    // test emits it by hand to run the sheet's handler.
    emit list->activated(2);
    EXPECT_TRUE(sheet.GetButton(CPalPropertySheet::ID_APPLY_NOW)->isEnabled());
    EXPECT_EQ(list->currentText(), QStringLiteral("Mid"));
    EXPECT_TRUE(remove->isEnabled());
    // An edit departs from the chosen preset, so no row stays selected and the delete button has
    // nothing to act on.
    TypeText(page.m_pEdit, QStringLiteral("1"));
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_FALSE(remove->isEnabled());

    FindControl<QPushButton>(&sheet, CSelectablePropertySheet::kRegisterId)->click();
    EXPECT_EQ(sheet.m_nRegistered, 1);
    sheet.PressButton(CPalPropertySheet::ID_APPLY_NOW);
    EXPECT_TRUE(sheet.GetCurrentPresetName().isEmpty()) << "after an edit no preset is current";
}

TEST(PresetSheet, WithoutSelectionOrPresetsTheRowIsInert)
{
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "presets on" : "presets off");
        CTestPage page(301, QStringLiteral("ルール"));
        CTestPresetSheet sheet(QStringLiteral("ルール"));
        sheet.EnablePresets(enabled);
        sheet.AddPage(&page);
        sheet.show();
        // No start name was set, so no row is selected in either round and the delete button is
        // disabled even with presets on. The list, the register button and the control with id
        // 0xFFFF follow the switch alone; with presets off they still exist but are disabled.
        EXPECT_EQ(sheet.GetPresetList()->currentIndex(), -1);
        EXPECT_FALSE(FindControl<QPushButton>(&sheet, CSelectablePropertySheet::kDeleteId)->isEnabled());
        EXPECT_EQ(sheet.GetPresetList()->isEnabled(), enabled);
        EXPECT_EQ(FindControl<QPushButton>(&sheet, CSelectablePropertySheet::kRegisterId)->isEnabled(),
                  enabled);
        EXPECT_EQ(FindControl<QWidget>(&sheet, 0xFFFF)->isEnabled(), enabled);
    }
}
