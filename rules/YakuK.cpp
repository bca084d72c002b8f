/*
 * Resets, copies and clones the discard-based yaku; Clone gives its caller a separate object to
 * own.
 */
#include "rules/YakuK.h"

void CYakuK::Reset()
{
    CYaku::Reset();
    m_PaiCond.Reset();
    m_bDiscardCount = 0;
    m_bNoBreak = false;
    m_bNoCalled = false;
    m_bNoDiscardCheck = false;
}

void CYakuK::CopyFrom(const CYakuK& other)
{
    if (this != &other)
        *this = other;
}

std::unique_ptr<CYaku> CYakuK::Clone() const
{
    auto copy = std::make_unique<CYakuK>();
    copy->CopyFrom(*this);
    return copy;
}
