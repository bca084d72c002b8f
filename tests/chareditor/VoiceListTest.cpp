/*
 * Checks how voice sets are matched to a character, listed and chosen. CVoiceList decides by age
 * and sex whether a set fits and gives each added set a text of its own, using the title where
 * names clash. The dialog test writes set files into temporary folders and runs CVoiceDlg over
 * them, from the first listing to the title stored on OK. A set is identified by its title; the
 * name is only what the user sees.
 */
#include "widgets/BmpButton.h"
#include "widgets/ControlId.h"
#include "widgets/TransStatic.h"
#include "chareditor/VoiceDlg.h"
#include "chareditor/VoiceList.h"
#include "characters/SerifuDoc.h"
#include "tests/chareditor/CharEditorTestUtil.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
CSerifuSet Set(int minAge, int maxAge, int sex)
{
    CSerifuSet set;
    set.MinAge = minAge;
    set.MaxAge = maxAge;
    set.Sex = sex;
    return set;
}

// Holds only the added sets, in the order they were added here. The row for no voice comes in with
// ListTexts.
std::vector<std::string> Texts(const CVoiceList& list)
{
    std::vector<std::string> texts;
    for (const CVoiceList::Entry& entry : list.GetEntries())
        texts.push_back(entry.text);
    return texts;
}
} // namespace

TEST(VoiceList, FitByAgeAndSex)
{
    const struct
    {
        // Normally both the age range and the sex must fit. For a character of age -1, a set with
        // MinAge -1 or the same sex is enough; for one of sex 2, a set of sex 2 or a fitting age
        // range. With age -1 and sex 2 together, even the set that has both values is refused.
        CSerifuSet set;
        int age;
        int sex;
        bool fits;
    } rows[] = {
        {Set(10, 30, 1), 20, 1, true},  {Set(10, 30, 0), 20, 1, false}, {Set(10, 30, 1), 40, 1, false},
        {Set(10, 30, 0), 20, 2, true},  {Set(40, 50, 2), 20, 2, true},  {Set(40, 50, 0), 20, 2, false},
        {Set(-1, 30, 0), -1, 1, true},  {Set(10, 30, 1), -1, 1, true},  {Set(10, 30, 0), -1, 1, false},
        {Set(-1, 99, 2), -1, 2, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CVoiceList::Matches(row.set, row.age, row.sex), row.fits)
            << row.set.MinAge << "-" << row.set.MaxAge << " sex " << row.set.Sex << " age " << row.age;
}

TEST(VoiceList, SetsSharingANameShowTheirTitles)
{
    CVoiceList list;
    list.AddName("X1", "太郎", false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"太郎"}));
    // The clash changes the entry already listed as well: the first set was plain until now and
    // gains its title too.
    list.AddName("Y2", "太郎", false);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"太郎(X1)", "太郎(Y2)"}));
    list.AddName("x1", "花子", true);
    EXPECT_EQ(list.GetEntries().size(), 2u) << "a disc set with a listed title (any case) is left out";
}

TEST(VoiceList, AListedTextGetsNumberedSuffixes)
{
    CVoiceList list;
    list.AddName("A", "名(B)", false);
    list.AddName("C", "名(B)-1", false);
    list.AddName("D", "名", false);
    // The name is shared with D, so the text would be 名(B), but A already shows that and C shows
    // 名(B)-1, which leaves -2. Adding E afterwards makes A clash in turn, and A becomes 名(B)(A).
    list.AddName("B", "名", false);
    list.AddName("E", "名(B)", false);
    const std::vector<std::string> texts = Texts(list);
    EXPECT_EQ(texts[3], "名(B)-2") << "名(B) and 名(B)-1 are taken";
    EXPECT_EQ(texts[0], "名(B)(A)");
}

TEST(VoiceList, FindVoiceAndNone)
{
    CVoiceList list;
    list.AddName("ZZ", "鈴", false);
    list.AddName("AA", "晶", true);
    const std::vector<std::string> texts = list.ListTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], CVoiceList::kNone);
    // An empty title is not found, rather than being taken for the row of no voice. The caller has
    // to choose that row itself.
    EXPECT_EQ(list.FindVoice(""), -1);
    EXPECT_EQ(list.FindVoice("aa"), -1) << "titles are found exactly";
    // The result is a row of ListTexts, where row 0 is the one for no voice, so a set that is
    // found lies above 0.
    const int at = list.FindVoice("AA");
    ASSERT_GT(at, 0);
    EXPECT_EQ(texts[static_cast<std::size_t>(at)], "晶");
    EXPECT_TRUE(list.FindText("晶")->disc);
    EXPECT_EQ(list.FindText(CVoiceList::kNone), nullptr);
}

namespace
{
void WriteSet(const QString& folder, const std::string& title, const std::string& name, int minAge, int maxAge,
              int sex, const std::string& description)
{
    CSerifuDoc doc;
    CSerifuSet& set = doc.GetCurrentSet();
    set.Title = title;
    set.Name = name;
    set.Description = description;
    set.MinAge = minAge;
    set.MaxAge = maxAge;
    set.Sex = sex;
    // The file is named after the title. A failed assertion leaves only this helper, and the
    // calling test goes on.
    ASSERT_TRUE(doc.OnSaveDocument(folder.toStdString() + "/" + title + ".sdf"));
}

QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}
} // namespace

TEST(VoiceDialog, ListsChoosesAndReportsAMissingSet)
{
    // Both folders are deleted when these objects go out of scope, so they are declared before the
    // dialogs that read from them.
    QTemporaryDir local;
    QTemporaryDir disc;
    WriteSet(local.path(), "X1", "太郎", 10, 30, 0, "低い声");
    WriteSet(local.path(), "Y2", "太郎", 10, 30, 1, "高い声");
    // Differs from the local X1 only in case, so it counts as the same title and its name must not
    // show up in the list.
    WriteSet(disc.path(), "x1", "別人", 10, 30, 0, "");
    WriteSet(disc.path(), "D3", "花子", 40, 60, 1, "");

    // Collects the message texts of both dialogs. The check near the end therefore also proves
    // that the first one reported nothing.
    CMessageRecorder messages;
    CVoiceDlg dialog;
    dialog.m_strVoiceDir = local.path().toStdString() + "/";
    dialog.m_strDiscVoiceDir = disc.path().toStdString() + "/";
    // Y2 is of sex 1 and the character of sex 0, so the set in use does not fit. The dialog opens
    // with all sets listed, although the show-all box is not checked.
    dialog.m_strVoiceName = "Y2";
    dialog.m_nAge = 20;
    dialog.m_nSex = 0;
    dialog.show();
    auto* list = FindControl<QListWidget>(&dialog, CVoiceDlg::kListId);
    EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("(なし)"), QStringLiteral("太郎(X1)"),
                                       QStringLiteral("太郎(Y2)"), QStringLiteral("花子")}))
        << "the set in use is found among all sets";
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("太郎(Y2)"));
    EXPECT_EQ(FindControl<CBmpButton>(&dialog, CVoiceDlg::kShowAllId)->GetCheck(), 0);
    EXPECT_EQ(FindControl<CTransStatic>(&dialog, CVoiceDlg::kDescriptionId)->text(), QStringLiteral("高い声"));
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, CVoiceDlg::kPlayId)->isEnabled()) << "no sound";
    EXPECT_TRUE(messages.m_Texts.empty());
    SaveShot(&dialog, QStringLiteral("voice-218.png"));

    // Only the fitting sets once show-all is switched on and off again.
    QTest::mouseClick(FindControl<QWidget>(&dialog, CVoiceDlg::kShowAllId), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(FindControl<QWidget>(&dialog, CVoiceDlg::kShowAllId), Qt::LeftButton, {}, QPoint(5, 5));
    // Only X1 fits age 20 and sex 0. With Y2 out of the list the name no longer clashes, so it
    // stands without its title.
    EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("(なし)"), QStringLiteral("太郎")}));
    EXPECT_EQ(list->currentRow(), 0) << "the chosen set is gone";
    list->setCurrentRow(1);
    dialog.OnOK();
    // The row shows a name, but what is stored is the title.
    EXPECT_EQ(dialog.m_strVoiceName, "X1");

    CVoiceDlg missing;
    missing.m_strVoiceDir = dialog.m_strVoiceDir;
    // No set has this title. The dialog reports it, checks show-all by itself and falls back to
    // the row for no voice.
    missing.m_strVoiceName = "QQ";
    missing.m_nAge = 20;
    missing.m_nSex = 1;
    missing.show();
    EXPECT_EQ(messages.m_Texts, (std::vector<QString>{QStringLiteral("設定されている声データが見つかりません。")}));
    EXPECT_EQ(FindControl<CBmpButton>(&missing, CVoiceDlg::kShowAllId)->GetCheck(), 1);
    EXPECT_EQ(FindControl<QListWidget>(&missing, CVoiceDlg::kListId)->currentRow(), 0);
    missing.OnOK();
    EXPECT_EQ(missing.m_strVoiceName, "") << "(なし) stores an empty name";
}
