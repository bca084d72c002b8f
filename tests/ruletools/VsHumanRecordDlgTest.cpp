/*
 * Drives the record dialog through settling and merging, with real record files in a temporary
 * folder. Each test writes its files through CVsHumanRecord, opens the dialog on them, calls its
 * slots directly and reads back the rows, the period text and the messages. The record clock is
 * shared by the whole program, so the fixture sets it before each test and clears it afterwards.
 */
#include "ruletools/VsHumanRecordDlg.h"

#include "ruletools/RecordTime.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A record folder of its own, a fixed today (5 March 2002) and a dialog
// whose file choice, messages and questions are scripted.
class VsHumanDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the folder name, so the tests of this fixture do not share
        // files. Clearing the folder first removes what an aborted run may have left.
        m_Dir = fs::temp_directory_path() /
                ("tv_vshuman_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        SetRecordClock([] { return RecordTime{2002, 3, 5, 12, 0, 0}; });
    }
    void TearDown() override
    {
        // Without this the fixed day would stay in force for later tests in the same program.
        SetRecordClock({});
        fs::remove_all(m_Dir);
    }

    fs::path Own() const { return m_Dir / "TVLREC.DAT"; }
    void Write(const fs::path& path, const RecordTime& start, const std::vector<VsHumanEntry>& entries)
    {
        CVsHumanRecord r(path);
        for (const VsHumanEntry& e : entries)
            r.AddEntry(e);
        r.SetStart(start);
        // Save always writes its own path.
        ASSERT_EQ(r.Save(), CVsHumanRecord::kOk);
    }
    // Rows come in the order shown, as name=value, so a comparison checks the order as well.
    std::vector<std::string> Rows(const CVsHumanRecordDlg& dlg) const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dlg.GetList()->topLevelItemCount(); ++i)
        {
            const QTreeWidgetItem* item = dlg.GetList()->topLevelItem(i);
            rows.push_back(item->text(0).toStdString() + "=" + item->text(1).toStdString());
        }
        return rows;
    }
    // Must be called before OnMerge, and again for each new choice. The path is captured by value
    // because the callback outlives the argument. Each question is answered with yes.
    void Script(CVsHumanRecordDlg& dlg, const fs::path& chosen)
    {
        dlg.m_ChooseFile = [chosen] { return QString::fromStdString(chosen.string()); };
        dlg.m_MessageSink = [this](const QString& text) { m_Messages.push_back(text.toStdString()); };
        dlg.m_Ask = [](const QString&) { return true; };
    }

    fs::path m_Dir;
    // Grows over the whole test, so after a second merge the newest message is the last one.
    std::vector<std::string> m_Messages;
};

TEST_F(VsHumanDialog, ShowsTheTallyAndSettlingStartsAnEmptyPeriod)
{
    Write(Own(), {2002, 1, 1, 9, 0, 0}, {{"Alice", 30}, {"Bob", -30}});
    CVsHumanRecordDlg dlg(Own(), "");
    dlg.show();
    EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Alice=30", "Bob=-30"}));
    EXPECT_EQ(dlg.GetPeriodText().toStdString(), "2002年01月01日～2002年03月05日");

    dlg.OnSettle();
    EXPECT_TRUE(Rows(dlg).empty());
    EXPECT_EQ(dlg.GetPeriodText().toStdString(), "2002年03月05日～2002年03月05日");
    // Read through a new record object, so the check concerns the file on disk and not what the
    // dialog holds.
    CVsHumanRecord reread(Own());
    EXPECT_EQ(reread.Load(), CVsHumanRecord::kOk) << "the record file exists again, empty";
    EXPECT_EQ(reread.GetCount(), 0);
}

TEST_F(VsHumanDialog, MergingAddsTheSourceAndDeletesItAndTheOwnFileIsRefused)
{
    Write(Own(), {2002, 2, 1, 0, 0, 0}, {{"Alice", 10}});
    const fs::path source = m_Dir / "OTHER.DAT";
    Write(source, {2001, 12, 24, 0, 0, 0}, {{"Alice", 5}, {"Carol", 7}});
    CVsHumanRecordDlg dlg(Own(), "");
    dlg.show();

    // The record's own file is chosen; merging it would double the values and then delete the
    // file.
    Script(dlg, Own());
    dlg.OnMerge();
    ASSERT_EQ(m_Messages.size(), 1u);
    EXPECT_EQ(m_Messages[0], "結合元と結合先のファイルが同じです。結合は出来ません。");

    Script(dlg, source);
    dlg.OnMerge();
    EXPECT_EQ(m_Messages.back(), "結合が終了しました。");
    // Alice has 10 + 5 = 15, and Carol, unknown until now, is appended.
    EXPECT_EQ(Rows(dlg), (std::vector<std::string>{"Alice=15", "Carol=7"}));
    EXPECT_EQ(dlg.GetPeriodText().toStdString(), "2001年12月24日～2002年03月05日") << "the earlier start";
    EXPECT_FALSE(fs::exists(source)) << "the source is deleted once merged";

    // A file that does not exist gets the same message as one that is no record.
    Script(dlg, m_Dir / "NONE.DAT");
    dlg.OnMerge();
    EXPECT_EQ(m_Messages.back(), "対人対戦記録データではありません。");
}
} // namespace
