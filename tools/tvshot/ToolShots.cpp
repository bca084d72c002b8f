// Shots of the rule and record tools: the scoring quiz with a hand, its
// shown answer and the fu breakdown; and of the help: a menu command's
// pop-up, a dialog's page and the index of the program's help.

#include "app/shell/HelpMap.h"
#include "app/shell/HelpWindow.h"
#include "app/shell/TvApp.h"
#include "rules/AgariJudge.h"
#include "ruletools/FuDisplayDlg.h"
#include "ruletools/ScoreQuizDlg.h"
#include "screen/MainFrame.h"
#include "tools/tvshot/ShotContext.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <iostream>

namespace
{
void QuizShots(CShotContext& context)
{
    CScoreQuizDlg quiz(&context.Frame());
    quiz.m_MessageSink = [](const QString&) {};
    quiz.show();
    // A non-dealer's self-draw on a closed wait: two amounts to answer.
    AgariSituation hand;
    if (!ParseAgariLine("hand=234m22456p345678s win=4s by=tsumo seat=3 round=1", hand, nullptr) ||
        !quiz.SetHand(hand))
    {
        std::cerr << "tvshot: the quiz hand was refused\n";
        return;
    }
    context.SavePicture("quiz", quiz.grab().toImage());
    quiz.OnAnswer();
    context.SavePicture("quiz-answer", quiz.grab().toImage());
    CFuDisplayDlg fu(quiz.GetQuiz().GetHand(), quiz.GetQuiz().GetKey().fu, &quiz);
    fu.show();
    context.SavePicture("quiz-fu", fu.grab().toImage());
    fu.close();
    quiz.close();
}

void HelpShots(CShotContext& context)
{
    CTvApp& app = *static_cast<CTvApp*>(QCoreApplication::instance());
    constexpr uint32_t kChiCommand = 32775;
    constexpr uint32_t kMemberSelectDialog = 166;
    app.WinHelp(help::kCommandBase + kChiCommand, help::kContext);
    if (CHelpWindow* popup = app.GetHelpPopup())
        context.SaveWidget(*popup, "help-command");
    app.WinHelp(help::kDialogBase + kMemberSelectDialog, help::kContext);
    if (CHelpWindow* window = app.GetHelpWindow())
        context.SaveWidget(*window, "help-dialog");
    app.WinHelp(help::kMainWindow, help::kContext);
    if (CHelpWindow* window = app.GetHelpWindow())
        context.SaveWidget(*window, "help-index");
}
} // namespace

std::vector<ShotSet> ToolShots() { return {{"quiz", QuizShots}, {"help", HelpShots}}; }
