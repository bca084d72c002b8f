#pragma once

#include "engine/GameEngine.h"

// The engine as its tests drive it: the steps that in a game only the game
// sequence and the play steps take are opened here, so that a test can run
// one step at a time and look at what it left. Everything else is the engine
// itself.
class CEngineUnderTest : public CGameEngine
{
public:
    using CGameEngine::CGameEngine;

    using CGameEngine::ApplyClaimDecisions;
    using CGameEngine::ApplyRuleToTable;
    using CGameEngine::AssignSeats;
    using CGameEngine::CheckAction;
    using CGameEngine::ChooseTileDesign;
    using CGameEngine::ComputeRanks;
    using CGameEngine::CopyAbortResult;
    using CGameEngine::CopyDrawResult;
    using CGameEngine::CopyMatchResult;
    using CGameEngine::CopyTableState;
    using CGameEngine::CopyWinResult;
    using CGameEngine::CountAbortStats;
    using CGameEngine::CountDrawStats;
    using CGameEngine::CountMatchStats;
    using CGameEngine::CountWinStats;
    using CGameEngine::DecideSekigime;
    using CGameEngine::DecideVsRecord;
    using CGameEngine::DeleteResumeFile;
    using CGameEngine::DrawRoundInfo;
    using CGameEngine::FirstFreeWindTile;
    using CGameEngine::FreeVoices;
    using CGameEngine::GetBgmTrack;
    using CGameEngine::GetCurActionKind;
    using CGameEngine::GetCurActionValue;
    using CGameEngine::GetDebugResumePath;
    using CGameEngine::GetDiceSum;
    using CGameEngine::GetDrawnTilePlace;
    using CGameEngine::GetLastPauseLength;
    using CGameEngine::GetLoadError;
    using CGameEngine::GetParamSet;
    using CGameEngine::GetRank;
    using CGameEngine::GetRecordedKind;
    using CGameEngine::GetRecordedValue;
    using CGameEngine::GetResumeCode;
    using CGameEngine::GetResumeSnapshot;
    using CGameEngine::GetRuleName2;
    using CGameEngine::GetRuleSetName;
    using CGameEngine::GetSeatMemberInfo;
    using CGameEngine::GetTopPoints;
    using CGameEngine::GetWinEvent;
    using CGameEngine::IsDisplayReady;
    using CGameEngine::IsVoiceDone;
    using CGameEngine::KeepWinTileFlags;
    using CGameEngine::LoadAssistant;
    using CGameEngine::LoadPlayers;
    using CGameEngine::LoadRuleAndYaku;
    using CGameEngine::LoadSeatVoicesFromDisc;
    using CGameEngine::NetIdToPlayer;
    using CGameEngine::PlayAnnounce;
    using CGameEngine::PlayBgm;
    using CGameEngine::PlayVoice;
    using CGameEngine::PointsClass;
    using CGameEngine::PointsRankOfPoints;
    using CGameEngine::PrepareClaims;
    using CGameEngine::PrepareTurnView;
    using CGameEngine::PublishTableState;
    using CGameEngine::RecordAction;
    using CGameEngine::RecordHandStart;
    using CGameEngine::RecordYakuman;
    using CGameEngine::RefreshSeatParams;
    using CGameEngine::RestoreTableFromResume;
    using CGameEngine::RunPause;
    using CGameEngine::SetLoadedFromResumeFile;
    using CGameEngine::SetReplay;
    using CGameEngine::SetResumeFlag;
    using CGameEngine::SetTileDesignList;
    using CGameEngine::SetupSekigime;
    using CGameEngine::SetWindowColour;
    using CGameEngine::SetWinEvent;
    using CGameEngine::ShowMenuSubPanel;
    using CGameEngine::StartSelection;
    using CGameEngine::StatsToSeats;
    using CGameEngine::StepTable;
    using CGameEngine::StopBgm;
    using CGameEngine::StopVoice;
    using CGameEngine::TakeHandOrder;
    using CGameEngine::UpdateBgm;
    using CGameEngine::VoiceKindOfEvent;

    // The table display state as the game sequence sets it.
    TableDisplayState& TableDisplay() { return m_TableDisplay; }
};
