#pragma once

#include "ruletools/DrawnDialog.h"
#include "ruletools/ScoreQuiz.h"

// Dialog 276, the fu breakdown of the quiz's hand: the sets with their fu,
// the wait with its fu and the row base + sets + wait + closed ron +
// self-draw = sum, rounded up to the fu paid.
class CFuDisplayDlg : public CDrawnDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 276;
    static constexpr int kWidth = 485;
    static constexpr int kHeight = 238;

    CFuDisplayDlg(const QuizHand& hand, int fu, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    void Draw();

    QuizHand m_Hand;
    int m_nFu;
};
