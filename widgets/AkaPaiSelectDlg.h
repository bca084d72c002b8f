#pragma once

#include "widgets/PalDialog.h"

#include <array>

class CPaiSelectStatic;

// Dialog 217 "赤牌の選択": the seven kinds that can be red (the threes and
// fives of each suit and the white dragon); a chosen tile is added to the
// target grid, "削除(&D)" removes the target's last tile.
class CAkaPaiSelectDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 217;
    static constexpr int kGridId = 1210;
    static constexpr int kDeleteId = 1211;
    static constexpr std::array<int, 7> kKinds = {2, 4, 11, 13, 20, 22, 31};

    explicit CAkaPaiSelectDlg(QWidget* parent = nullptr);

    CPaiSelectStatic* m_pTarget = nullptr;

    CPaiSelectStatic* GetGrid() const { return m_pGrid; }

protected:
    bool OnInitDialog() override;

private:
    CPaiSelectStatic* m_pGrid;
};
