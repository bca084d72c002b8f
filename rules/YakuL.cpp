/*
 * Holds the defaults, copying and value rules of the situational yaku. The han getters choose
 * between the ordinary value and special ones, while CheckHandCondition filters by situation.
 */
#include "rules/YakuL.h"

void CYakuL::Reset()
{
    CYaku::Reset();
    m_bFirstRound = false;
    m_bNakiOK = false;
    m_bSituation = kSituationNone;
    m_bSituationParam = 0;
    m_bLastPai = false;
    m_bRonOnly = false;
    m_bDouble = false;
    m_bRonSpecial = false;
    m_bRonHan = 0;
    m_bRonMangan = 0;
    m_bWaitOnly = false;
}

void CYakuL::CopyFrom(const CYakuL& other)
{
    if (this != &other)
        *this = other;
}

std::unique_ptr<CYaku> CYakuL::Clone() const
{
    auto copy = std::make_unique<CYakuL>();
    copy->CopyFrom(*this);
    return copy;
}

// The melds themselves are not examined; the caller must already know that the hand is open.
uint8_t CYakuL::GetOpenHan(const CYakuHand*) const { return m_bFirstRound ? 0 : m_bHan; }

// The special ron value replaces the ordinary han and is not added to it.
uint8_t CYakuL::GetRonHan(const CYakuHand*) const { return m_bRonSpecial ? m_bRonHan : m_bHan; }

uint8_t CYakuL::GetRonManganCount() const { return m_bRonSpecial ? m_bRonMangan : m_bMangan; }

bool CYakuL::CheckHandCondition(bool, int) const
{
    switch (m_bSituation)
    {
    case kSituationChankan:
    case kSituationRenchan:
    case kSituationRiichi:
    case kSituationRinshan:
    case kSituationOpenRiichi:
        return false;
    default:
        return !m_bRonOnly && !m_bDouble;
    }
}
