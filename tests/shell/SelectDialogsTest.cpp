// The assistant and user-character selection dialogs, driven offscreen.

#include "characters/CharCatalog.h"
#include "shell/AssistSelectDlg.h"
#include "shell/UserCharaSelectDlg.h"
#include "widgets/ControlId.h"
#include "widgets/WheelListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "tests/shell/DocTestSupport.h"

namespace
{
using namespace doctest;

// Opens the two selection dialogs without a window on the screen and checks which row they
// preselect, which buttons they enable and what OK or Cancel leaves behind. The assistant dialog
// takes its start values from m_strName and m_nMode and answers through them, so a test sets them
// before Open and reads them after OK. The user dialog reads and writes the current user in
// m_app.settings instead. Characters are added before a dialog is built; the assistant tests also
// load the catalogue in between.
class SelectDialogs : public DocFixture
{
protected:
    template <typename Dialog> void Open(Dialog& dialog)
    {
        // Must be set before show(): the dialog then counts as visible and takes clicks and keys,
        // though no window appears.
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
        QApplication::processEvents();
    }
};

TEST_F(SelectDialogs, TheAssistantIsPreselectedByItsWholeName)
{
    AddComputers(3);
    GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // The match ignores case but needs the whole name: "celia" finds Celia, while the prefix "Cel"
    // falls back to the none row like an unknown or empty name.
    for (const Case& c :
         {Case{"celia", "Celia"}, Case{"Cel", "(なし)"}, Case{"Gone", "(なし)"}, Case{"", "(なし)"}})
    {
        SCOPED_TRACE(c.stored);
        CAssistSelectDlg dialog;
        dialog.m_strName = c.stored;
        dialog.m_nMode = 1;
        Open(dialog);
        QComboBox* combo = dialog.GetCombo();
        // Three computers plus the leading none row, so a character's index is at least 1.
        EXPECT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("(なし)"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Alba"));
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(FindControl<QPushButton>(&dialog, CAssistSelectDlg::kPropertyId)->isEnabled(),
                  combo->currentIndex() > 0);
    }
}

TEST_F(SelectDialogs, OkAnswersTheChosenAssistantAndMode)
{
    AddComputers(3);
    GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
    CAssistSelectDlg dialog;
    dialog.m_strName = "Bruno";
    dialog.m_nMode = 0;
    Open(dialog);
    dialog.GetCombo()->setCurrentIndex(0);
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, CAssistSelectDlg::kPropertyId)->isEnabled());
    QTest::mouseClick(FindControl<QWidget>(&dialog, CAssistSelectDlg::kWhenNeededId), Qt::LeftButton);
    QTest::mouseClick(FindControl<QPushButton>(&dialog, IDOK), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDOK);
    // Row 0 is the none row, so the answer is an empty name rather than the row's label; the click
    // moved the mode from 0 to 2.
    EXPECT_EQ(dialog.m_strName, "");
    EXPECT_EQ(dialog.m_nMode, 2);
}

TEST_F(SelectDialogs, TheUserDialogSelectsTheCurrentUserOrTheFirst)
{
    AddUsers(3);
    struct Case
    {
        const char* current;
        const char* selected;
    };
    for (const Case& c : {Case{"user2", "User2"}, Case{"Deleted", "User1"}, Case{"", "User1"}})
    {
        SCOPED_TRACE(c.current);
        // OK at the end of a round stores User3, so each round has to set its own start name.
        m_app.settings.SetCurrentUser(c.current);
        CUserCharaSelectDlg dialog(m_app.settings);
        dialog.m_bMustChoose = true;
        Open(dialog);
        ASSERT_NE(dialog.GetList()->currentItem(), nullptr);
        EXPECT_EQ(dialog.GetList()->currentItem()->text(), QString::fromUtf8(c.selected));
        EXPECT_FALSE(FindControl<QPushButton>(&dialog, IDCANCEL)->isEnabled());
        // Escape cannot leave a dialog that must choose.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        dialog.GetList()->setCurrentRow(2);
        QTest::mouseClick(FindControl<QPushButton>(&dialog, IDOK), Qt::LeftButton);
        EXPECT_EQ(m_app.settings.GetCurrentUser(), "User3");
    }
}

TEST_F(SelectDialogs, WithoutUserCharactersTheUserDialogCanOnlyBeCancelled)
{
    m_app.settings.SetCurrentUser("Someone");
    CUserCharaSelectDlg dialog(m_app.settings);
    dialog.m_bMustChoose = true;
    Open(dialog);
    EXPECT_FALSE(dialog.GetList()->isEnabled());
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, IDOK)->isEnabled());
    auto* cancel = FindControl<QPushButton>(&dialog, IDCANCEL);
    // m_bMustChoose alone would disable Cancel, but with an empty list OK is disabled too, so
    // Cancel has to remain as the way out.
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(m_app.settings.GetCurrentUser(), "Someone");
}
} // namespace
