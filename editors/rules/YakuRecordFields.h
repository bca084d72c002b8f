#pragma once

#include "rules/YakuData.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Byte offsets of the fields of a yaku slot record that the yaku editors
// read and write, and small accessors of its common part.
namespace yakurec
{
constexpr std::size_t kType = 0;
constexpr std::size_t kEnabled = 1;
constexpr std::size_t kId = 4;
constexpr std::size_t kName = 5;
constexpr std::size_t kNameField = 18;
// The editors allow 16 bytes of text (the field holds one more and its zero).
constexpr std::size_t kMaxNameBytes = 16;
constexpr std::size_t kHan = 23;
constexpr std::size_t kFu = 24;
constexpr std::size_t kMangan = 25;
constexpr std::size_t kTsumoOnly = 26;
constexpr std::size_t kAnkanChankan = 27;
constexpr std::size_t kOyaCond = 28;
constexpr std::size_t kNeedBaseCond = 29;
constexpr std::size_t kBaseId = 30;
constexpr std::size_t kWinOnComplete = 31;
constexpr std::size_t kExclCount = 32;
constexpr std::size_t kExclSet = 36;
constexpr std::size_t kExclSetSize = 32;

// Pattern body.
constexpr std::size_t kNoTsumoFu = 68;
constexpr std::size_t kNakiCond = 69;
constexpr std::size_t kNumberSum = 70;
constexpr std::size_t kAgariForm = 71;
constexpr std::size_t kUsePaiMask = 72;
constexpr std::size_t kPaiMask = 73;
constexpr std::size_t kOneSuit = 107;
constexpr std::size_t kJihaiOk = 108;
constexpr std::size_t kIgnoreSuit = 109;
constexpr std::size_t kNeedPaiCount = 110;
constexpr std::size_t kNeedPai = 111;
constexpr std::size_t kMaxNeedPai = 18;
constexpr std::size_t kBakazeCount = 129;
constexpr std::size_t kJikazeCount = 130;
constexpr std::size_t kMentsuCount = 131;
constexpr std::size_t kShuntsuCount = 132;
constexpr std::size_t kShuntsuRenzoku = 133;
constexpr std::size_t kShuntsuStep = 134;
constexpr std::size_t kShuntsuColour = 135;
constexpr std::size_t kShuntsuKind = 136;
constexpr std::size_t kShuntsuDouble = 137;
constexpr std::size_t kKoutsuCount = 138;
constexpr std::size_t kKoutsuRenzoku = 139;
constexpr std::size_t kKoutsuStep = 140;
constexpr std::size_t kKoutsuColour = 141;
constexpr std::size_t kKoutsuKind = 142;
constexpr std::size_t kKantsuCount = 143;
constexpr std::size_t kAnkouCount = 144;
constexpr std::size_t kToitsuRenzoku = 145;
constexpr std::size_t kToitsuKind = 146;
constexpr std::size_t kMachiCond = 147;
constexpr std::size_t kMachiCount = 148;

// Dora-type body.
constexpr std::size_t kDoraOn = 68;
constexpr std::size_t kUraDoraOn = 69;
constexpr std::size_t kKanDoraOn = 70;
constexpr std::size_t kKanUraDoraOn = 71;
constexpr std::size_t kAkaPaiOn = 72;
constexpr std::size_t kAkaPaiCount = 73;
constexpr std::size_t kAkaPai = 74;
constexpr std::size_t kMaxAkaPai = 4;

// Situational body of yaku 55.
constexpr std::size_t kRonValueOn = 75;
constexpr std::size_t kRonHan = 76;
constexpr std::size_t kRonMangan = 77;
constexpr std::size_t kExposeWaitOnly = 78;

// The id of the situational yaku with the separate ron value.
constexpr int kRonValueYakuId = 55;

inline int Type(const YakuSlotRecord& r) { return r.bytes[kType]; }
inline int Id(const YakuSlotRecord& r) { return r.bytes[kId]; }
inline int BaseId(const YakuSlotRecord& r) { return r.bytes[kBaseId]; }
inline bool IsEmpty(const YakuSlotRecord& r) { return r.bytes[kType] == kYakuSlotEmpty; }

// The name as UTF-8, and set from UTF-8 (cut to 16 CP932 bytes, zero filled).
std::string GetName(const YakuSlotRecord& record);
void SetName(YakuSlotRecord& record, const std::string& utf8);
// The name field's bytes up to its zero (the exact comparison of names).
std::string GetRawName(const YakuSlotRecord& record);

bool IsExcluded(const YakuSlotRecord& record, int id);
void SetExcluded(YakuSlotRecord& record, int id, bool on);
// The number of ids in the exclusive set.
int CountExcluded(const YakuSlotRecord& record);
uint32_t GetExclCount(const YakuSlotRecord& record);
void SetExclCount(YakuSlotRecord& record, uint32_t count);

// The record of a new pattern yaku for an empty slot: type 1, the slot's id,
// 1 han, no base yaku, everything else zero.
YakuSlotRecord NewPatternRecord(int slot);

// A name of 12 bytes or more shortened for a narrow display: its first 8
// bytes (7 when that would split a double-byte character) and "...".
std::string ShortenYakuName(const std::string& utf8);
} // namespace yakurec
