#pragma once

#include "ruletools/DrawnDialog.h"
#include "rules/YakuData.h"
#include "ruletools/QuizHandPainter.h"
#include "ruletools/ScoreQuiz.h"

#include <QFont>

#include <functional>
#include <memory>

class CBmpButton;
class CCellButton;
class CRadioBtn;
class QComboBox;
class QLineEdit;
class QListWidget;

// Dialog 141, the scoring quiz: a hand in a random situation, and the
// user's answer in three parts: the yaku (chosen in dialog 143), the han and
// fu or the limit, and the points. "判定" checks (or deals the next hand once
// finished), "答え" shows the answer, "終了" ends. A right part is locked and
// shown with its mark.
class CScoreQuizDlg : public CDrawnDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 141;
    static constexpr int kWidth = 455;
    static constexpr int kHeight = 320;
    // Control ids.
    static constexpr int kYakuList = 1404;
    static constexpr int kYakuSelect = 1000;
    static constexpr int kModeHanFu = 1398;
    static constexpr int kModeLimit = 1399;
    static constexpr int kHan = 1435;
    static constexpr int kFuGiven = 1431;
    static constexpr int kFu = 1436;
    static constexpr int kShowFu = 1001;
    static constexpr int kLimit = 1434;
    static constexpr int kPoints1 = 1432;
    static constexpr int kPoints2 = 1433;
    static constexpr int kCheck = 1002;
    static constexpr int kAnswer = 1003;
    static constexpr int kEnd = 1712;

    explicit CScoreQuizDlg(QWidget* parent = nullptr);
    ~CScoreQuizDlg() override;

    // Where the check's messages go: a message box unless set (tests).
    std::function<void(const QString&)> m_MessageSink;
    // Runs the yaku pick (dialog 143) on the selection; unless set, modally.
    std::function<bool(std::vector<uint8_t>&)> m_YakuPicker;

    CScoreQuiz& GetQuiz() { return *m_pQuiz; }
    // Deals a new hand and shows it with every answer box emptied.
    void NewHand();
    // Sets the situation's hand (tests and pictures); false when refused.
    bool SetHand(const AgariSituation& situation);

public slots:
    void OnCheck();
    void OnAnswer();
    void OnYakuSelect();
    void OnShowFu();
    void OnOK() override { OnCheck(); }

protected:
    bool OnInitDialog() override;
    // Enter checks, as "判定" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Reads the answer boxes; false (after the message) when one that must be
    // read is empty.
    bool ReadAnswer();
    void WriteAnswer();
    void RefreshControls();
    void DrawScreen();
    void Message(const QString& text);

    CYakuData m_Table;
    std::unique_ptr<CScoreQuiz> m_pQuiz;
    QuizAnswer m_Answer;
    CDibSurface m_Page;
    CQuizHandPainter m_Painter;
    QFont m_Font;

    QListWidget* m_pYakuList;
    CCellButton* m_pYakuSelect;
    CRadioBtn* m_pModeHanFu;
    CRadioBtn* m_pModeLimit;
    QLineEdit* m_pHan;
    CBmpButton* m_pFuGiven;
    QLineEdit* m_pFu;
    CCellButton* m_pShowFu;
    QComboBox* m_pLimit;
    QLineEdit* m_pPoints1;
    QLineEdit* m_pPoints2;
    CCellButton* m_pCheck;
    CCellButton* m_pAnswer;
    CCellButton* m_pEnd;
};
