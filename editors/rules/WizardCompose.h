#pragma once

#include "rules/YakuData.h"

#include <span>
#include <string>
#include <vector>

// What the yaku creation wizard derives from its example hand.
namespace yakuwiz
{
// Kinds of the blocks placed on the meld page.
enum BlockKind : int
{
    kSequence = 0,
    kTriplet = 1,
    kQuad = 2,
    kPair = 3,
};

struct Block
{
    int m_nKind = kSequence;
    int m_nTile = 0; // the first tile kind 0-33
};

// The tiles the blocks lay out, block by block (a quad gives four).
std::vector<int> BlockTiles(std::span<const Block> blocks);

// Whether the first tiles of the blocks of one kind (triplets include quads;
// honour triplets are left out) run with one step: the step, or -1 when
// there are fewer than two such blocks or they do not. A pair run holding an
// honour pair is no run: an honour has no number.
int AnalyzeRun(std::span<const Block> blocks, int kind);

struct WizardValues
{
    std::string m_strName; // UTF-8
    int m_nHan = 1;
    int m_nMangan = 0;
    bool m_bSevenPairs = false;
    std::vector<Block> m_Blocks;
    std::vector<int> m_Required; // tile kinds
    int m_nBaseId = 255;
    int m_nNakiCond = 0;
    int m_nMachiCond = 0;
};

// Composes the pattern record of the wizard's values into the prepared
// record (type 1, the slot's id); the base yaku's record (by id among the
// working records) gives the conditions the wizard does not ask for.
void ComposeWizardRecord(YakuSlotRecord& record, const WizardValues& values,
                         std::span<const YakuSlotRecord> working);
} // namespace yakuwiz
