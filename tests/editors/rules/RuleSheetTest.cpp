/*
 * Drives the rule property sheet, the local rule dialog and the stacked yaku dialogs as a user
 * would, with real Qt widgets and a temporary folder. SheetFixture builds a sheet over three pages
 * and one extra preset; the tests then change controls, press buttons and look at the pages, the
 * settings or the files. CPromptScript stands in for the user wherever a message or modal dialog
 * would wait: it collects message texts and lets a handler decide a dialog's result. Setting a Qt
 * control from code does not raise the signals reserved for user actions, so several tests emit
 * them by hand.
 */
#include "platform/Cp932.h"
#include "records/AppSettings.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/RadioBtn.h"
#include "widgets/RegisterNameDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "editors/rules/LocalRuleDlg.h"
#include "editors/rules/RuleHanchan.h"
#include "editors/rules/RuleKyoku.h"
#include "editors/rules/RulePresetStore.h"
#include "editors/rules/RulePropertySheet.h"
#include "editors/rules/RuleUma.h"
#include "editors/rules/StackYakuDlgs.h"
#include "tests/editors/rules/EditorTestUtil.h"

namespace
{
using ruleedit::UmaField;

// Members are destroyed in reverse order, so the sheet goes first, before the pages, settings and
// folder it was given. Keep it declared last.
struct SheetFixture
{
    CTempFolder folder;
    CAppSettings settings;
    CRuleHanchan hanchan;
    CRuleKyoku kyoku;
    CRuleUma uma;
    std::unique_ptr<CRulePropertySheet> sheet;

    explicit SheetFixture(bool running = false, const RuleRecord& runningRule = RuleRecord())
    {
        CRulePropertySheet::Context context;
        context.m_pSettings = &settings;
        context.m_SystemDir = folder.m_Path;
        context.m_bGameRunning = running;
        context.m_RunningRule = runningRule;
        context.m_strRunningName = "RUNNING";
        RuleRecord kansai;
        kansai.Haikyu = 30000;
        kansai.Ron = 2;
        kansai.Uma = 1;
        kansai.Uma11 = 20;
        kansai.Uma12 = 10;
        kansai.Wareme = 1;
        // The preset has to be on disk before the sheet is built, or the list would lack it. The
        // folder has no DEFAULT.KRF at this point, yet the list ends up with two entries, DEFAULT
        // at 0 and KANSAI at 1.
        ruleedit::WritePreset(folder.m_Path, "KANSAI.KRF", kansai);
        sheet = std::make_unique<CRulePropertySheet>(context, &hanchan, &kyoku, &uma);
        sheet->show();
        QApplication::processEvents();
    }
    // Picks a preset as a user does. An unknown name gives index -1 and ends only this helper,
    // because ASSERT_GE returns from the function it stands in.
    void Choose(const QString& name)
    {
        QComboBox* list = sheet->GetPresetList();
        const int index = list->findText(name);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so without
        // this line the preset's values would not reach the pages.
        emit list->activated(index);
    }
};

TEST(RuleSheet, APresetLoadsEveryPageAndAnEditClearsIt)
{
    CPromptScript prompts;
    SheetFixture f;
    ASSERT_EQ(f.sheet->GetPresetList()->count(), 2);
    EXPECT_EQ(f.sheet->GetPresetList()->itemText(0), QStringLiteral("DEFAULT"));
    // Each of the three pages holds some of KANSAI's values, so checking one from each shows that
    // the whole rule was spread over them, including pages that have not been opened.
    f.Choose(QStringLiteral("KANSAI"));
    EXPECT_EQ(f.hanchan.GetValues().Haikyu, 30000);
    EXPECT_EQ(f.kyoku.GetValues().Ron, 2);
    EXPECT_EQ(f.uma.GetValues().Uma11, 20);
    EXPECT_EQ(f.sheet->GetPresetList()->currentText(), QStringLiteral("KANSAI"));
    EXPECT_EQ(FindControl<QComboBox>(&f.hanchan, CRuleHanchan::kHaikyuId)->currentText(),
              QStringLiteral("30000"));

    // OK writes every page, also those never shown, and the preset's name.
    f.sheet->PressButton(IDOK);
    EXPECT_EQ(f.settings.GetRule().Haikyu, 30000);
    EXPECT_EQ(f.settings.GetRule().Ron, 2);
    EXPECT_EQ(f.settings.GetRule().Wareme, 1);
    EXPECT_EQ(f.settings.GetRule().Uma12, 10);
    EXPECT_EQ(f.settings.GetRuleName(), "KANSAI");
}

TEST(RuleSheet, ChangingAValueClearsThePresetAndRegisterAsksForAName)
{
    CPromptScript prompts;
    SheetFixture f;
    f.Choose(QStringLiteral("KANSAI"));
    // One click on any rule control is enough to make the values differ from the preset. The
    // selection goes to -1, and with nothing selected there is nothing to delete.
    QTest::mouseClick(FindControl<CBmpButton>(&f.hanchan, CRuleHanchan::kDobonId), Qt::LeftButton);
    EXPECT_EQ(f.sheet->GetPresetList()->currentIndex(), -1);
    EXPECT_FALSE(FindControl<QPushButton>(f.sheet.get(), CSelectablePropertySheet::kDeleteId)->isEnabled());

    int asked = 0;
    // The handler counts the dialogs and cancels them. The count stays at 1 to the end of the
    // test, which proves that the second registration asked for nothing.
    prompts.m_Modal = [&](QDialog&)
    {
        ++asked;
        return static_cast<int>(IDCANCEL);
    };
    f.sheet->PressButton(CSelectablePropertySheet::kRegisterId);
    EXPECT_EQ(asked, 1);
    // With a preset selected, its own file is overwritten without a question.
    f.Choose(QStringLiteral("KANSAI"));
    FindControl<QComboBox>(&f.hanchan, CRuleHanchan::kTypeId)->setCurrentIndex(2);
    // Index 1 is KANSAI again. Because activated is not emitted, the preset is selected without
    // being loaded, and the type set on the line above survives to be written.
    f.sheet->GetPresetList()->setCurrentIndex(1);
    f.sheet->PressButton(CSelectablePropertySheet::kRegisterId);
    EXPECT_EQ(asked, 1);
    RuleRecord written;
    ASSERT_TRUE(ReadRuleFileAt(written, f.folder.m_Path / "KANSAI.KRF"));
    // The file now has the edited type next to the 30000 it had before, so the edit was added to
    // the preset's values and did not replace them with defaults.
    EXPECT_EQ(written.HanchanType, 2);
    EXPECT_EQ(written.Haikyu, 30000);
}

TEST(RuleSheet, ANameThatDiffersOnlyInCaseIsNotRegistered)
{
    CPromptScript prompts;
    SheetFixture f;
    // The edit clears the selection, which is what makes the register button ask for a name
    // instead of overwriting the selected preset.
    QTest::mouseClick(FindControl<CBmpButton>(&f.hanchan, CRuleHanchan::kDobonId), Qt::LeftButton);
    ASSERT_EQ(f.sheet->GetPresetList()->currentIndex(), -1);
    // The first name collides with DEFAULT and the second with KANSAI when case is ignored.
    for (const char* typed : {"default", "Kansai"})
    {
        SCOPED_TRACE(typed);
        prompts.m_Messages.clear();
        prompts.m_Modal = [&](QDialog& d)
        {
            // The cast is unchecked, so it relies on the name dialog being the only modal dialog
            // that this button opens.
            static_cast<CRegisterNameDlg&>(d).m_strName = QString::fromUtf8(typed);
            return static_cast<int>(IDOK);
        };
        f.sheet->PressButton(CSelectablePropertySheet::kRegisterId);
        ASSERT_EQ(prompts.m_Messages.size(), 1);
        EXPECT_TRUE(prompts.m_Messages[0].startsWith(QString::fromUtf8(typed) +
                                                     QStringLiteral(" は登録できませんでした。")));
        // A case-sensitive file system is needed here; elsewhere the existing preset would be
        // found under the typed spelling.
        EXPECT_FALSE(std::filesystem::exists(f.folder.m_Path / (std::string(typed) + ".KRF")));
    }
}

TEST(RuleSheet, NumberBoxesClampWhenTheyLoseTheFocus)
{
    CPromptScript prompts;
    SheetFixture f;
    QLineEdit* top = FindControl<QLineEdit>(&f.hanchan, CRuleHanchan::kTopTenId);
    top->setText(QStringLiteral("30550"));
    // setText does not raise editingFinished, so the signal is emitted to stand for leaving the
    // box. An empty box is read as 0 and lifted to the minimum of 30000.
    emit top->editingFinished();
    EXPECT_EQ(top->text(), QStringLiteral("30500"));
    top->setText(QString());
    emit top->editingFinished();
    EXPECT_EQ(top->text(), QStringLiteral("30000"));
    EXPECT_TRUE(prompts.m_Messages.isEmpty());

    // Leaving one box corrects that box only: another one's figure stays as
    // typed until it is left in turn.
    struct Case
    {
        QWidget* page;
        int typedId;
        int leftId;
        QString typed, leftTyped, leftShown;
    };
    // Both figures of a row break their box's rule. In the first, 8500 is not in whole thousands
    // and 45000 is above 40000; in the second, 350 is not in whole hundreds and 8500 not in whole
    // thousands.
    const Case cases[] = {
        {&f.hanchan, CRuleHanchan::kYakitoriTenId, CRuleHanchan::kTopTenId, QStringLiteral("8500"),
         QStringLiteral("45000"), QStringLiteral("40000")},
        {&f.kyoku, CRuleKyoku::kTsumiTenId, CRuleKyoku::kShugiTenId, QStringLiteral("350"),
         QStringLiteral("8500"), QStringLiteral("8000")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed.toStdString());
        QLineEdit* typed = FindControl<QLineEdit>(c.page, c.typedId);
        QLineEdit* left = FindControl<QLineEdit>(c.page, c.leftId);
        typed->setText(c.typed);
        left->setText(c.leftTyped);
        // Only the second box is left here, so the first one's 8500 or 350 must still stand as
        // typed. It is corrected when its own signal follows.
        emit left->editingFinished();
        EXPECT_EQ(left->text(), c.leftShown);
        EXPECT_EQ(typed->text(), c.typed);
        emit typed->editingFinished();
        EXPECT_NE(typed->text(), c.typed) << "corrected once it is left";
    }
}

TEST(RuleSheet, GameTypeRenamesTheExtraRoundCaptions)
{
    CPromptScript prompts;
    SheetFixture f;
    QComboBox* type = FindControl<QComboBox>(&f.hanchan, CRuleHanchan::kTypeId);
    type->setCurrentIndex(1);
    // The type box is on the first page and the caption on the second, so the choice has to travel
    // through the sheet. Type 1 makes the caption speak of the north round.
    emit type->activated(1);
    f.sheet->SetActivePage(1);
    QApplication::processEvents();
    EXPECT_EQ(FindControl<QWidget>(&f.kyoku, CRuleKyoku::kRenchan1Id)->property("text").toString(),
              QStringLiteral("北場連荘(&E)"));
}

TEST(RuleSheet, UmaSpinsBringUpTheRangeAndStepBack)
{
    CPromptScript prompts;
    SheetFixture f;
    f.sheet->SetActivePage(2);
    QApplication::processEvents();
    QSpinBox* u233 = f.uma.GetSpin(UmaField::Uma233);
    // The default 232 figure is 5 and 233 must stay below it, so 4 passes silently while 5 is
    // refused, reported and put back to 4.
    u233->setValue(4);
    EXPECT_TRUE(prompts.m_Messages.isEmpty());
    u233->setValue(5);
    ASSERT_EQ(prompts.m_Messages.size(), 1);
    EXPECT_EQ(prompts.m_Messages[0], QStringLiteral("  1 から   4 迄の整数を入力してください。"));
    EXPECT_EQ(u233->value(), 4);
    QSpinBox* u12 = f.uma.GetSpin(UmaField::Uma12);
    // QSpinBox silently limits setValue to its own range. The box must therefore accept -1 for the
    // message to appear; with a minimum of 0 the rule would not see the wrong figure.
    u12->setValue(-1);
    ASSERT_EQ(prompts.m_Messages.size(), 2);
    EXPECT_EQ(prompts.m_Messages[1], QStringLiteral("  0 から   9 迄の整数を入力してください。"));
    EXPECT_EQ(u12->value(), 0);
    // The proportion of 10 in 15 is kept: 16 gives 11 for 221, the same figure as in the UmaRules
    // test.
    f.uma.GetSpin(UmaField::Uma211)->setValue(16);
    EXPECT_EQ(f.uma.GetSpin(UmaField::Uma221)->value(), 11);
}

TEST(RuleSheet, UmaFiguresCanBeTyped)
{
    CPromptScript prompts;
    SheetFixture f;
    f.sheet->SetActivePage(2);
    QApplication::processEvents();
    QTest::mouseClick(FindControl<CRadioBtn>(&f.uma, CRuleUma::kUpperId), Qt::LeftButton);
    // Select all, type, and leave the box.
    const auto type = [](QSpinBox* spin, const char* text)
    {
        spin->selectAll();
        QTest::keyClicks(spin, QString::fromUtf8(text));
        // The text is turned into a value here, as leaving the box would do, so that the checks
        // after a call see the finished number.
        spin->interpretText();
    };
    QSpinBox* u11 = f.uma.GetSpin(UmaField::Uma11);
    type(u11, "8");
    EXPECT_EQ(u11->value(), 8);
    EXPECT_EQ(f.uma.GetValues().Uma11, 8);
    EXPECT_TRUE(prompts.m_Messages.isEmpty());
    // Figures beyond the spin's range can be typed too: the range is named
    // and the nearer bound stays.
    type(u11, "150");
    ASSERT_EQ(prompts.m_Messages.size(), 1);
    EXPECT_EQ(prompts.m_Messages[0], QStringLiteral("  6 から  99 迄の整数を入力してください。"));
    EXPECT_EQ(u11->value(), 99);
    QSpinBox* u12 = f.uma.GetSpin(UmaField::Uma12);
    // The order matters: 12 must stay below 11's figure. It is accepted because that figure is now
    // 99; with the 8 typed earlier it would be out of range.
    type(u12, "12");
    EXPECT_EQ(u12->value(), 12);
    EXPECT_EQ(f.uma.GetValues().Uma12, 12);
}

TEST(RuleSheet, DuringAGameItShowsTheRunningRuleAndChangesNothing)
{
    CPromptScript prompts;
    RuleRecord running;
    running.Haikyu = 27000;
    // In this mode the sheet takes the rule and its name from the context, not from the settings
    // or the preset folder.
    SheetFixture f(true, running);
    EXPECT_EQ(f.sheet->windowTitle(), QStringLiteral("ルールの確認"));
    EXPECT_EQ(f.sheet->GetCurrentPresetName(), QStringLiteral("RUNNING"));
    EXPECT_FALSE(f.sheet->GetPresetList()->isEnabled());
    EXPECT_FALSE(FindControl<QComboBox>(&f.hanchan, CRuleHanchan::kTypeId)->isEnabled());
    EXPECT_EQ(FindControl<QComboBox>(&f.hanchan, CRuleHanchan::kHaikyuId)->currentText(),
              QStringLiteral("27000"));
    // The state is taken before OK, because the check is that OK leaves the settings alone, not
    // that they hold a given rule.
    const RuleRecord before = f.settings.GetRule();
    const std::string name = f.settings.GetRuleName();
    f.sheet->PressButton(IDOK);
    EXPECT_EQ(f.settings.GetRule(), before);
    EXPECT_EQ(f.settings.GetRuleName(), name);
}

TEST(RuleSheet, PicturesOfThePages)
{
    CPromptScript prompts;
    SheetFixture f;
    const char* const names[3] = {"rule_hanchan.png", "rule_kyoku.png", "rule_uma.png"};
    CPalPropertyPage* const pages[3] = {&f.hanchan, &f.kyoku, &f.uma};
    std::vector<QImage> pictures;
    for (int i = 0; i < 3; ++i)
    {
        f.sheet->SetActivePage(i);
        QApplication::processEvents();
        // Each tab shows its own page, and only that.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(pages[j]->isVisible(), i == j) << "tab " << i << ", page " << j;
        pictures.push_back(f.sheet->grab().toImage());
        if (i == 2)
        {
            // The floating uma is chosen by its radio button, and shows so.
            auto* floating = FindControl<CRadioBtn>(&f.uma, CRuleUma::kFloatId);
            QTest::mouseClick(floating, Qt::LeftButton);
            EXPECT_EQ(floating->GetCheckState(), 1);
            // The picture is taken again after the click and must differ from the one before, so a
            // radio button that changes state without being redrawn is caught.
            const QImage chosen = f.sheet->grab().toImage();
            EXPECT_NE(chosen, pictures.back());
            pictures.back() = chosen;
        }
        WriteShot(f.sheet.get(), QString::fromUtf8(names[i]));
    }
    // Three pairwise differences show that switching tabs really redraws the sheet, which the
    // visibility checks alone would not prove.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[2]);
}

void WriteDescriptor(const std::filesystem::path& path, const std::string& utf8)
{
    // Descriptor files are CP932 text. Binary mode keeps the line ends as given, which lets the
    // tests mix CRLF and LF files on any platform.
    std::ofstream(path, std::ios::binary) << platform::ToCp932(utf8);
}

TEST(LocalRuleDialog, ListsDescriptorsAndRemembersTheChoice)
{
    CPromptScript prompts;
    CTempFolder folder;
    // The first line is the title shown in the list and the last one the comment. The first file
    // ends its lines with CRLF and the second with LF, and both must be read alike.
    WriteDescriptor(folder.m_Path / "A.LRF", "関西ルール\r\nKANSAI\r\nKANSAI\r\n赤牌三枚、二飜しばりなし。");
    WriteDescriptor(folder.m_Path / "B.LRF", "競技ルール\nKYOGI\nKYOGI\n一発、裏ドラなし。");
    std::string current = "競技ルール";
    // The dialog gets a pointer to current: its text selects the row at opening, and OK writes the
    // newly chosen title back, so the string must outlive the dialog.
    CLocalRuleDlg dialog(folder.m_Path, &current);
    dialog.show();
    QApplication::processEvents();
    auto* list = FindControl<QListWidget>(&dialog, CLocalRuleDlg::kListId);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("競技ルール"));
    EXPECT_EQ(FindControl<QLabel>(&dialog, CLocalRuleDlg::kCommentId)->text(),
              QStringLiteral("一発、裏ドラなし。"));
    WriteShot(&dialog, QStringLiteral("dialog144.png"));
    // The row is looked up by its text, so the test does not depend on the order in which the
    // files are listed.
    list->setCurrentRow(
        list->row(list->findItems(QStringLiteral("関西ルール"), Qt::MatchExactly).constFirst()));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(current, "関西ルール");
    EXPECT_EQ(dialog.GetChosen().m_strRuleName, "KANSAI");
}

TEST(LocalRuleDialog, WithoutDescriptorsNothingCanBeChosen)
{
    CPromptScript prompts;
    CTempFolder folder;
    std::string current;
    CLocalRuleDlg dialog(folder.m_Path, &current);
    EXPECT_FALSE(dialog.AutoSelect([] { return 0; }));
    dialog.show();
    QApplication::processEvents();
    auto* list = FindControl<QListWidget>(&dialog, CLocalRuleDlg::kListId);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("存在しません"));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, IDOK)->isEnabled());
    // Calling OnOK directly goes past the disabled button. The handler has to notice by itself
    // that the only row is a placeholder, report an error and stay open.
    dialog.OnOK();
    EXPECT_EQ(prompts.m_Messages, QStringList{QStringLiteral("Error(01).")});
    EXPECT_TRUE(dialog.isVisible());
}

TEST(StackedYaku, OnlyEnabledBuiltInPatternYakuAreOffered)
{
    CPromptScript prompts;
    CYakuData data;
    data.SetDefaults();
    {
        CStackYakuSelectDlg dialog(data.GetTable());
        dialog.show();
        QApplication::processEvents();
        ASSERT_FALSE(dialog.GetListedIds().empty());
        for (int id : dialog.GetListedIds())
            EXPECT_EQ(data.GetYaku(id)->GetKind(), kYakuKindPattern) << id;
        WriteShot(&dialog, QStringLiteral("dialog152.png"));
        dialog.OnOK();
        // Nothing was selected by the test, so OK takes the first entry on offer.
        EXPECT_EQ(dialog.GetChosenYaku(), dialog.GetListedIds().front());
    }
    for (int id = 0; id < kYakuSlots; ++id)
    {
        // Empty slots give a null yaku, hence the test before GetKind. Once the pattern yaku are
        // all switched off the list is empty, and OK must then leave the dialog open with -1.
        if (data.GetYaku(id) && data.GetYaku(id)->GetKind() == kYakuKindPattern)
            data.GetTable().EnableYaku(static_cast<uint8_t>(id), false);
    }
    CStackYakuSelectDlg dialog(data.GetTable());
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.GetListedIds().empty());
    dialog.OnOK();
    EXPECT_EQ(dialog.GetChosenYaku(), -1);
    EXPECT_TRUE(dialog.isVisible());

    // "いいえ" skips the choice.
    int shown = 0;
    // The question comes first, and cancelling it stands for "いいえ". A count of 1 shows that the
    // selection dialog is not opened after that answer.
    prompts.m_Modal = [&](QDialog& d)
    {
        ++shown;
        if (auto* ask = qobject_cast<CStackYakuAskDlg*>(&d))
        {
            WriteShot(ask, QStringLiteral("dialog151.png"));
            return static_cast<int>(IDCANCEL);
        }
        return static_cast<int>(IDOK);
    };
    EXPECT_EQ(AskStackedYaku(data.GetTable()), -1);
    EXPECT_EQ(shown, 1);
}
} // namespace
