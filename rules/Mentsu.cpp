/*
 * Adds to a block how it was called, and stores both as one record.
 */
#include "rules/Mentsu.h"

void CMentsu::Set(const CPai& tile, int kind, int source, int open, int position, const CFormFlags& flags)
{
    CMentsuForm::Set(tile, kind, flags);
    m_nSource = source;
    m_nOpen = open;
    m_bPosition = static_cast<uint8_t>(position);
}

void CMentsu::PromoteToKan(int addedFlag)
{
    // The open flag and source stay as the pon set them, so an open quad still has its fu halved.
    m_nKind = kFormKantsu;
    m_Flag[3] = static_cast<uint8_t>(addedFlag != 0 ? 1 : 0);
}

void CMentsu::SaveFlat(platform::CByteWriter& w) const
{
    CMentsuForm::SaveFlat(w);
    w.I32(m_nOpen);
    w.I32(m_nSource);
    w.U8(m_bPosition);
    w.Skip(3);
}

bool CMentsu::LoadFlat(platform::CByteReader& r)
{
    // Reading into a local leaves this meld unchanged when the record breaks off.
    CMentsu loaded;
    if (!loaded.CMentsuForm::LoadFlat(r))
        return false;
    loaded.m_nOpen = r.I32();
    loaded.m_nSource = r.I32();
    loaded.m_bPosition = r.U8();
    r.Skip(3);
    if (!r.Ok())
        return false;
    *this = loaded;
    return true;
}
