/*
 * Converts the bytes of a yaku slot record to the values three editor pages work with and back,
 * and keeps the meld counts consistent while they are edited. Each Load reads its page's fields,
 * and the matching Compose writes them over an existing record, so the pages can be composed one
 * after another into the same one. The meldrules functions work on PatternMentsuValues alone:
 * GetRange derives a field's limits from the other fields, and Change applies them and then
 * corrects dependent fields. Load and Compose do not apply these limits.
 */
#include "editors/rules/PatternValues.h"

#include "editors/rules/YakuRecordFields.h"

#include <algorithm>

using namespace yakurec;

namespace
{
// Clamping avoids the wrap of a plain cast: 300 is stored as 255 and -1 as 0.
uint8_t Byte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
uint8_t Flag(int value) { return value ? 1 : 0; }
} // namespace

void PatternBaseValues::Load(const YakuSlotRecord& r)
{
    const auto& b = r.bytes;
    m_nOwnId = b[kId];
    m_strName = GetName(r);
    // A non-zero mangan byte decides the kind of yaku, and the han byte is then ignored. Compose
    // zeroes the unused one of the two, so a mangan yaku with m_nMangan 0 loads again as a normal
    // yaku with 0 han.
    if (b[kMangan] != 0)
    {
        m_nRadio = 1;
        m_nHan = 0;
        m_nMangan = b[kMangan];
    }
    else
    {
        m_nRadio = 0;
        m_nMangan = 0;
        m_nHan = b[kHan];
    }
    m_bOwnFu = b[kFu] != 0;
    m_nFu = b[kFu];
    m_nNakiCond = b[kNakiCond];
    m_nMachiCond = b[kMachiCond];
    m_nAgariForm = b[kAgariForm];
    m_nMachiCount = b[kMachiCount];
    m_bTsumoOnly = b[kTsumoOnly];
    m_bAnkanChankan = b[kAnkanChankan];
    m_nOyaCond = b[kOyaCond];
    m_bNoTsumoFu = b[kNoTsumoFu];
    m_nBaseId = b[kBaseId];
    m_bWinOnComplete = b[kWinOnComplete];
    m_bNeedBaseCond = b[kNeedBaseCond];
    m_nExclCount = b[kExclCount];
    std::copy(b.begin() + kExclSet, b.begin() + kExclSet + kExclSetSize, m_ExclSet.begin());
}

void PatternBaseValues::Compose(YakuSlotRecord& r) const
{
    auto& b = r.bytes;
    b[kType] = kYakuSlotPattern;
    b[kId] = Byte(m_nOwnId);
    SetName(r, m_strName);
    if (m_nRadio == 1)
    {
        b[kHan] = 0;
        b[kMangan] = Byte(m_nMangan);
    }
    else
    {
        b[kHan] = Byte(m_nHan);
        b[kMangan] = 0;
    }
    // The record has no separate switch for this: zero means no own fu. An own fu of 0 is
    // therefore switched off after the next Load.
    b[kFu] = m_bOwnFu ? Byte(m_nFu) : 0;
    b[kNakiCond] = Byte(m_nNakiCond);
    b[kMachiCond] = Byte(m_nMachiCond);
    b[kAgariForm] = Byte(m_nAgariForm);
    b[kMachiCount] = Byte(m_nMachiCount);
    b[kTsumoOnly] = Flag(m_bTsumoOnly);
    b[kAnkanChankan] = Flag(m_bAnkanChankan);
    b[kOyaCond] = Byte(m_nOyaCond);
    b[kNoTsumoFu] = Flag(m_bNoTsumoFu);
    b[kBaseId] = Byte(m_nBaseId);
    b[kWinOnComplete] = Flag(m_bWinOnComplete);
    b[kNeedBaseCond] = Flag(m_bNeedBaseCond);
    // Only the low byte of the count is the page's; the others stay.
    b[kExclCount] = Byte(m_nExclCount);
    std::copy(m_ExclSet.begin(), m_ExclSet.end(), b.begin() + kExclSet);
}

void PatternPaiValues::Load(const YakuSlotRecord& r)
{
    const auto& b = r.bytes;
    m_bIndividual = b[kUsePaiMask];
    // Without the individual switch each kind counts as usable whatever the mask holds. Compose
    // writes ones in that case too, so single choices are not kept once the switch is off.
    for (int k = 0; k < kKinds; ++k)
        m_Usable[static_cast<std::size_t>(k)] = m_bIndividual ? b[kPaiMask + static_cast<std::size_t>(k)] : 1;
    m_bOneSuit = b[kOneSuit];
    m_bJihaiOk = b[kJihaiOk];
    m_bIgnoreSuit = b[kIgnoreSuit];
    m_bSumOn = b[kNumberSum] != 0;
    m_nSum = b[kNumberSum];
    // The stored count is a byte and could exceed the array; 40 is cut to 18 so that the loop
    // below stays inside m_Required.
    m_nRequired = std::min<int>(b[kNeedPaiCount], kMaxRequired);
    m_Required.fill(0);
    for (int i = 0; i < m_nRequired; ++i)
        m_Required[static_cast<std::size_t>(i)] = b[kNeedPai + static_cast<std::size_t>(i)];
    m_nBakaze = b[kBakazeCount];
    m_nJikaze = b[kJikazeCount];
}

void PatternPaiValues::Compose(YakuSlotRecord& r) const
{
    auto& b = r.bytes;
    b[kUsePaiMask] = Flag(m_bIndividual);
    for (int k = 0; k < kKinds; ++k)
        b[kPaiMask + static_cast<std::size_t>(k)] = m_bIndividual ? Flag(m_Usable[static_cast<std::size_t>(k)]) : 1;
    b[kOneSuit] = Flag(m_bOneSuit);
    b[kJihaiOk] = Flag(m_bJihaiOk);
    b[kIgnoreSuit] = Flag(m_bIgnoreSuit);
    b[kNumberSum] = m_bSumOn ? Byte(m_nSum) : 0;
    const int n = std::clamp(m_nRequired, 0, kMaxRequired);
    b[kNeedPaiCount] = static_cast<uint8_t>(n);
    // Runs over all 18 cells, not just the n used ones, to clear tiles left in the record from a
    // longer list.
    for (int i = 0; i < kMaxRequired; ++i)
        b[kNeedPai + static_cast<std::size_t>(i)] = i < n ? Byte(m_Required[static_cast<std::size_t>(i)]) : 0;
    b[kBakazeCount] = Byte(m_nBakaze);
    b[kJikazeCount] = Byte(m_nJikaze);
}

void PatternMentsuValues::Load(const YakuSlotRecord& r)
{
    const auto& b = r.bytes;
    m_nMentsuCount = b[kMentsuCount];
    m_nShuntsuCount = b[kShuntsuCount];
    m_bShuntsuRenzoku = b[kShuntsuRenzoku];
    m_nShuntsuStep = b[kShuntsuStep];
    m_nShuntsuColour = b[kShuntsuColour];
    m_nShuntsuKind = b[kShuntsuKind];
    m_bShuntsuDouble = b[kShuntsuDouble];
    m_nKoutsuCount = b[kKoutsuCount];
    m_bKoutsuRenzoku = b[kKoutsuRenzoku];
    m_nKoutsuStep = b[kKoutsuStep];
    m_nKoutsuColour = b[kKoutsuColour];
    m_nKoutsuKind = b[kKoutsuKind];
    m_nKantsuCount = b[kKantsuCount];
    m_nAnkouCount = b[kAnkouCount];
    m_bToitsuRenzoku = b[kToitsuRenzoku];
    m_nToitsuKind = b[kToitsuKind];
}

void PatternMentsuValues::Compose(YakuSlotRecord& r) const
{
    auto& b = r.bytes;
    b[kMentsuCount] = Byte(m_nMentsuCount);
    b[kShuntsuCount] = Byte(m_nShuntsuCount);
    b[kShuntsuRenzoku] = Flag(m_bShuntsuRenzoku);
    b[kShuntsuStep] = Byte(m_nShuntsuStep);
    b[kShuntsuColour] = Byte(m_nShuntsuColour);
    b[kShuntsuKind] = Byte(m_nShuntsuKind);
    b[kShuntsuDouble] = Flag(m_bShuntsuDouble);
    b[kKoutsuCount] = Byte(m_nKoutsuCount);
    b[kKoutsuRenzoku] = Flag(m_bKoutsuRenzoku);
    b[kKoutsuStep] = Byte(m_nKoutsuStep);
    b[kKoutsuColour] = Byte(m_nKoutsuColour);
    b[kKoutsuKind] = Byte(m_nKoutsuKind);
    b[kKantsuCount] = Byte(m_nKantsuCount);
    b[kAnkouCount] = Byte(m_nAnkouCount);
    b[kToitsuRenzoku] = Flag(m_bToitsuRenzoku);
    b[kToitsuKind] = Byte(m_nToitsuKind);
}

namespace meldrules
{
namespace
{
// The smallest meld count each colour setting needs. Change resets the colour to 0 when the count
// falls below it.
int SuitsMinimum(int colour) { return colour == 1 ? 1 : colour == 2 ? 3 : 0; }
// A sequence can start at 1 to 7, so s sequences have s - 1 steps to fit into a distance of 6: 2
// allow a step of 6, 3 a step of 3, 4 a step of 2. The test for s < 2 also prevents a division by
// zero.
int MaxShuntsuStep(int s) { return s < 2 ? 0 : 6 / (s - 1); }
} // namespace

Range GetRange(Field field, const PatternMentsuValues& v)
{
    const int s = v.m_nShuntsuCount;
    const int t = v.m_nKoutsuCount;
    switch (field)
    {
    case Field::MentsuCount:
        // The total cannot drop below the sequences and triplets already set: with 2 and 1 the
        // range is 3 to 4.
        return {s + t, 4};
    case Field::ShuntsuCount:
        return {0, v.m_nMentsuCount - t};
    case Field::ShuntsuStep:
        return {0, MaxShuntsuStep(s)};
    case Field::KoutsuCount:
        // The kantsu and ankou counts are each limited by the triplet count, so it may not fall
        // below the larger of them.
        return {std::max(v.m_nKantsuCount, v.m_nAnkouCount), v.m_nMentsuCount - s};
    case Field::KantsuCount:
    case Field::AnkouCount:
        return {0, t};
    case Field::KoutsuStep:
        break;
    }
    return {v.m_nKoutsuColour == 1 ? 1 : 0, 8};
}

bool Change(Field field, int value, PatternMentsuValues& v, Range* range)
{
    // The range must be taken before v changes, as the other fields still hold the state the new
    // value is judged against.
    const Range r = GetRange(field, v);
    if (range)
        *range = r;
    const bool out = value < r.m_nMin || value > r.m_nMax;
    // A loaded record can give a maximum below the minimum, and std::clamp requires ordered
    // bounds; the inner max makes the minimum win then.
    const int nearer = std::clamp(value, r.m_nMin, std::max(r.m_nMin, r.m_nMax));
    switch (field)
    {
    case Field::MentsuCount:
        v.m_nMentsuCount = out ? (value < r.m_nMin ? r.m_nMin : 4) : value;
        break;
    case Field::ShuntsuCount:
        // An out-of-range count is dropped, and the dependent fields stay untouched as well.
        if (out)
            break;
        v.m_nShuntsuCount = value;
        if (value > 2)
            v.m_bShuntsuDouble = 0;
        if (value < 2)
        {
            v.m_bShuntsuRenzoku = 0;
            v.m_nShuntsuStep = 0;
        }
        if (value < SuitsMinimum(v.m_nShuntsuColour))
            v.m_nShuntsuColour = 0;
        // More sequences leave less room for each step: going from 2 to 3 with a step of 5 cuts
        // the step to 3.
        v.m_nShuntsuStep = std::min(v.m_nShuntsuStep, MaxShuntsuStep(value));
        break;
    case Field::ShuntsuStep:
        if (!out)
            v.m_nShuntsuStep = value;
        break;
    case Field::KoutsuCount:
        if (out)
            break;
        v.m_nKoutsuCount = value;
        if (value < SuitsMinimum(v.m_nKoutsuColour))
            v.m_nKoutsuColour = 0;
        if (value < 2)
        {
            v.m_bKoutsuRenzoku = 0;
            v.m_nKoutsuStep = 0;
        }
        break;
    case Field::KantsuCount:
        if (!out)
            v.m_nKantsuCount = value;
        break;
    case Field::AnkouCount:
        // Takes the nearer bound where the kantsu count keeps its old value: with 2 triplets,
        // entering 5 gives 2. The result is still true, since the entered value was out of range.
        v.m_nAnkouCount = nearer;
        break;
    case Field::KoutsuStep:
        v.m_nKoutsuStep = nearer;
        break;
    }
    return out;
}

void SetShuntsuRenzoku(PatternMentsuValues& v, bool on)
{
    v.m_bShuntsuRenzoku = on;
    // A step has no meaning without the run, so it is cleared here; switching on leaves the step
    // as it is.
    if (!on)
        v.m_nShuntsuStep = 0;
}

void SetKoutsuRenzoku(PatternMentsuValues& v, bool on)
{
    v.m_bKoutsuRenzoku = on;
    if (!on)
        v.m_nKoutsuStep = 0;
}

void SetKoutsuKind(PatternMentsuValues& v, int kind)
{
    v.m_nKoutsuKind = kind;
    if (kind == kKoutsuKindHonours || kind == kKoutsuKindTerminals || kind == kKoutsuKindYaochu)
    {
        v.m_bKoutsuRenzoku = 0;
        v.m_nKoutsuStep = 0;
    }
    // Honour tiles belong to no suit, so this kind drops the colour setting too, while the other
    // two keep it.
    if (kind == kKoutsuKindHonours)
        v.m_nKoutsuColour = 0;
}
} // namespace meldrules

int MaxWindCount(int otherWindCount, int requiredCount)
{
    // A hand has 14 tiles. With 3 of the other wind and 9 required tiles 2 remain; with 4 and 12
    // the remainder is -2, which the outer max turns into 0.
    return std::max(0, std::min(4, 14 - otherWindCount - requiredCount));
}
