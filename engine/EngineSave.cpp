/*
 * Copies the engine's game state into a save body and back, and restarts a game from it. Saving
 * fills a body and writes it; loading reads one, has its table snapshot checked, applies it and
 * then calls StartGame. The section, derived from the sequence phase when saving, decides on
 * loading how much of the body reaches the engine.
 */
#include "engine/GameEngine.h"
#include "engine/GameSaveBody.h"
#include "platform/ByteIO.h"

void CGameEngine::FillSaveBody(CGameSaveBody& body)
{
    body.gameType = m_nGameType;
    body.localRuleFlag = IsLocalRuleGame() ? 1 : 0;
    body.allComputerFlag = m_Seats.AreAllSeatsComputer() ? 1 : 0;
    body.slotName = m_strSlotName;
    const int userSlot = m_Seats.GetPlayerAtPos(0);
    body.assistantFlag = HasAssistant(userSlot) ? 1 : 0;
    body.assistantName = body.assistantFlag ? m_strAssistantName[Slot(userSlot)] : std::string();
    body.ruleSetName = m_strRuleName;
    body.rule = m_Rule;
    body.localRuleName = m_strLocalRule;
    body.ruleName2 = m_strRuleName2;
    // Most of the state below is copied whatever the section is; ApplySaveBody does the selecting.
    // Only the snapshot depends on it here.
    body.section = CGameSaveBody::SectionOfPhase(m_nSeqPhase);
    body.scoreHistory = m_ScoreHistory;
    body.replayLog = m_Replay;
    body.sekigime = m_Sekigime;
    body.firstDealerPos = m_nFirstDealerPos;
    body.dice = m_DiceKept;
    body.firstAdvice = m_fFirstAdviceKept;
    body.discardSeen = m_fDiscardSeenKept;
    body.displayStart = m_TableDisplayStart;
    // Taken from the live display, not from the start copy saved above, just as Pack takes field 3
    // from current.
    body.tileDesign = m_TableDisplay.field[TableDisplayState::kTileDesign];
    if (body.section == CGameSaveBody::kSectionTable)
        body.snapshot = CopyTableSnapshot();
}

void CGameEngine::SaveGame(platform::CByteWriter& out)
{
    CGameSaveBody body;
    FillSaveBody(body);
    body.Write(out);
}

// Expects a body that LoadGame has already checked, and empties its snapshot by moving it out.
void CGameEngine::ApplySaveBody(CGameSaveBody& body)
{
    SetGameType(body.gameType, {}, {}, {});
    if (body.allComputerFlag)
    {
        for (int slot = 0; slot < kSlots; ++slot)
            SetPlayerSlot(slot, body.slotName[Slot(slot)], 0, {});
    }
    else
    {
        SetPlayerSlot(0, body.slotName[0], 1, body.assistantFlag ? body.assistantName : std::string());
        for (int slot = 1; slot < kSlots; ++slot)
            SetPlayerSlot(slot, body.slotName[Slot(slot)], 0, {});
    }
    m_strRuleName = body.ruleSetName;
    m_Rule = body.rule;
    if (body.localRuleFlag)
    {
        m_strLocalRule = body.localRuleName;
        m_strRuleName2 = body.ruleName2;
    }
    m_nResumeCode = body.section;
    m_ScoreHistory = body.scoreHistory;
    m_Replay = body.replayLog;
    // The tests use >=, so a later section also restores what the earlier ones need. Below a
    // threshold the engine's present value is left alone.
    if (body.section >= CGameSaveBody::kSectionSekigime)
        m_Sekigime = body.sekigime;
    if (body.section >= CGameSaveBody::kSectionFirstDealer)
        m_nFirstDealerPos = body.firstDealerPos;
    if (body.section >= CGameSaveBody::kSectionTable)
    {
        m_DiceKept = body.dice;
        m_fFirstAdviceKept = body.firstAdvice;
        m_fDiscardSeenKept = body.discardSeen;
        m_TableDisplayStart = body.displayStart;
        m_TableDisplay.field[TableDisplayState::kTileDesign] = body.tileDesign;
        m_fKeepTileDesign = 1;
        m_ResumeSnapshot = std::move(body.snapshot);
    }
    else
    {
        // Drops a snapshot left from an earlier load, which would not belong to this game.
        m_ResumeSnapshot.clear();
    }
}

bool CGameEngine::LoadGame(platform::CByteReader& in, bool fromResumeFile)
{
    m_strLoadError.clear();
    // Stays 1 while a failure can still come from the data, and goes to 0 once the body is
    // accepted. A false return with 0 therefore means that the restart failed.
    m_fLoadFaultInFile = 1;
    CGameSaveBody body;
    if (!body.Read(in, m_strLoadError))
        return false;
    // The table checks its own record; one that it refuses makes the whole
    // body unusable before anything of the engine changed.
    if (!body.snapshot.empty() && !IsTableSnapshotValid(body.snapshot))
    {
        m_strLoadError = "bad table snapshot";
        return false;
    }
    m_fLoadFaultInFile = 0;
    ApplySaveBody(body);
    m_fFromResumeFile = fromResumeFile ? 1 : 0;
    // The body has been applied by now, so a failure here ends the game and does not bring back
    // the state from before the load.
    if (!StartGame(0, 1))
    {
        EndGame();
        m_strLoadError = "the game could not be restarted";
        return false;
    }
    return true;
}
