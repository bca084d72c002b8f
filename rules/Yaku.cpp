/*
 * Implements the shared part of a yaku definition: creating an empty one by kind, resetting and
 * copying the common members, and answering han and value from them. The han getters give the one
 * stored han here, so a kind whose han depends on the hand overrides them. GetValue goes through
 * those virtual getters and therefore follows the overrides.
 */
#include "rules/Yaku.h"

#include "rules/YakuD.h"
#include "rules/YakuK.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <algorithm>

std::unique_ptr<CYaku> CYaku::Create(int kind)
{
    switch (kind)
    {
    case kYakuKindPattern:
        return std::make_unique<CYakuN>();
    case kYakuKindNagashi:
        return std::make_unique<CYakuK>();
    case kYakuKindSituation:
        return std::make_unique<CYakuL>();
    case kYakuKindDora:
        return std::make_unique<CYakuD>();
    default:
        return nullptr;
    }
}

void CYaku::Reset()
{
    m_bID = kNoYaku;
    m_strName.clear();
    m_bHan = 0;
    m_bFu = 0;
    m_bMangan = 0;
    m_bTsumoOnly = false;
    m_bAnkanChankan = false;
    m_bOyaCond = kOyaCondBoth;
    m_bKihonCond = false;
    m_bKihonYaku = kNoYaku;
    m_bCompleteAgari = false;
    m_HaitaYaku.clear();
}

void CYaku::CopyFrom(const CYaku& other)
{
    // The qualified call assigns the common members alone, so those added by a derived kind keep
    // their values.
    if (this != &other)
        CYaku::operator=(other);
}

uint8_t CYaku::GetHanFor(const CYakuHand*) const { return m_bHan; }

uint8_t CYaku::GetHan() const { return m_bHan; }

uint8_t CYaku::GetOpenHan(const CYakuHand*) const { return m_bHan; }

uint8_t CYaku::GetRonHan(const CYakuHand*) const { return m_bHan; }

uint8_t CYaku::GetRonManganCount() const { return m_bMangan; }

bool CYaku::CheckHandCondition(bool, int) const { return false; }

int CYaku::GetValue(bool open) const
{
    if (open)
    {
        if (!IsAllowedOpen())
            return 0;
        // A yakuman without han weighs 0 + 2 * 4 = 8, above a six-han yaku at 6.
        return GetOpenHan(nullptr) + 2 * m_bMangan;
    }
    return GetHan() + 2 * m_bMangan;
}

bool CYaku::IsHaitaYaku(uint8_t id) const
{
    return std::find(m_HaitaYaku.begin(), m_HaitaYaku.end(), id) != m_HaitaYaku.end();
}

void CYaku::AddHaitaYaku(uint8_t id) { m_HaitaYaku.push_back(id); }
