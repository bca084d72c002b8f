#pragma once

#include "rules/YakuData.h"

#include <array>
#include <string>

// The values of the three pages of a pattern yaku, as the pages hold them,
// and how they are loaded from and composed into a slot record.

// The settings page ("設定").
struct PatternBaseValues
{
    int m_nOwnId = 0;
    std::string m_strName; // UTF-8
    int m_nRadio = 0;      // 0 normal yaku, 1 mangan yaku
    int m_nHan = 1;
    int m_nMangan = 0;
    int m_bOwnFu = 0; // the yaku gives its own fu
    int m_nFu = 0;
    int m_nNakiCond = 0;
    int m_nMachiCond = 0;
    int m_nAgariForm = 0;
    int m_nMachiCount = 0;
    int m_bTsumoOnly = 0;
    int m_bAnkanChankan = 0;
    int m_nOyaCond = 0;
    int m_bNoTsumoFu = 0;
    int m_nBaseId = 255;
    int m_bWinOnComplete = 0;
    int m_bNeedBaseCond = 0;
    int m_nExclCount = 0;
    std::array<uint8_t, 32> m_ExclSet{};

    void Load(const YakuSlotRecord& record);
    // Writes the common part and the settings fields; the tile and meld
    // fields are the other pages'.
    void Compose(YakuSlotRecord& record) const;
};

// The tile page ("牌").
struct PatternPaiValues
{
    static constexpr int kKinds = 34;
    static constexpr int kMaxRequired = 18;

    int m_bIndividual = 0; // the usable flags apply
    std::array<int, kKinds> m_Usable{};
    int m_bOneSuit = 0;
    int m_bJihaiOk = 0;
    int m_bIgnoreSuit = 0;
    int m_bSumOn = 0;
    int m_nSum = 0;
    int m_nRequired = 0;
    std::array<int, kMaxRequired> m_Required{};
    int m_nBakaze = 0;
    int m_nJikaze = 0;

    void Load(const YakuSlotRecord& record);
    void Compose(YakuSlotRecord& record) const;
};

// The meld page ("面子").
struct PatternMentsuValues
{
    int m_nMentsuCount = 0;
    int m_nShuntsuCount = 0;
    int m_bShuntsuRenzoku = 0;
    int m_nShuntsuStep = 0;
    int m_nShuntsuColour = 0;
    int m_nShuntsuKind = 0;
    int m_bShuntsuDouble = 0;
    int m_nKoutsuCount = 0;
    int m_bKoutsuRenzoku = 0;
    int m_nKoutsuStep = 0;
    int m_nKoutsuColour = 0;
    int m_nKoutsuKind = 0;
    int m_nKantsuCount = 0;
    int m_nAnkouCount = 0;
    int m_bToitsuRenzoku = 0;
    int m_nToitsuKind = 0;

    bool operator==(const PatternMentsuValues&) const = default;

    void Load(const YakuSlotRecord& record);
    void Compose(YakuSlotRecord& record) const;
};

// The triplet kinds of the meld page whose triplets cannot run in sequence.
enum : int
{
    kKoutsuKindHonours = 2,
    kKoutsuKindTerminals = 4,
    kKoutsuKindYaochu = 5,
};

// The meld page's limits and the corrections its fields make on a change.
namespace meldrules
{
struct Range
{
    int m_nMin = 0;
    int m_nMax = 0;
};

enum class Field
{
    MentsuCount,
    ShuntsuCount,
    ShuntsuStep,
    KoutsuCount,
    KantsuCount,
    AnkouCount,
    KoutsuStep,
};

// The values a field may take given the others.
Range GetRange(Field field, const PatternMentsuValues& v);

// A field took a new value: when it is out of range it goes back to the
// previous value or takes the nearer bound (as the field does), then the
// fields depending on it follow. True when the value was out of range (the
// page then shows the range message with *range).
bool Change(Field field, int value, PatternMentsuValues& v, Range* range = nullptr);
// The switches and the triplet kind, with what they clear.
void SetShuntsuRenzoku(PatternMentsuValues& v, bool on);
void SetKoutsuRenzoku(PatternMentsuValues& v, bool on);
void SetKoutsuKind(PatternMentsuValues& v, int kind);
} // namespace meldrules

// The wind counts of the tile page: each from 0 to the smaller of 4 and the
// cells left by the other wind count and the required tiles.
int MaxWindCount(int otherWindCount, int requiredCount);
