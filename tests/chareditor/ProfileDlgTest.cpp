/*
 * Drives the face chooser, the two character profile dialogs and the EditNewProfile and
 * EditProfile entry points through their real controls. The fixtures write face pictures and
 * header files into the data folders and keep a small catalog of characters. A test points a
 * dialog at a record and sets its options before show(); typing and clicking then write into that
 * record, which the test reads back. Where a call opens a modal window, a WhenModal answer is
 * registered first, because the call returns only once that window has ended.
 */
#include "characters/CharCatalog.h"
#include "characters/PdatDoc.h"
#include "chareditor/CharProfileDlg.h"
#include "chareditor/CharSettingDlg.h"
#include "chareditor/CharaEditing.h"
#include "chareditor/FaceSelectDlg.h"
#include "chareditor/UserCharProfileDlg.h"
#include "records/DataFolders.h"
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/PalPropertySheet.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <fstream>
#include <gtest/gtest.h>

#include "tests/characters/CharTestSupport.h"
#include "tests/chareditor/CharEditorTestUtil.h"
#include "tests/widgets/WidgetTestUtil.h"

namespace
{
// One row holds a face's age range and sex, then the character's age and sex, in the order Fits
// takes them, and last the expected answer.
struct FitCase
{
    int lowest, highest, sex, age, charSex;
    bool fits;
};

TEST(FaceSelect, FitsByAgeAndSex)
{
    // With age and sex both known, both must match. If one is unknown (age -1, sex 2), one match
    // is enough: age 25 and sex 2 fit a 20-30 face of sex 0 by age, and a 30-40 face of sex 2 by
    // sex. With both unknown nothing fits, even where the numbers agree: the last row has -1
    // within -5 to 99 and equal sexes, yet expects false.
    const FitCase cases[] = {
        {20, 30, 1, 25, 1, true},  {20, 30, 0, 25, 1, false}, {30, 40, 1, 25, 1, false},
        {20, 30, 0, 25, 2, true},  {30, 40, 2, 25, 2, true},  {30, 40, 0, 25, 2, false},
        {-1, 30, 0, -1, 1, true},  {0, 30, 1, -1, 1, true},   {0, 30, 0, -1, 1, false},
        {-5, 99, 2, -1, 2, false},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(CFaceSelectDlg::Fits(c.lowest, c.highest, c.sex, c.age, c.charSex), c.fits)
            << c.lowest << "-" << c.highest << " sex " << c.sex << " for " << c.age << "/" << c.charSex;
}

// Fixture that fills the face folders. Each test adds just the faces it needs, so the expected
// lists can be read off its AddFace calls.
class FaceFolder : public chartest::DataFolderFixture
{
protected:
    // A face picture, with a header file unless header is empty.
    void AddFace(const std::string& name, const std::string& header, bool user = false)
    {
        // The file name is joined straight onto the folder, so the folder string has to end in a
        // separator.
        const std::string folder = user ? GetDataFolders().GetUFaceDir() : GetDataFolders().GetCFaceDir();
        QImage picture(120, 128, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // A failed ASSERT leaves this helper but not the calling test, which goes on and is
        // reported as failed.
        ASSERT_TRUE(picture.save(QString::fromStdString(folder + name + ".BMP"), "BMP"));
        // Binary mode keeps the line ends as given, so the test of a header with "\r\n" really
        // gets those bytes on every platform.
        if (!header.empty())
            std::ofstream(folder + name + ".FGF", std::ios::binary) << header;
    }
    // The names in row order, so that comparing them checks the sorting as well as the choice of
    // faces.
    static QStringList Listed(const CFaceSelectDlg& dialog)
    {
        QStringList names;
        for (int i = 0; i < dialog.GetList()->count(); ++i)
            names << dialog.GetList()->item(i)->text();
        return names;
    }
};

TEST_F(FaceFolder, HeaderIsThreeNumbersOnLines)
{
    AddFace("CRLF", "20\r\n30\r\n1\r\n");
    AddFace("SHORT", "20\n30\n");
    // The sevens are markers. SHORT holds two good numbers before it runs out, so a reader that
    // stored them as it went would leave 20 + 30 + 7 = 57 and not the 21 expected after the three
    // failed reads.
    int lowest = 7, highest = 7, sex = 7;
    const std::string folder = GetDataFolders().GetCFaceDir();
    EXPECT_FALSE(CFaceSelectDlg::ReadFaceHeader(lowest, highest, sex, folder, "SHORT"));
    EXPECT_FALSE(CFaceSelectDlg::ReadFaceHeader(lowest, highest, sex, folder, "MISSING"));
    // A name with a path in it is refused, although the plain name CRLF is read from the same
    // folder below.
    EXPECT_FALSE(CFaceSelectDlg::ReadFaceHeader(lowest, highest, sex, folder, "../CFACE/CRLF"));
    EXPECT_EQ(lowest + highest + sex, 21);
    ASSERT_TRUE(CFaceSelectDlg::ReadFaceHeader(lowest, highest, sex, folder, "CRLF"));
    EXPECT_EQ(lowest, 20);
    EXPECT_EQ(highest, 30);
    EXPECT_EQ(sex, 1);
}

TEST_F(FaceFolder, ListsTheFittingFacesAndAllOnRequest)
{
    // For age 25 and sex 1 only A fits: B has the other sex, C starts at 30 and D has no header to
    // judge by.
    AddFace("A", "20\n30\n1\n");
    AddFace("B", "20\n30\n0\n");
    AddFace("C", "30\n40\n1\n");
    AddFace("D", "");
    {
        CFaceSelectDlg dialog;
        dialog.m_nAge = 25;
        dialog.m_nSex = 1;
        // C exists but does not fit, so this also covers a current face that the filter leaves
        // out.
        dialog.m_strFaceName = "C";
        dialog.show();
        EXPECT_EQ(Listed(dialog), QStringList{QStringLiteral("A")});
        // The current face is not listed: the first one is selected.
        EXPECT_EQ(dialog.GetList()->currentRow(), 0);
        EXPECT_EQ(FindControl<CBmpButton>(&dialog, CFaceSelectDlg::kShowAllId)->GetCheck(), 0);
    }
    // No age or sex is given this time. The box for all faces starts checked, D is listed even
    // without a header, and the current face C is found at row 2.
    CFaceSelectDlg dialog;
    dialog.m_strFaceName = "C";
    dialog.show();
    auto* all = FindControl<CBmpButton>(&dialog, CFaceSelectDlg::kShowAllId);
    EXPECT_EQ(all->GetCheck(), 1);
    EXPECT_EQ(Listed(dialog), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                           QStringLiteral("D")}));
    EXPECT_EQ(dialog.GetList()->currentRow(), 2);
    SaveShot(&dialog, QStringLiteral("face-200.png"));
    // Scrolling with the scroll bar shows and selects another face; OK takes the face on show.
    dialog.GetList()->verticalScrollBar()->setValue(3);
    // The scroll value is the row number: 3 is D, the last of the four.
    EXPECT_EQ(dialog.GetList()->currentRow(), 3);
    WhenModal([](QWidget*) {});
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strFaceName, "D");
    EXPECT_EQ(dialog.result(), IDOK);

    // An unknown age and sex fits no face: clearing the box lists none and OK is disabled.
    CFaceSelectDlg unknown;
    unknown.show();
    QTest::mouseClick(FindControl<CBmpButton>(&unknown, CFaceSelectDlg::kShowAllId), Qt::LeftButton);
    EXPECT_TRUE(Listed(unknown).isEmpty());
    EXPECT_FALSE(FindControl<QPushButton>(&unknown, IDOK)->isEnabled());
}

TEST_F(FaceFolder, TheWindowHasRoomForItsWholeTitle)
{
    AddFace("A", "20\n30\n1\n");
    CFaceSelectDlg dialog;
    dialog.show();
    // A window manager's title bar holds the title in bold type, an icon and
    // three buttons of some 24 pixels each.
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    // The icon counts as a fourth 24 pixel item, so the window needs the bold title's width plus
    // 96 pixels.
    EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 4 * 24);
    // The room goes beside the list: the buttons stay together.
    const QPushButton* ok = FindControl<QPushButton>(&dialog, IDOK);
    const QPushButton* cancel = FindControl<QPushButton>(&dialog, IDCANCEL);
    ASSERT_TRUE(ok != nullptr && cancel != nullptr);
    // QRect::bottom() is the last row inside the button. With OK ending at row 34, Cancel may
    // start at row 50 at the latest, which leaves 15 free rows between them.
    EXPECT_LE(cancel->y() - ok->geometry().bottom(), 16);
}

TEST_F(FaceFolder, AFolderWithoutFacesEndsTheDialog)
{
    // The recorder has to exist before the dialog runs, since the message comes from within
    // DoModal.
    CMessageRecorder messages;
    CFaceSelectDlg dialog;
    dialog.m_bUserFolder = true;
    // No WhenModal is needed: without a face to show, DoModal gives its message and returns by
    // itself.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(messages.m_Texts.size(), 1u);
    EXPECT_TRUE(messages.m_Texts[0].startsWith(QStringLiteral("顔ビットマップが見つかりません。")));
}

// Adds what the profile dialogs look up: one face in each of the two folders and a catalog with a
// single computer character, 南風. That name serves as the taken one, and the catalog starts without
// any user character.
class ProfileDialogs : public FaceFolder
{
protected:
    // gtest runs the constructor before SetUp, so the data folders must be in place as soon as
    // FaceFolder is constructed.
    ProfileDialogs()
    {
        AddFace("F1", "20\n30\n1\n");
        AddFace("U1", "20\n30\n1\n", true);
        CPdatDoc other;
        other.ResetData();
        other.SetCharaName("南風");
        other.SetUserChara(0);
        m_Catalog.Add(other);
    }
    CPdatDoc NewRecord() const
    {
        CPdatDoc doc;
        doc.ResetData();
        return doc;
    }
    // gtest builds a new fixture for each test, so characters added here by one test are not seen
    // by the next. Within a test they stay, also from one loop round to the next.
    CCharCatalog m_Catalog;
};

TEST_F(ProfileDialogs, NewComputerCharacterNeedsFaceAndName)
{
    CMessageRecorder messages;
    CPdatDoc doc = NewRecord();
    CCharSettingDlg dialog;
    // The dialog keeps a pointer and writes to the record as the user types. The record is
    // declared before the dialog so that it outlives it.
    dialog.m_pDoc = &doc;
    dialog.m_bNewChara = true;
    dialog.m_pCatalog = &m_Catalog;
    dialog.show();
    auto* ok = FindControl<QPushButton>(&dialog, IDOK);
    auto* name = FindControl<QLineEdit>(&dialog, CProfileDlgBase::kNameId);
    // OK follows the two required entries: off with neither, off with the name alone, on with name
    // and face, and off again once the name is cleared.
    EXPECT_FALSE(ok->isEnabled());
    TypeText(name, QStringLiteral("南風"));
    EXPECT_EQ(doc.GetCharaName(), "南風");
    EXPECT_FALSE(ok->isEnabled());
    // The answer confirms without choosing. F1 is the only face in the computer characters'
    // folder, so it is the one taken.
    WhenModal([](QWidget* faces) { static_cast<CFaceSelectDlg*>(faces)->OnOK(); });
    QTest::mouseClick(FindControl<QPushButton>(&dialog, CProfileDlgBase::kFaceSelectId), Qt::LeftButton);
    EXPECT_EQ(doc.GetFaceName(), "F1");
    EXPECT_TRUE(ok->isEnabled());
    // A taken name keeps the dialog open.
    ok->click();
    ASSERT_EQ(messages.m_Texts.size(), 1u);
    EXPECT_EQ(messages.m_Texts[0], QStringLiteral("同じ名前のｷｬﾗｸﾀｰが存在します。"));
    EXPECT_TRUE(dialog.isVisible());
    name->clear();
    EXPECT_FALSE(ok->isEnabled());
    TypeText(name, QStringLiteral("北風"));
    // Confirming a new character sets the rating to 1000 whatever was there. The odd 1500 makes
    // that visible; the renaming test below shows that an existing character keeps its rating.
    doc.SetRating(1500);
    ok->click();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(doc.GetRating(), 1000);
    EXPECT_EQ(doc.m_PictureType, 3);
}

TEST_F(ProfileDialogs, RenamingAnExistingCharacter)
{
    CMessageRecorder messages;
    // Keeping one's own name must pass although 南風 is in the catalog. Changing to 東風, which
    // belongs to another character, must be refused.
    for (const auto& [newName, taken] : {std::pair{"南風", false}, std::pair{"東風", true}})
    {
        CPdatDoc doc = NewRecord();
        doc.SetCharaName("南風");
        doc.SetFaceName("F1");
        doc.SetRating(1234);
        doc.SetAge(-1);
        CCharSettingDlg dialog;
        dialog.m_pDoc = &doc;
        dialog.m_pCatalog = &m_Catalog;
        CPdatDoc east = NewRecord();
        east.SetCharaName("東風");
        m_Catalog.Add(east);
        dialog.show();
        EXPECT_TRUE(FindControl<QLineEdit>(&dialog, CProfileDlgBase::kAgeId)->text().isEmpty());
        auto* name = FindControl<QLineEdit>(&dialog, CProfileDlgBase::kNameId);
        // Selecting everything first makes the typed name replace the old one instead of being
        // added to it.
        name->selectAll();
        TypeText(name, QString::fromUtf8(newName));
        FindControl<QPushButton>(&dialog, IDOK)->click();
        // A refused name leaves the dialog open and an accepted one closes it, so visibility
        // equals taken.
        EXPECT_EQ(dialog.isVisible(), taken) << newName;
        EXPECT_EQ(doc.GetRating(), 1234);
        // An age not given shows as an empty field and has to come back as -1, not as 0.
        EXPECT_EQ(doc.GetAge(), -1);
    }
    // Counted over both rounds: none for the unchanged name and one for the taken name.
    EXPECT_EQ(messages.m_Texts.size(), 1u);
}
TEST_F(ProfileDialogs, FieldsGoIntoTheRecord)
{
    CPdatDoc doc = NewRecord();
    doc.SetCharaName("西風");
    doc.SetAge(30);
    CCharSettingDlg dialog;
    dialog.m_pDoc = &doc;
    dialog.m_pCatalog = &m_Catalog;
    dialog.show();
    auto* age = FindControl<QLineEdit>(&dialog, CProfileDlgBase::kAgeId);
    EXPECT_EQ(age->text(), QStringLiteral("30"));
    // The text goes in behind the 30: the 7 is accepted and the x dropped, which gives 307. The
    // record follows at once, without OK.
    TypeText(age, QStringLiteral("7x"));
    EXPECT_EQ(age->text(), QStringLiteral("307"));
    EXPECT_EQ(doc.GetAge(), 307);
    // An emptied age is an age not given.
    age->clear();
    EXPECT_EQ(doc.GetAge(), -1);
    // The name keeps within 16 bytes of its stored form (8 double-byte characters).
    auto* name = FindControl<QLineEdit>(&dialog, CProfileDlgBase::kNameId);
    name->clear();
    // Ten characters would need 20 bytes in the stored form, so the last two are dropped. The
    // limit does not count the UTF-8 bytes of the string compared here, where the eight that
    // remain take 24.
    TypeText(name, QStringLiteral("一二三四五六七八九十"));
    EXPECT_EQ(doc.GetCharaName(), "一二三四五六七八");
    QTest::mouseClick(FindControl<CBmpButton>(&dialog, CProfileDlgBase::kNoSortId), Qt::LeftButton);
    EXPECT_EQ(doc.IsNoSort(), 1);
    // Conditions are numbered from 1 but their control ids are kept in arrays from 0, so condition
    // 2 belongs to index 1. The test checks for a flip and so does not depend on the state after
    // ResetData.
    const int before = doc.IsConditionEnabled(2);
    QTest::mouseClick(FindControl<CBmpButton>(&dialog, CCharSettingDlg::kConditionCheckIds[1]),
                      Qt::LeftButton);
    EXPECT_EQ(doc.IsConditionEnabled(2), before ? 0 : 1);
}

TEST_F(ProfileDialogs, ThinkingGroupByThinkingType)
{
    // Type 0 shows the controls for thinking and conditions, type 1 only the property button in
    // their place. The dialog must be shown first, as isVisible() is false for any child of a
    // hidden window.
    for (const int kind : {0, 1})
    {
        CPdatDoc doc = NewRecord();
        doc.SetCharaName("西風");
        doc.m_ThinkKind = kind;
        CCharSettingDlg dialog;
        dialog.m_pDoc = &doc;
        dialog.show();
        EXPECT_EQ(FindControl<QPushButton>(&dialog, CCharSettingDlg::kPropertyId)->isVisible(), kind == 1);
        for (int id : {CCharSettingDlg::kBasicId, CCharSettingDlg::kReadingId,
                       CCharSettingDlg::kConditionEditIds[0], CCharSettingDlg::kConditionEditIds[3]})
            EXPECT_EQ(FindControl<QWidget>(&dialog, id)->isVisible(), kind == 0) << id;
        EXPECT_EQ(FindControl<QWidget>(&dialog, CCharSettingDlg::kConditionCheckIds[2])->isVisible(),
                  kind == 0);
    }
}

TEST_F(ProfileDialogs, ConfirmedConditionIsInUse)
{
    CPdatDoc doc = NewRecord();
    doc.SetCharaName("西風");
    // Switched off beforehand, so that only confirming the editor can have switched it on.
    doc.SetConditionEnabled(2, 0);
    CCharSettingDlg dialog;
    dialog.m_pDoc = &doc;
    dialog.show();
    WhenModal([](QWidget* sheet) { static_cast<CPalPropertySheet*>(sheet)->PressButton(IDOK); });
    FindControl<QPushButton>(&dialog, CCharSettingDlg::kConditionEditIds[1])->click();
    EXPECT_EQ(FindControl<CBmpButton>(&dialog, CCharSettingDlg::kConditionCheckIds[1])->GetCheck(), 1);
    EXPECT_EQ(doc.IsConditionEnabled(2), 1);
}

TEST_F(ProfileDialogs, UserCharacterDialog)
{
    // Without any user character the first one cannot be cancelled.
    for (const bool haveUser : {false, true})
    {
        // The round without a user character has to come first, because the one added here stays
        // in the catalog. 南風 does not count, being a computer character.
        if (haveUser)
        {
            CPdatDoc user = NewRecord();
            user.SetUserChara(1);
            user.SetCharaName("あなた");
            m_Catalog.Add(user);
        }
        CPdatDoc doc = NewRecord();
        doc.SetUserChara(1);
        CUserCharProfileDlg dialog;
        dialog.m_pDoc = &doc;
        dialog.m_bNewChara = true;
        dialog.m_pCatalog = &m_Catalog;
        dialog.show();
        EXPECT_EQ(FindControl<QPushButton>(&dialog, IDCANCEL)->isEnabled(), haveUser);
        // The note says why.
        EXPECT_EQ(FindControl<QWidget>(&dialog, CUserCharProfileDlg::kFirstNoteId)->isVisible(), !haveUser);
        // Esc cancels only what Cancel can.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.isVisible(), !haveUser);
    }
    // The name lock keeps a name that is there and lets a record without one be named.
    for (const char* name : {"あなた", ""})
    {
        CPdatDoc doc = NewRecord();
        doc.SetUserChara(1);
        doc.SetCharaName(name);
        CUserCharProfileDlg dialog;
        dialog.m_pDoc = &doc;
        dialog.m_bNameLock = true;
        dialog.show();
        // *name is the first byte, so the field is expected to be read-only exactly when the name
        // is not empty.
        EXPECT_EQ(FindControl<QLineEdit>(&dialog, CProfileDlgBase::kNameId)->isReadOnly(), *name != 0)
            << name;
    }
}

TEST_F(ProfileDialogs, EntryPointsAnswerByTheDialogsResult)
{
    // A cancelled user character is still of the user type and not made valid.
    CPdatDoc user = NewRecord();
    // Starts at another type than the expected 2, so the check shows that EditNewProfile sets the
    // type even when the dialog is cancelled.
    user.m_ThinkKind = 0;
    WhenModal([](QWidget* dialog) { static_cast<CPalDialog*>(dialog)->EndDialog(IDCANCEL); });
    EXPECT_EQ(EditNewProfile(user, 1, 0, 0), -1);
    EXPECT_EQ(user.m_ThinkKind, 2);
    EXPECT_EQ(user.IsUserChara(), 1);
    EXPECT_EQ(user.IsValid(), 0);

    // The wizard's step: "戻る" answers -2; a name alone confirms it.
    CPdatDoc wizard = NewRecord();
    WhenModal([](QWidget* dialog) { FindControl<QPushButton>(dialog, CCharProfileDlg::kBackId)->click(); });
    // The record is used again below: going back leaves it fit for another try.
    EXPECT_EQ(EditNewProfile(wizard, 0, 0, 1), -2);
    // Each watch answers one window, so every call to an entry point gets its own.
    WhenModal(
        [](QWidget* dialog)
        {
            auto* ok = FindControl<QPushButton>(dialog, IDOK);
            EXPECT_FALSE(ok->isEnabled());
            TypeText(FindControl<QLineEdit>(dialog, CProfileDlgBase::kNameId), QStringLiteral("北風"));
            EXPECT_TRUE(ok->isEnabled());
            SaveShot(dialog, QStringLiteral("profile-211.png"));
            ok->click();
        });
    EXPECT_EQ(EditNewProfile(wizard, 0, 0, 1), 0);
    EXPECT_EQ(wizard.IsValid(), 1);
    EXPECT_EQ(wizard.m_ThinkKind, 0);
    EXPECT_EQ(wizard.GetCharaName(), "北風");

    // An existing computer character opens dialog 181.
    WhenModal(
        [](QWidget* dialog)
        {
            EXPECT_EQ(static_cast<CPalDialog*>(dialog)->GetTemplateId(), CCharSettingDlg::kTemplateId);
            SaveShot(dialog, QStringLiteral("profile-181.png"));
            static_cast<CPalDialog*>(dialog)->EndDialog(IDCANCEL);
        });
    // EditProfile hands back the dialog's own result, whereas EditNewProfile turns a cancel into
    // -1.
    EXPECT_EQ(EditProfile(wizard, 0), IDCANCEL);
}
} // namespace
