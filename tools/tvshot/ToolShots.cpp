// Shots of the rule and record tools: the scoring quiz with a hand, its
// shown answer and the fu breakdown; the rankings, the yakuman records and
// the vs-human records over a history made up here; and of the help: a menu
// command's pop-up, a dialog's page and the index of the program's help.

#include "characters/CharCatalog.h"
#include "characters/CharaRecords.h"
#include "characters/PdatDoc.h"
#include "chareditor/ModalWatch.h"
#include "records/DataFolders.h"
#include "records/HelpMap.h"
#include "rules/AgariJudge.h"
#include "ruletools/FuDisplayDlg.h"
#include "ruletools/RankingDlg.h"
#include "ruletools/RankingListCtrl.h"
#include "ruletools/ScoreQuizDlg.h"
#include "ruletools/VsHumanRecordDlg.h"
#include "ruletools/YakumanListCtrl.h"
#include "ruletools/YakumanRecDlg.h"
#include "screen/MainFrame.h"
#include "shell/HelpWindow.h"
#include "shell/TvApp.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <filesystem>
#include <functional>

#include "resources/CommandIds.h"

namespace
{
// The dialog is shown without a modal loop, so this function keeps control and calls its handlers
// itself: set the hand, picture it, answer, picture it again, then lay the fu breakdown over it.
void QuizShots(CShotContext& context)
{
    CScoreQuizDlg quiz(&context.Frame());
    // Whatever the quiz hands to its sink from here on is dropped; the sink is in place before the
    // hand is set.
    quiz.m_MessageSink = [](const QString&) {};
    quiz.show();
    // A non-dealer's self-draw on a closed wait: two amounts to answer.
    AgariSituation hand;
    // The hand's 14 tiles (3 + 5 + 6) include the winning 4s, which fills the gap between 3s and
    // 5s. SetHand is reached only when the line parsed, so a half-read hand never gets into the
    // quiz.
    if (!ParseAgariLine("hand=234m22456p345678s win=4s by=tsumo seat=3 round=1", hand, nullptr) ||
        !quiz.SetHand(hand))
    {
        context.Fail("the quiz hand was refused");
        return;
    }
    context.SavePicture("quiz", quiz.grab().toImage());
    quiz.OnAnswer();
    context.SavePicture("quiz-answer", quiz.grab().toImage());
    // The breakdown takes the hand and fu the quiz holds, so it comes after SetHand has succeeded.
    // Being declared after its parent, it is also destroyed first; otherwise the quiz would delete
    // a child that lives on the stack.
    CFuDisplayDlg fu(quiz.GetQuiz().GetHand(), quiz.GetQuiz().GetKey().fu, &quiz);
    fu.show();
    context.SavePicture("quiz-fu", fu.grab().toImage());
    fu.close();
    quiz.close();
}
// The built-in characters of the data folder come into the working folder,
// each with a record of its own; two of them never played.
bool WriteRecords(CShotContext& context)
{
    struct Record
    {
        const char* title;
        int rating;
        int games;
        int scoreSum;
        int wins;
        int hands;
        int draws;
        int drawTenpai;
        int dealIns;
    };
    // EXP02 and EXP03 share the rating 1093, so the rankings hold a tie; BEG1 and BEG2 have zero
    // games and zero counts throughout.
    static const Record kRecords[] = {
        {"EXP01", 1184, 42, 520, 95, 460, 61, 29, 48}, {"EXP02", 1093, 37, 105, 70, 402, 55, 21, 61},
        {"EXP03", 1093, 25, -80, 51, 280, 40, 22, 30}, {"EXP04", 1022, 18, -145, 33, 201, 27, 9, 35},
        {"EXP05", 968, 30, -230, 58, 330, 48, 17, 58}, {"EXP06", 912, 12, -410, 19, 131, 20, 6, 25},
        {"BEG1", 1000, 0, 0, 0, 0, 0, 0, 0},           {"BEG2", 1000, 0, 0, 0, 0, 0, 0, 0},
    };
    namespace fs = std::filesystem;
    const std::string from = GetDataFolders().GetDiscUserDataDir();
    const std::string to = GetDataFolders().GetUserDataDir();
    for (const Record& r : kRecords)
    {
        // The name is appended to both folder strings as it is, so these must end with a
        // separator.
        const std::string name = std::string(r.title) + "." + CPdatDoc::kComputerExt;
        std::error_code ec;
        // Overwriting lets the copy succeed where the file already exists, and the error code
        // keeps a failure from throwing; it is tested first below, so a failed copy is never
        // opened.
        fs::copy_file(from + name, to + name, fs::copy_options::overwrite_existing, ec);
        CPdatDoc doc;
        if (ec || !doc.OpenChara(to + name, 1, 0))
        {
            context.Fail("no built-in character " + name);
            return false;
        }
        // The values change only the loaded document; SaveChara puts them into the copy, and the
        // file in the source folder keeps its own.
        doc.SetRating(r.rating);
        doc.m_Counters[counter::kGames] = r.games;
        doc.m_Counters[counter::kScoreSum] = r.scoreSum;
        doc.m_Counters[counter::kOtherWins] = r.wins;
        doc.m_Counters[counter::kHands] = r.hands;
        doc.m_Counters[counter::kDraws] = r.draws;
        doc.m_Counters[counter::kDrawTenpai] = r.drawTenpai;
        doc.m_Counters[counter::kDealIns] = r.dealIns;
        if (!doc.SaveChara())
            return false;
    }
    // The catalog is loaded only after every file is saved, since the dialogs are given the
    // catalog and not the files.
    return GetCharCatalog().Load(0, CCharCatalog::kModeAcceptOld, CCharCatalog::kAllTypes);
}

// Writes the modal window a call opens as <name>.png and closes it.
void ShotOfModal(CShotContext& context, const std::string& name, const std::function<void()>& open)
{
    // The watch is set before the call, because open() does not return while its modal window is
    // up; closing the window in the callback lets it go on. The name is captured by value, as a
    // watch that never fires outlives this function and is ended, as a failure, after the set.
    WhenModal(
        [&context, name](QWidget* modal)
        {
            context.SaveWidget(*modal, name);
            modal->close();
        });
    open();
}

// Reads the copy in the working folder, so WriteRecords must have run before.
std::string NameOf(const char* title)
{
    CPdatDoc doc;
    doc.OpenChara(GetDataFolders().GetUserDataDir() + title + "." + CPdatDoc::kComputerExt, 1, 0);
    return doc.GetCharaName();
}

// The records come first, as the rankings and the names in the yakuman history are taken from
// them. Each block closes and destroys its dialog before the next opens.
void RecordShots(CShotContext& context)
{
    if (!WriteRecords(context))
        return;
    {
        CRankingDlg ranking(GetCharCatalog(), &context.Frame());
        ranking.show();
        context.SaveWidget(ranking, "rankings");
        // Sorted by the win rate, highest first.
        ranking.GetList()->SortByColumn(6);
        // The second call on the same column turns the first one's order round.
        ranking.GetList()->SortByColumn(6);
        context.SaveWidget(ranking, "rankings-winrate");
        ShotOfModal(context, "rankings-properties", [&] { ranking.OnProperties(); });
        ranking.close();
    }
    {
        const std::string a = NameOf("EXP01");
        const std::string b = NameOf("EXP02");
        const std::string c = NameOf("EXP04");
        const std::string d = NameOf("EXP05");
        CYakumanDoc history;
        // The second and third entries leave the other name empty; the remaining three name two
        // characters, so both kinds are in the list.
        history.Add({"国士無双", a, b, "2024/03/05", 1, 1, 1});
        history.Add({"大三元", c, "", "2024/04/18", 1, 0, 0});
        history.Add({"四暗刻", b, "", "2024/06/02", 1, 1, 0});
        history.Add({"数え役満", d, a, "2024/08/21", 1, 0, 1});
        history.Add({"字一色", a, c, "2024/11/30", 1, 1, 1});
        const auto path = GetYakumanDocPath(GetDataFolders().GetUserDataDir());
        // The dialog below gets the path, not this object, so the history has to be on disk before
        // it is built.
        if (!history.Save(path))
            context.Fail("the yakuman history was not written");
        CYakumanRecDlg yakuman(path, context.Doc().GetYakuData(), GetCharCatalog(), &context.Frame());
        yakuman.show();
        context.SaveWidget(yakuman, "yakuman");
        // A win on a discard: both faces.
        yakuman.GetList()->SelectRow(4);
        context.SaveWidget(yakuman, "yakuman-ron");
        ShotOfModal(context, "yakuman-yaku", [&] { yakuman.OnProperties(); });
        yakuman.close();
    }
    {
        const auto path = GetVsHumanRecordPath(GetDataFolders().GetUserDataDir());
        CVsHumanRecord tally(path);
        // The three results add up to zero: 4200 - 1500 - 2700.
        tally.AddEntry({"ゆうき", 4200});
        tally.AddEntry({"さくら", -1500});
        tally.AddEntry({"まこと", -2700});
        // A fixed start, like the fixed dates of the yakuman history, does not depend on the day
        // of the run.
        tally.SetStart({2024, 1, 6, 20, 15, 0});
        if (tally.Save() != CVsHumanRecord::kOk)
            context.Fail("the vs-human tally was not written");
        CVsHumanRecordDlg vshuman(path, "", &context.Frame());
        vshuman.show();
        context.SaveWidget(vshuman, "vshuman");
        vshuman.close();
    }
}

void HelpShots(CShotContext& context)
{
    // The cast holds because main creates the one application object as a CTvApp.
    CTvApp& app = *static_cast<CTvApp*>(QCoreApplication::instance());
    constexpr uint32_t kMemberSelectDialog = 166;
    app.WinHelp(help::kCommandBase + cmdid::kChi, help::kContext);
    if (CHelpWindow* popup = app.GetHelpPopup())
        context.SaveWidget(*popup, "help-command");
    // This page and the index below come from the same getter, so each picture is taken before the
    // next WinHelp call.
    app.WinHelp(help::kDialogBase + kMemberSelectDialog, help::kContext);
    if (CHelpWindow* window = app.GetHelpWindow())
        context.SaveWidget(*window, "help-dialog");
    app.WinHelp(help::kMainWindow, help::kContext);
    if (CHelpWindow* window = app.GetHelpWindow())
        context.SaveWidget(*window, "help-index");
}
} // namespace

// These names select the sets on the command line. The characters that "records" copies, and the
// catalog it reloads, stay in place for the sets that run after it.
std::vector<ShotSet> ToolShots()
{
    return {{"quiz", QuizShots}, {"records", RecordShots}, {"help", HelpShots}};
}
