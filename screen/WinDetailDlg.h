#pragma once

#include "screen/PageDialog.h"
#include "screen/WinSummary.h"

class CResultTable;

// The fu breakdown of one winner (dialog 227), opened from the win dialog:
// the hand's blocks with their fu, the wait and the fu of each kind with
// their sum and the hand's rounded fu.
class CWinDetailDlg : public CPageDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplate = 227;

    CWinDetailDlg(const CResultTable& table, const WinSummary& summary, int winner, QWidget* parent);

    // The wait kind's text ("単騎" ... "双ポン").
    static QString WaitKindText(int kind);
    const std::vector<QString>& GetPageTexts() const { return m_PageTexts; }

protected:
    bool OnInitDialog() override;

private:
    void DrawText(const QRect& box, const QString& text);

    const CResultTable& m_Table;
    WinSummary m_Summary;
    int m_nWinner;
    std::vector<QString> m_PageTexts;
};
