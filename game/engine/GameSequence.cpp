/*
 * Carries the engine through a match's life: CreateSequence builds the table and blanks the slots,
 * StartSequence loads players and assistants and resets the table copies, and EndSequence stops
 * the match. Setup steps report failure as false and stop there, without undoing what earlier
 * steps did.
 */
#include "game/TakuGame.h"
#include "game/engine/GameEngine.h"

#include <new>

void CGameEngine::InitSequence()
{
    m_Host.NetInitUnit();
    m_TableDisplay.Reset();
}

bool CGameEngine::CreateSequence()
{
    try
    {
        m_pTakuGame = std::make_unique<CTakuGame>();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_nSeqPhase = 0;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        m_strSlotName[Slot(slot)].clear();
        m_strAssistantName[Slot(slot)].clear();
        m_fHasAssistant[Slot(slot)] = 0;
        m_nPosPlayer[Slot(slot)] = kNoPosition;
        m_nPosSeat[Slot(slot)] = -1;
    }
    // Short-circuits: when the network unit fails, the table graphics are not created.
    return m_Host.NetCreateUnit() && m_Host.CreateTableGraphics();
}

void CGameEngine::DestroySequence() { m_Host.ReleaseTableGraphics(); }

void CGameEngine::ShutdownSequence() { m_Host.FreeTableGraphics(); }

bool CGameEngine::StartSequence(int resume)
{
    m_fResume = resume;
    m_nSeqPhase = m_nGameType == kGameNetGuest ? 1 : 2;
    m_nEndChoice = 3;
    if (!m_Host.NetStartUnit())
        return false;
    if (!LoadPlayers())
        return false;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        // Network games play without assistants, so the slot is blanked; otherwise a failed load
        // ends the start.
        if (IsNetworkGame())
        {
            m_fHasAssistant[Slot(slot)] = 0;
            m_strAssistantName[Slot(slot)].clear();
            m_Assistant[Slot(slot)].ResetData();
        }
        else if (!LoadAssistant(slot))
        {
            return false;
        }
    }
    if (!m_Host.BuildTableDisplay())
        return false;
    m_nDeferralEvent = 56;
    ResetTableState();
    // Both copies are dereferenced unchecked, so they must exist before the start. A remaining
    // count of -1 stays distinct from an empty wall's 0.
    for (CTableCopy* copy : {m_pIncoming.get(), m_pShown.get()})
    {
        copy->round = RoundCopy{};
        copy->reachSticks = 0;
        copy->wall.remaining = -1;
    }
    // A resumed match keeps the replay log it already has.
    if (!resume)
        m_Replay.Clear();
    return true;
}

void CGameEngine::EndSequence()
{
    m_Host.FreeEffects();
    m_Host.NetEndUnit();
    m_Host.EndTableDisplay();
    // The table may be missing if its allocation failed, and a network guest leaves its match
    // unstopped.
    if (m_pTakuGame && m_nGameType != kGameNetGuest)
        m_pTakuGame->StopMatch();
}

int CGameEngine::Step(int& panelsDirty, uint32_t& layerFlags, int& ended)
{
    panelsDirty = 0;
    layerFlags = 0;
    ended = 0;
    return 0;
}
