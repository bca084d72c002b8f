#pragma once

#include "widgets/PalPropertyPage.h"

#include <functional>
#include <string>

class CLabelStatic;
class CPdatDoc;
class CScaleStatic;
class CTransStatic;
class CYakuData;

// Page 168 "情報" of the character property sheet: face, name, profile,
// average, rank, games and places, the recent results chart and the rating.
// "詳細(&M)..." opens the record sheet.
class CCharPPMain : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 168;
    static constexpr int kFaceId = 1030;
    static constexpr int kChartId = 1027;
    static constexpr int kDetailId = 1029;

    explicit CCharPPMain(QWidget* parent = nullptr);

    CPdatDoc* m_pDoc = nullptr;
    const CYakuData* m_pYakuData = nullptr;
    // The character's rank among the catalogue (0 not taking part, -1 unknown); without one the program's
    // catalogue is loaded and asked.
    std::function<int(const std::string& name)> m_RankOf;

    // The rank's text: "未参加", "  位" or the rank right-aligned in six places and "位".
    static QString RankText(int rank);

protected:
    bool OnInitDialog() override;

private:
    CLabelStatic* m_pFace;
    CScaleStatic* m_pChart;
};
