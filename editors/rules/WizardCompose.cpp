/*
 * Turns the blocks and answers in a WizardValues into the bytes of one yaku record. BlockTiles
 * expands the blocks into tile kinds, which give the suit and honour flags; a second pass over the
 * blocks counts the melds, and AnalyzeRun supplies the run steps. Conditions taken from the base
 * yaku come from its row in the working records. Several bytes are written under a condition and
 * otherwise keep what they held, so the record must arrive prepared.
 */
#include "editors/rules/WizardCompose.h"

#include "editors/rules/YakuRecordFields.h"
#include "editors/rules/YakuWorkingCopy.h"
#include "rules/YakuN.h"

#include <algorithm>

namespace yakuwiz
{
namespace
{
// Kinds 0-26 are three suits of nine, which is why 9 and 18 split the suits further down.
constexpr int kFirstHonour = 27;
constexpr int kMaxHandTiles = 14;

bool IsHonour(int tile) { return tile >= kFirstHonour; }
// The honour test has to come first: 27 % 9 is 0 as well, so an honour would pass for a terminal.
bool IsTerminal(int tile) { return !IsHonour(tile) && (tile % 9 == 0 || tile % 9 == 8); }

// The number within the suit; honours count on from the bamboos as the run
// analysis has always measured them.
int NumberOf(int tile) { return tile < 9 ? tile : tile < 18 ? tile - 9 : tile - 18; }

bool IsKindOf(const Block& b, int kind)
{
    return kind == kTriplet ? b.m_nKind == kTriplet || b.m_nKind == kQuad : b.m_nKind == kind;
}

// Saturates where a plain cast would wrap: 300 becomes 255 rather than 44, and -1 becomes 0 rather
// than 255.
uint8_t Byte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
} // namespace

std::vector<int> BlockTiles(std::span<const Block> blocks)
{
    std::vector<int> tiles;
    for (const Block& b : blocks)
    {
        switch (b.m_nKind)
        {
        case kSequence:
            // The block holds the lowest tile, so kind 6 lays out 6, 7, 8. Keeping the three
            // within one suit is up to the caller.
            tiles.insert(tiles.end(), {b.m_nTile, b.m_nTile + 1, b.m_nTile + 2});
            break;
        case kTriplet:
            tiles.insert(tiles.end(), 3, b.m_nTile);
            break;
        case kQuad:
            tiles.insert(tiles.end(), 4, b.m_nTile);
            break;
        default:
            tiles.insert(tiles.end(), 2, b.m_nTile);
            break;
        }
    }
    return tiles;
}

// Suits are dropped before comparing: sequences starting at kinds 0, 12 and 24 have the numbers 0,
// 3 and 6 and give step 3.
int AnalyzeRun(std::span<const Block> blocks, int kind)
{
    std::vector<int> numbers;
    for (const Block& b : blocks)
    {
        if (!IsKindOf(b, kind))
            continue;
        if (IsHonour(b.m_nTile))
        {
            if (kind == kPair)
                return -1;
            if (kind == kTriplet)
                continue;
        }
        numbers.push_back(NumberOf(b.m_nTile));
    }
    if (numbers.size() < 2)
        return -1;
    std::sort(numbers.begin(), numbers.end());
    // Sorting keeps the step from going negative, which leaves -1 free for failure. Equal numbers
    // give 0, and that counts as a run.
    const int step = numbers[1] - numbers[0];
    for (std::size_t i = 2; i < numbers.size(); ++i)
    {
        if (numbers[i] - numbers[i - 1] != step)
            return -1;
    }
    return step;
}

void ComposeWizardRecord(YakuSlotRecord& record, const WizardValues& v, std::span<const YakuSlotRecord> working)
{
    using namespace yakurec;
    auto& b = record.bytes;
    SetName(record, v.m_strName);
    if (v.m_nMangan == 0)
    {
        b[kHan] = Byte(v.m_nHan);
        b[kMangan] = 0;
    }
    else
    {
        b[kHan] = 0;
        b[kMangan] = Byte(v.m_nMangan);
    }
    b[kNakiCond] = Byte(v.m_nNakiCond);
    b[kMachiCond] = Byte(v.m_nMachiCond);
    b[kBaseId] = Byte(v.m_nBaseId);
    b[kNeedBaseCond] = 0;
    b[kAgariForm] = v.m_bSevenPairs ? kAgariFormSevenPairs : kAgariFormFourMelds;

    const int baseRow = yakuwork::FindRowById(working, v.m_nBaseId);
    if (baseRow >= 0)
    {
        const YakuSlotRecord& base = working[static_cast<std::size_t>(baseRow)];
        for (std::size_t at : {kFu, kMachiCount, kTsumoOnly, kAnkanChankan, kNoTsumoFu, kExclCount, kUsePaiMask,
                               kNumberSum})
            b[at] = base.bytes[at];
        std::copy(base.bytes.begin() + kExclSet, base.bytes.begin() + kExclSet + kExclSetSize, b.begin() + kExclSet);
        std::copy(base.bytes.begin() + kPaiMask, base.bytes.begin() + kPaiMask + 34, b.begin() + kPaiMask);
    }
    else
    {
        // With no base row these two are cleared, and the other bytes copied above stay as
        // prepared.
        b[kFu] = 0;
        b[kNumberSum] = 0;
    }

    std::vector<int> tiles = BlockTiles(v.m_Blocks);
    if (tiles.size() > static_cast<std::size_t>(kMaxHandTiles))
        tiles.resize(kMaxHandTiles);
    int m = 0;
    int p = 0;
    int s = 0;
    int h = 0;
    // The conditional yields the counter itself, not its value, so the increment lands on the suit
    // chosen.
    for (int t : tiles)
        (t < 9 ? m : t < 18 ? p : t < kFirstHonour ? s : h)++;
    // Honours do not count as a suit: nine tiles of one suit with five honours still make oneSuit
    // true, while honours alone leave the sum at 0.
    const bool oneSuit = !v.m_Blocks.empty() && (m != 0) + (p != 0) + (s != 0) == 1;
    const bool threeSuits = m != 0 && p != 0 && s != 0;
    b[kOneSuit] = oneSuit ? 1 : 0;
    b[kJihaiOk] = h > 0 ? 1 : 0;

    const int required = std::min<int>(static_cast<int>(v.m_Required.size()), kMaxNeedPai);
    b[kNeedPaiCount] = static_cast<uint8_t>(required);
    // Places past the required count are zeroed, so no earlier tile kind stays behind in the
    // record.
    for (std::size_t i = 0; i < kMaxNeedPai; ++i)
        b[kNeedPai + i] = static_cast<int>(i) < required ? Byte(v.m_Required[i]) : 0;
    b[kIgnoreSuit] = 0;
    b[kBakazeCount] = 0;
    b[kJikazeCount] = 0;

    int sequences = 0;
    int triplets = 0;
    int quads = 0;
    bool pairs = false;
    bool allHonours = true;
    bool allYaochu = true;
    for (const Block& block : v.m_Blocks)
    {
        if (block.m_nKind == kSequence)
            ++sequences;
        else if (block.m_nKind == kTriplet || block.m_nKind == kQuad)
        {
            // A quad counts twice, here as a triplet and below as a quad.
            ++triplets;
            quads += block.m_nKind == kQuad;
        }
        else
        {
            pairs = true;
            if (!IsHonour(block.m_nTile))
                allHonours = false;
            if (!IsHonour(block.m_nTile) && !IsTerminal(block.m_nTile))
                allYaochu = false;
        }
    }
    // The meld count of a pattern is that of its melds (0-4, as its page
    // allows): a pair is no meld, or every four-melds hand would ask for five.
    b[kMentsuCount] = Byte(sequences + triplets);
    b[kShuntsuCount] = Byte(sequences);
    b[kShuntsuDouble] = 0;
    b[kShuntsuKind] = 0;
    b[kShuntsuColour] = oneSuit && sequences > 1 ? 1 : sequences == 3 && threeSuits ? 2 : 0;
    const int sequenceRun = AnalyzeRun(v.m_Blocks, kSequence);
    // A step of 0 sets the flag too; without a run the step byte is left alone.
    b[kShuntsuRenzoku] = sequenceRun < 0 ? 0 : 1;
    if (sequenceRun >= 0)
        b[kShuntsuStep] = Byte(sequenceRun);
    if (v.m_bSevenPairs)
        b[kToitsuRenzoku] = AnalyzeRun(v.m_Blocks, kPair) == 2 ? 1 : 0;
    // Honour pairs satisfy both flags, so allHonours is asked first. Both start out true and mean
    // nothing until a pair has been seen.
    if (pairs)
        b[kToitsuKind] = allHonours ? 1 : allYaochu ? 2 : 0;
    b[kKoutsuCount] = Byte(triplets);
    b[kKantsuCount] = Byte(quads);
    b[kAnkouCount] = 0;
    b[kKoutsuKind] = 0;
    b[kKoutsuColour] = oneSuit && triplets > 1 ? 1 : triplets == 3 && threeSuits ? 2 : 0;
    const int tripletRun = AnalyzeRun(v.m_Blocks, kTriplet);
    b[kKoutsuRenzoku] = tripletRun < 0 ? 0 : 1;
    if (tripletRun >= 0)
        b[kKoutsuStep] = Byte(tripletRun);
}
} // namespace yakuwiz
