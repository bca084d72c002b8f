#pragma once

#include "characters/CharaRecords.h"

#include <array>
#include <string>

class CPdatDoc;

// What the thinking page of a condition-type character says about one of its
// parameter sets: when the set applies (four short condition texts and the
// label of the gap) and, in four sentences, how the character plays with it.
namespace thinksummary
{
struct ConditionTexts
{
    std::string hand;
    std::string rank;
    std::string points;
    std::string gap;
    // The gap is measured to second place: rank test on, rank 1, comparison "以上" or "ｼﾞｬｽﾄ".
    bool toSecond = false;
};

// The texts of a condition record; "なし" in all four for the basic setting (no record).
ConditionTexts DescribeCondition(const CondRecord* condition, int gameType);
// "２位との差" or "トップとの差".
const char* GapLabel(bool toSecond);

std::string PolicySentence(const PolicyRecord& set);
std::string RiichiSentence(const PolicyRecord& set);
std::string WinSentence(const PolicyRecord& set);
std::string FoldSentence(const PolicyRecord& set);

struct Summary
{
    ConditionTexts condition;
    // Policy, riichi, win, fold; empty when the set cannot be read.
    std::array<std::string, 4> sentences;
};

// Set 0 (the basic setting) or condition 1-4 of a character; a condition that is not enabled reads as
// nothing.
Summary Summarise(const CPdatDoc& doc, int index, int gameType);
} // namespace thinksummary
