#pragma once

#include "widgets/PalPropertyPage.h"

class CPdatDoc;
class CStatThinkView;

// Page 226 "思考" of a statistics-type computer character: its derived
// thinking values, one situation at a time.
class CCharPPStatThink : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 226;

    explicit CCharPPStatThink(QWidget* parent = nullptr);

    const CPdatDoc* m_pDoc = nullptr;
    int m_nSituation = 0;
    int m_nGameType = 0;

    void ShowSituation(int situation);

protected:
    bool OnInitDialog() override;

private:
    CStatThinkView* m_pView;
};
