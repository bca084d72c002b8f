#pragma once

#include "widgets/PalDialog.h"

#include <array>
#include <cstdint>

class CPaiPickStatic;

// Dialog 138 "役のテスト": a sample hand of a pattern yaku, block by block.
class CYakuTestDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 138;
    static constexpr int kPickerLabelId = 1580;
    static constexpr int kPickerId = 1421;
    static constexpr int kBlocks = 7;

    // The hand as the sample generator gives it: 14 tile codes, and one block
    // kind per block (1 sequence, 2 triplet, 3 quad, 4 pair, plus 8 when
    // called; 0 first: a hand without blocks).
    CYakuTestDlg(const std::array<uint8_t, 14>& tiles, const std::array<uint8_t, 14>& blocks,
                 QWidget* parent = nullptr);

    CPaiPickStatic* GetPicker() const { return m_pPicker; }

protected:
    bool OnInitDialog() override;

private:
    void ShowHand();

    std::array<uint8_t, 14> m_Tiles;
    std::array<uint8_t, 14> m_Blocks;
    CPaiPickStatic* m_pPicker;
};
