#pragma once

#include "widgets/PalDialog.h"

class CPdatDoc;
class CStatThinkView;

// Dialog 279 "思考": what a statistics-type character derives from its play
// statistics, one situation at a time. Only the situation can be chosen; it
// has no OK or Cancel and closes with Escape or its window's close button.
class CThinkDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 279;

    explicit CThinkDlg(QWidget* parent = nullptr);

    const CPdatDoc* m_pDoc = nullptr;
    int m_nSituation = 0;
    int m_nHanchanType = 0;

    void ShowSituation(int situation);

protected:
    bool OnInitDialog() override;

private:
    CStatThinkView* m_pView;
};
