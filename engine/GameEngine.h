#pragma once

#include "characters/PdatDoc.h"
#include "engine/EngineHost.h"
#include "engine/EngineRecords.h"
#include "engine/EngineSettingsSink.h"
#include "engine/EngineViews.h"
#include "engine/GameSequence.h"
#include "engine/PlayStepMachine.h"
#include "engine/ReplayLog.h"
#include "engine/ResultCopies.h"
#include "engine/ScoreHistory.h"
#include "engine/SeatMap.h"
#include "engine/TableCopy.h"
#include "records/RuleRecord.h"
#include "records/SysGameRecord.h"
#include "rules/YakuData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class CByteReader;
class CByteWriter;
} // namespace platform

class CGameRandom;
class CTakuGame;
class CGameSaveBody;
class CEngineView;

// Game types.
constexpr int kGameFree = 0;
constexpr int kGameResearch = 1;
constexpr int kGameLevel1 = 2;
constexpr int kGameLevel3 = 3;
constexpr int kGameNetHost = 4;
constexpr int kGameNetGuest = 5;
constexpr int kGameNone = 6;

// The match result as the match layer hands it over and the network sends it
// (132 bytes): five flags (the first: the match has no result), then per seat
// seven ints, the rank 0-3 first and the final result value last.
struct MatchResultCopy
{
    static constexpr std::size_t kSize = 132;
    std::array<int32_t, 5> flags{};
    std::array<std::array<int32_t, 7>, 4> seat{};

    bool HasNoResult() const { return flags[0] != 0; }
    int GetRank(int s) const { return seat[static_cast<std::size_t>(s & 3)][0]; }
    int GetFinalResult(int s) const { return seat[static_cast<std::size_t>(s & 3)][6]; }
    std::array<uint8_t, kSize> Pack() const;
    bool operator==(const MatchResultCopy&) const = default;
};

// The object that runs a game on the screen, frame by frame: its players and
// their characters, the maps between player slots (the participants),
// table seats and display positions (0 the bottom, the local user's view,
// then round the table), the running rule and yaku, the game's records and
// the services the screen and the play steps call. Everything it needs of the
// window, sound, dialogs and network it reaches through its host.
//
// The engine holds large records (eight character records, the game's yaku):
// create it on the heap.
class CGameEngine : public IEngineSettingsSink
{
public:
    static constexpr int kSlots = 4;

    explicit CGameEngine(const CEngineHost& host);
    ~CGameEngine();
    CGameEngine(const CGameEngine&) = delete;
    CGameEngine& operator=(const CGameEngine&) = delete;

    const CEngineHost& GetHost() const { return m_Host; }
    // Swaps the network role; only between games.
    void SetNetRole(IEngineNet& net) { m_Host.SetNet(net); }
    // The game sequence and the play-step machine that run the game frame by
    // frame.
    CGameSequence& GetSequence() { return m_Sequence; }
    const CGameSequence& GetSequence() const { return m_Sequence; }
    CPlayStepMachine& GetPlaySteps() { return m_PlaySteps; }
    const CPlayStepMachine& GetPlaySteps() const { return m_PlaySteps; }

    // ---- lifecycle
    // Creates and seeds the game's random generator and the sequence's
    // objects; false when either fails.
    bool CreateRandom();
    void Shutdown();
    bool StartNewGame(int silent) { return StartGame(silent, 0); }
    void EndGame();
    // The per-idle entry: one frame of the game. redrawn tells the document
    // to repaint the dirty rectangle, ended that the game is over; the
    // result asks to be called again at once (1) or lets the program idle.
    int RunFrame(int& redrawn, int& ended);
    // Whether the last frame moved anything on: drew, changed a step, a phase
    // or the table, or presented an event. A frame that only looked at the
    // clock or for input did not; the program may rest a little before the
    // next one.
    bool LastFrameMoved() const { return m_fFrameMoved; }
    // Counts what moves the game on without a drawing of its own (table
    // events and state changes, presented events).
    void NoteProgress() { ++m_nProgress; }

    bool IsRunning() const { return m_fRunning != 0; }
    const EngineRect& GetDirtyRect() const { return m_rcDirty; }
    void ClearDirtyRect() { m_rcDirty = EngineRect{}; }
    int GetEndChoice() const { return m_nEndChoice; }
    void SetDemo(int demo) { m_fDemo = demo; }
    int IsDemo() const { return m_fDemo; }

    // ---- player slots and positions
    // Who sits where: the slot and the seat at each display position, and
    // how each slot is played.
    CSeatMap& Seats() { return m_Seats; }
    const CSeatMap& Seats() const { return m_Seats; }
    // The slot's display name and user flag; a non-empty assistant name gives
    // the slot that assistant, an empty one takes it away.
    bool SetPlayerSlot(int slot, const std::string& name, int user, const std::string& assistantName);
    CPdatDoc& GetSlotChara(int slot) { return m_SlotChara[Slot(slot)]; }
    const CPdatDoc& GetSlotChara(int slot) const { return m_SlotChara[Slot(slot)]; }
    CPdatDoc& GetAssistantChara(int slot) { return m_Assistant[Slot(slot)]; }
    // A network chat line in the balloon of its member's position; nothing
    // for a member who holds no player slot (a spectator).
    void ShowChatText(int memberId, const std::string& text);
    void SetNoAutoSort(int slot, int on);

    // ---- game type and rule
    void SetGameType(int type, const std::string& localRule, const std::string& name,
                     const std::string& name2);
    int GetGameType() const { return m_nGameType; }
    bool IsNetworkGame() const { return m_nGameType == kGameNetHost || m_nGameType == kGameNetGuest; }
    // The dealer's seat as the table shows it; -1 before the first hand.
    int GetShownDealer() const;
    // The hand counter (round wind x 4 + hand of the wind) of the hand the
    // table shows.
    int GetShownHandCount() const;
    // How often the table has gone from one moment of the match to the next
    // since the engine was made: a hand's start (a repeated dealer's and a
    // hand played again among them), its win or draw, its end and the
    // match's result each count; the turns and calls within a hand do not.
    // What was kept of the game at one moment is out of date once this
    // moves.
    uint32_t GetTableMilestones() const { return m_nTableMilestones; }
    bool IsLocalRuleGame() const;
    int GetHanchanType();
    void SetRule(const RuleRecord& rule) { m_Rule = rule; }
    CYakuData& GetYakuData() { return *m_pYakuData; }

    // ---- table display state setters
    void SetHandOpenMode(int pos, int mode);
    void SetWallOpen(int flag);
    // Whether this table may see every hand and the wall face up: a research
    // game, four computers, a replay shown open, a spectator, the debug
    // module's open hands.
    bool SeesEveryHand() const;
    // Every hand and the wall face up, or each hand as its own player sees it
    // and the wall face down.
    void ShowHandsAndWallOpen(bool open);
    // The table as a new game starts it: no hands, melds, rivers or wall, no
    // round, winds or deposit, every hand and the wall closed.
    void ClearTableDisplay();
    void SetSpeed(int speed) { m_nSpeed = speed; }

    // ---- services
    void LoadSeatVoices(int slot);
    void SeedRandom(int seed);
    int Random();
    void PickSerifu(std::string& out, int slot, int event, int index);
    void SaveSlotChara(int slot);
    bool CanShowRuleTools() const;
    // The settings dialogs of the game menu.
    void ShowSystemSettings();
    bool IsNetworkGameRunning() const override;
    void ApplySystemGameOptions(const SysGameRecord& record) override;
    void ApplyDisplaySettings(const CDisplaySettings& display) override;
    void ShowSoundSettings();
    void ShowYakuSettings();
    void ShowRuleSettings();
    void ShowAssistantSettings(bool& handled);
    // Hands face up in research games, in a replay with the repeat window's
    // open display, or by the debug module's switch.
    void RefreshOpenHands();
    void SetRepeatOpen(int on) { m_fRepeatOpen = on; }

    // ---- display and game options
    // One option switched by the window, its menus or the settings: the
    // engine keeps the value, writes the game's switches back to the user's
    // settings and tells the screen what to show again. index picks the
    // presentation switch of EngineOption::Event.
    void SetOption(EngineOption option, int value, int index = 0);
    int GetOption(EngineOption option, int index = 0) const;
    void SetBackground(const std::string& name, int mode);
    void SetAssistantName(const std::string& name);

    // ---- game set-up
    bool IsWindTileFree(int index) const;
    int GetFirstDealerCandidate() const { return m_nFirstDealerPos; }
    void SetFirstDealerCandidate(int pos) { m_nFirstDealerPos = pos; }
    SekigimeRecord& GetSekigime() { return m_Sekigime; }
    DiceRecord& GetDice(int which) { return m_Dice[static_cast<std::size_t>(which & 1)]; }
    void SetMatchResult(const MatchResultCopy& result) { m_MatchResult = result; }
    int GetResumeFlag() const { return m_fResume; }
    bool CanPause() const { return !IsNetworkGame(); }
    // The player's pause: the banner slides in, stays until Resume, and
    // slides out; while paused, RunFrame runs the banner in place of the
    // game's frame.
    void Pause();
    void Resume();
    bool IsPaused() const { return m_fPaused != 0; }
    bool IsNetPlayer() const;
    void ChangeAssistant(int slot);
    // Network play: the slot's assistant becomes the session's player of that
    // number (0: none); true when its character was loaded.
    bool LoadSlotAssistant(int slot, int number);
    // A seat's thinking and advice again after its slot's assistant changed.
    void RefreshSeat(int slot);

    // ---- network marks on the slots
    // The member id of each slot and the local member's network switches.
    CNetSeats& NetSeats() { return m_NetSeats; }
    const CNetSeats& NetSeats() const { return m_NetSeats; }

    // ---- what is shown
    // What the game shows, read-only: the table's shown copy, the turn's and
    // the claim's options, the seats' advice, the results and the display
    // settings. The window and the network read the game through it.
    CEngineView View() const;

    // ---- the table and its display copy
    CTakuGame* GetTable() { return m_pTakuGame.get(); }
    const CTakuGame* GetTable() const { return m_pTakuGame.get(); }
    CTableCopy& GetIncomingCopy() { return *m_pIncoming; }
    CTableCopy& GetShownCopy() { return *m_pShown; }

    // ---- decisions
    // What the local user is asked for now, and whether a decision may be
    // made there: the one check of a place or option before the table
    // judges the decision itself (a discard: a tile of the hand, not one the
    // turn forbids, only the drawn tile in riichi; a wind tile still free;
    // an option that exists).
    PendingDecision Pending() const;
    bool MayDecide(const Decision& decision) const;
    // The local user's decision at the pending place; a network guest sends
    // it to the host.
    void Decide(const Decision& decision);
    // A seat's decision as it arrives, the same for a computer seat, a
    // remote player and the local user: the turn's, and a claim's of the seat.
    void TakeTurnDecision(const Decision& decision);
    void TakeClaimDecision(int seat, const Decision& decision);
    void ClearCurAction();
    bool IsCurActionDecided() const { return m_CurAction.decided[0] != 0; }
    const CurActions& GetCurActions() const { return m_CurAction; }
    void SetSelectCursor(int cursor) { m_nSelectCursor = cursor; }

    // ---- views of a turn and of a claim
    // A network guest has no table of its own: the views and results come
    // with its host's messages.
    void SetTurnView(const TurnView& view) { m_TurnView = view; }
    void SetClaimView(const ClaimView& view) { m_ClaimView = view; }
    void SetWinResult(const resultcopy::WinBytes& result) { m_WinResult = result; }
    void SetDrawResult(const std::array<uint8_t, resultcopy::kDrawSize>& result) { m_DrawResult = result; }
    void SetAbortResult(const std::array<uint8_t, resultcopy::kAbortSize>& result) { m_AbortResult = result; }
    // The yaku lists of the result, which come apart from it in chunks.
    resultcopy::YakuListBytes& GetWinYakuListRecord(int row)
    {
        return m_WinYaku[static_cast<std::size_t>(row & 3)];
    }
    resultcopy::YakuListBytes& GetDrawYakuListRecord(int seat) { return m_DrawYaku[Slot(seat)]; }
    OwnAdvice& GetOwnAdviceRecord(int seat) { return m_OwnAdvice[Slot(seat)]; }
    PairAdvice& GetPairAdviceRecord(int viewer, int relative)
    {
        return m_PairAdvice[Slot(viewer)]
                           [static_cast<std::size_t>(relative < 0 || relative > 2 ? 0 : relative)];
    }

    // ---- hand order
    void SortSeatHand(int seat, int mode);
    // One bit per option at each place of the shown hand: the option's
    // first tile, and for chi the second and third rows mark the option's
    // tiles by their place in the run.
    using HighlightMasks = std::array<std::array<int32_t, 14>, 3>;

    // ---- replay of a hand
    bool IsReplaying() const { return m_Replay.IsReplaying(); }
    // While a hand is replayed: plays it again from its deal (the same dice,
    // tiles and recorded actions), or goes straight to its end; the choice
    // is kept for the end-of-hand question. False outside a replay.
    bool ReplayRestartHand();
    bool ReplayNextHand();

    // ---- the rule and the characters at the table
    void ApplyCharaParams(int seat);

    // ---- game file body
    // Writes the engine's body of the game file at the writer's position.
    void SaveGame(platform::CByteWriter& out);
    // Reads the body and restarts the game from it: false, with nothing
    // changed, for a body that is not the engine's or is damaged; false after
    // ending the game when the restart fails. fromResumeFile tells that the
    // body is the game type's resume file, deleted once the game goes on.
    bool LoadGame(platform::CByteReader& in, bool fromResumeFile = false);
    // Whether the last LoadGame failed on the saved bytes themselves; a game
    // whose file was sound but could not start (a character missing, or the
    // user going back) leaves its file to be resumed later.
    bool IsLoadFaultInFile() const { return m_fLoadFaultInFile != 0; }
    CScoreHistory& GetScoreHistory() { return m_ScoreHistory; }
    CReplayLog& GetReplayLog() { return m_Replay; }
    int GetSeqPhase() const { return m_nSeqPhase; }
    void SetSeqPhase(SeqPhase phase) { m_nSeqPhase = phase; }

private:
    friend class CGameSequence;
    friend class CPlayStepMachine;
    friend class CEngineView;

    // What the window and the network read of the game, through View().
    const std::string& GetSlotName(int slot) const;
    std::string GetCharaName(int slot) const;
    const std::string& GetAssistantName(int slot) const;
    bool GetCharaFacePath(int slot, std::string& path) const;
    bool GetCharaFaceBafPath(int slot, std::string& path) const;
    bool GetAssistantFacePath(int slot, std::string& path) const;
    bool IsUserPlayer(int slot) const;
    int GetUserPlayer() const;
    bool HasAssistant(int slot) const;
    int IsNoAutoSort(int slot) const;
    // A slot of a resumed game whose character could not be read: the
    // default character plays there, and nothing of its record is saved.
    bool IsStandInChara(int slot) const { return m_fStandInChara[Slot(slot)] != 0; }
    const std::string& GetLocalRuleName() const { return m_strLocalRule; }
    const RuleRecord& GetRule() const { return m_Rule; }
    const CYakuData& GetYakuData() const { return *m_pYakuData; }
    // The round index as the game shows it.
    int AdjustByRule(int round) const;
    const SysGameRecord& GetSysGame() const { return m_SysGame; }
    const SekigimeRecord& GetSekigime() const { return m_Sekigime; }
    const CScoreHistory& GetScoreHistory() const { return m_ScoreHistory; }
    const CReplayLog& GetReplayLog() const { return m_Replay; }
    const TableDisplayState& GetTableDisplay() const { return m_TableDisplay; }
    int GetSpeed() const { return m_nSpeed; }
    int GetTileDesign() const { return m_nTileDesign; }
    int IsRepeatOpen() const { return m_fRepeatOpen; }
    // The window colour (red, green, blue) and its transparency in percent.
    const std::array<int, 3>& GetWindowColour() const { return m_nWindowColour; }
    int GetWindowTransparency() const { return m_nWindowTransparency; }
    const std::string& GetBackgroundName() const { return m_strBgName; }
    // 1: the background picture is drawn once, centred; 0: tiled.
    int GetBackgroundMode() const { return m_nBgMode; }
    // The face size in percent at the current screen size.
    int GetFaceScale() const
    {
        return m_nStretch[static_cast<std::size_t>(m_nScreenSize >= 0 && m_nScreenSize < 3 ? m_nScreenSize
                                                                                           : 0)];
    }
    int GetFirstAdvice() const { return m_fFirstAdvice; }
    int GetDiscardSeen(int relative) const;
    const MatchResultCopy& GetMatchResult() const { return m_MatchResult; }
    const CTableCopy& GetIncomingCopy() const { return *m_pIncoming; }
    const CTableCopy& GetShownCopy() const { return *m_pShown; }
    bool IsDiscardForbidden(int seat, int handIndex) const;
    // Whether the local user's hand has tiles at both places (a hand order
    // decision), and the move itself.
    bool MayMoveHandTile(int from, int to) const;
    void MoveHandTile(int from, int to);
    // The shown hand's order taken into the incoming copy and the table's
    // hand; the place, or -1 when it lies outside the hand.
    int TakeHandOrder(int seat, int place);
    const TurnView& GetTurnView() const { return m_TurnView; }
    const ClaimView& GetClaimView() const { return m_ClaimView; }
    const ThinkChoice& GetThinkChoice(int seat) const { return m_ThinkChoice[Slot(seat)]; }
    const SeatWaits& GetSeatWaits(int seat) const { return m_Waits[Slot(seat)]; }
    // The classes 0-4 of a seat's reading of each tile kind towards the
    // previous, the opposite and the next seat.
    const std::array<std::array<uint8_t, 3>, 34>& GetReadingClasses(int seat) const
    {
        return m_Reading[Slot(seat)];
    }
    const OwnAdvice& GetOwnAdvice(int seat) const { return m_OwnAdvice[Slot(seat)]; }
    const PairAdvice& GetPairAdvice(int viewer, int relative) const;
    void GetKanHighlight(int seat, HighlightMasks& masks) const;
    void GetChiHighlight(int seat, HighlightMasks& masks) const;
    void GetPonHighlight(int seat, HighlightMasks& masks) const;
    const resultcopy::WinBytes& GetWinResult() const { return m_WinResult; }
    const resultcopy::YakuListBytes& GetWinYakuList(int row) const
    {
        return m_WinYaku[static_cast<std::size_t>(row & 3)];
    }
    const std::array<uint8_t, resultcopy::kDrawSize>& GetDrawResult() const { return m_DrawResult; }
    const resultcopy::YakuListBytes& GetDrawYakuList(int seat) const { return m_DrawYaku[Slot(seat)]; }
    const std::array<uint8_t, resultcopy::kAbortSize>& GetAbortResult() const { return m_AbortResult; }
    // The shown points of each seat.
    std::array<int32_t, 4> GetShownPoints() const;
    // The engine's tests drive the steps below one at a time through a class
    // of their own derived from the engine (tests/engine/EngineUnderTest.h).
    friend class CEngineUnderTest;

    // The steps of a game that only the game sequence and the play steps take.
    bool IsDisplayReady() const { return m_fDisplayReady != 0; }
    int GetParamSet(int slot) const;
    void PlayAnnounce(int n);
    int PlayVoice(int seat, int event, int variant);
    void StopVoice(int seat, int event, int variant);
    bool IsVoiceDone(int seat, int event, int variant);
    void LoadSeatVoicesFromDisc(const std::string& folder, int slot);
    void FreeVoices();
    bool PlayBgm(int track);
    bool UpdateBgm();
    int GetBgmTrack();
    void StopBgm();
    // The round information of the action bar and the round strip beside
    // the menu button.
    void DrawRoundInfo();
    void ShowMenuSubPanel(bool show);
    int GetRank(int seat) const { return m_nRank[static_cast<std::size_t>(seat & 3)]; }
    // Removes the game type's resume file once a game resumed from it has
    // gone on; a game loaded from any other file leaves it alone.
    void DeleteResumeFile();
    // One step of the table: the table event (0 nothing to present), its
    // parameter and the layer flags of what changed.
    int StepTable(int& param, uint32_t& flags);
    const CTakuEventWin& GetWinEvent() const { return *m_pWinEvent; }
    int NetIdToPlayer(int id) const;
    const std::string& GetRuleSetName() const { return m_strRuleName; }
    const std::string& GetRuleName2() const { return m_strRuleName2; }
    void RecordYakuman();
    // The voice kind of a speech event, -1 for none.
    static int VoiceKindOfEvent(int event);
    int ChooseTileDesign();
    // The points rank: 2 below 10,000 points, 0 from 10,000 to 39,999, 1
    // from 40,000.
    static int PointsRankOfPoints(int points);
    // 0 below 8,000, 1 from 8,000 to 15,999, 2 from 16,000.
    static int PointsClass(int value);
    void SetTileDesignList(int multiple, const std::vector<int32_t>& list, int random);
    void SetWindowColour(int r, int g, int b, int t, int force);
    bool LoadRuleAndYaku(bool keepRule);
    bool LoadPlayers();
    bool LoadAssistant(int slot);
    void SetupSekigime();
    int FirstFreeWindTile() const;
    void AssignSeats();
    int GetDiceSum(int which) const;
    // Ranks of the seats from their points (0 best; tied seats share the
    // better rank) and the top seat's points.
    void ComputeRanks(const std::array<int32_t, 4>& points);
    int GetTopPoints() const { return m_nTopPoints; }
    // Statistics of the characters after a hand and after the match.
    void CountMatchStats();
    // Where the debug setting "RESUME_FILE" asks the game to be saved when a
    // deal is complete: a path inside the data folders, or empty.
    std::string GetDebugResumePath();
    void SetResumeFlag(int on) { m_fResume = on; }
    // Whether the game was loaded from its resume file, which it then owns.
    void SetLoadedFromResumeFile(bool on) { m_fFromResumeFile = on ? 1 : 0; }
    int RunPause(int& panelsDirty);
    uint64_t ProgressMark() const;
    // How long the last pause lasted (ms): running waits move on by it.
    uint32_t GetLastPauseLength() const { return m_nLastPauseMs; }
    void GetSeatMemberInfo(int slot, std::string& assistantName, int& number) const;
    void CopyTableState(uint32_t flags);
    void PublishTableState(uint32_t flags);
    // A game resumed in a hand: the table restored from the snapshot, the
    // seats' statistics and parameters as the hand started (the ranks by the
    // points of the score history's last entry), the hand's kept records and
    // the whole display copy. False when the table refuses the snapshot.
    bool RestoreTableFromResume();
    int GetCurActionKind() const { return m_CurAction.kind[0]; }
    int GetCurActionValue() const { return m_CurAction.value[0]; }
    // The seating's and the vs-record question's answers once taken; a
    // network guest sends them to the host.
    void DecideSekigime(int tile);
    void DecideVsRecord(int answer);
    // Hands the decided claims to the table: true once the claim round is
    // over, false while seats with options are still undecided.
    bool ApplyClaimDecisions();
    void StartSelection(int seat, int inputKind);
    void PrepareTurnView(int offered);
    void PrepareClaims(uint32_t optionBytes);
    int GetDrawnTilePlace(int seat) const;
    void SetReplay(bool on);
    void RecordHandStart();
    void RecordAction(int seat, int kind, int value);
    bool CheckAction(int seat, int kind, int value);
    int GetRecordedKind() const;
    int GetRecordedValue(int seat) const;
    void CopyWinResult();
    void CopyDrawResult();
    void CopyAbortResult();
    void CopyMatchResult();
    void KeepWinTileFlags();
    // The win of the hand when it comes from elsewhere than this engine's
    // table (a host's message).
    void SetWinEvent(const CTakuEventWin& event) { *m_pWinEvent = event; }
    void ApplyRuleToTable();
    void RefreshSeatParams();
    void StatsToSeats();
    void CountWinStats();
    void CountDrawStats();
    void CountAbortStats();
    const std::string& GetLoadError() const { return m_strLoadError; }
    int GetResumeCode() const { return m_nResumeCode; }
    // The table snapshot of a game resumed at section 20; empty otherwise.
    const std::vector<uint8_t>& GetResumeSnapshot() const { return m_ResumeSnapshot; }

    // What the game sequence and the play steps use of the engine.
    // Takes the application's settings and starts the game sequence; false
    // (and no game runs) when the sequence cannot start.
    bool StartGame(int silent, int resume);
    int IsSilent() const { return m_fSilent; }
    void ClearMarkers();
    void SetMarker(int index, int state);
    void SetWallMark(int value);
    // The dora indicators closed and no winner's wall laid open: what a new
    // hand's wall shows until its indicators are turned. The marks of the
    // last hand would otherwise turn the new wall's indicator stacks face up.
    void ClearWallMarks();
    const TableDisplayState& GetTableDisplayStart() const { return m_TableDisplayStart; }
    void PlaySoundEffect(int effect, int seat);
    void StopSoundEffect(int effect);
    // 2 below 10,000 points, 0 from 10,000 to 39,999, 1 from 40,000.
    int PointsRank(int seat) const;
    bool GetNetCharacter(int slot, int memberId);
    void ResetDice(int which);
    void FillDiceRandom(int which);
    const DiceRecord& GetKeptDice(int which) const { return m_DiceKept[static_cast<std::size_t>(which & 1)]; }
    void KeepDiceRecords();
    void RestoreDiceRecords();
    void SetFirstAdvice(int on) { m_fFirstAdvice = on; }
    void SetDiscardSeen(int relative, int on);
    void SaveCharacters();
    bool StatsAreCounted() const;
    bool SaveDebugResume();
    // The resume file name of the game type; empty for types without one.
    std::string GetResumeFileName() const;
    void ChangeSlotCharacter(int slot);
    void SetNetGuestSettings(int on) { m_fNetGuestSettings = on; }
    // A hand's (or a game's) start: no hands, rivers or wall in the copies,
    // the wall's marks cleared.
    void ResetTableState();
    // The event whose presentation must come before anything of a new hand
    // is drawn; 56 for none.
    int GetDeferralEvent() const { return m_nDeferralEvent; }
    void SetDeferralEvent(int event) { m_nDeferralEvent = event; }
    void ClearClaimOptions(int seat);
    bool AreClaimsOver();
    bool IsClaimFromRiver() const { return m_ClaimView.fromRiver != 0; }
    void FetchTurnChoice(int seat);
    bool FetchClaimChoice(int seat);
    int FetchWaits(int seat);
    bool IsSeatWaiting(int seat) const;
    void FetchReading(int seat);
    void CopyMarkedTiles(int seat);
    bool IsMarkedTile(int kind) const;
    bool MayDiscard(int seat, int place) const;
    void RefreshOwnAdvice(int seat);
    void RefreshPairAdvice(int other, int viewer);
    void RefreshAdviceNote(int seat);
    const AdviceNote& GetAdviceNote(int seat) const { return m_AdviceNote[Slot(seat)]; }
    void WriteHandOrder(int seat);
    bool CheckHandStart();
    void NextRecordedAction();
    int GetWinTileFlag(int seat) const { return m_nWinTileFlag[Slot(seat)]; }
    bool IsAutoPlay();
    void StatsToSeat(int seat);
    void StatsToCharacters();
    // The stacked-deal offer of the beginner parlour.
    void AskStackedDeal();

    static std::size_t Slot(int slot) { return static_cast<std::size_t>(slot & 3); }
    static bool IsSlot(int v) { return v >= 0 && v < kSlots; }
    bool FaceFileOf(const CPdatDoc& chara, const char* ext, std::string& path) const;
    void TakeDisplaySettings();
    void OptionChanged(EngineDisplayOption option);
    bool SetSysGameOption(int index, int flag);
    void SetScreenSize(int size);
    void SetStretch(int a, int b, int c, int force);
    void FillSaveBody(CGameSaveBody& body);
    // A copy of the table's snapshot as the table last wrote it; empty
    // without a table.
    std::vector<uint8_t> CopyTableSnapshot() const;
    bool IsTableSnapshotValid(const std::vector<uint8_t>& snapshot) const;
    void ApplySaveBody(CGameSaveBody& body);
    bool OpenSlotChara(int slot);
    // After a replayed hand was restarted or ended: the sequence waits for
    // the table's next event with no play step, and keeps the choice.
    void LeaveReplayedHand(int choice);
    // A network game's players: the session's seating taken into the slots.
    bool SeatNetPlayers();
    // Host: the answers of remote players to their open claims, taken as decisions.
    void TakeRemoteClaimReplies();

    // The game sequence's part of the lifecycle.
    void InitSequence();
    bool EnsureTable();
    bool CreateSequence();
    void DestroySequence();
    void ShutdownSequence();
    bool StartSequence(int resume);
    void EndSequence();
    int Step(int& panelsDirty, uint32_t& layerFlags, int& ended);

    void FillMatchParts(MatchDisplayParts& parts) const;
    // The bridge's own work on a table event; the layers it changed.
    uint32_t AfterTableEvent(int event, int param);
    void CountCommonHandStats(bool win);

    CEngineHost m_Host;

    // Resume data.
    int m_nResumeCode = 0;
    std::vector<uint8_t> m_ResumeSnapshot;

    // Player slots.
    std::array<std::string, kSlots> m_strSlotName;
    std::array<int, kSlots> m_fSlotUser{};
    std::array<CPdatDoc, kSlots> m_SlotChara;
    std::array<int, kSlots> m_fNoAutoSort{};
    std::array<int, kSlots> m_fHasAssistant{};
    std::array<std::string, kSlots> m_strAssistantName;
    std::array<CPdatDoc, kSlots> m_Assistant;

    // Seat maps and game settings.
    CSeatMap m_Seats;
    std::array<int, kSlots> m_nParamSet{};
    SysGameRecord m_SysGame;
    std::string m_strLocalRule;
    std::string m_strRuleName;
    std::string m_strRuleName2;
    RuleRecord m_Rule;
    // The yaku table's open-riichi, dora, ura-dora, kan-dora and kan-ura-dora
    // switches at the game's start.
    std::array<int, 5> m_nYakuSwitches{};
    int m_nAssistMode = 0;
    int m_fMenuSubPanel = 0;
    int m_nSpeed = 2;
    int m_fSilent = 0;
    int m_fDemo = 0;
    int m_fRunning = 0;
    int m_fDisplayReady = 0;
    int m_fRoundStatus = 0;
    std::string m_strDiscVoiceDir;
    SekigimeRecord m_Sekigime;

    // Display settings taken at the game's start.
    EngineRect m_rcDirty;
    std::string m_strBgName;
    int m_nBgMode = 0;
    int m_nScreenSize = 0;
    int m_nFaceSize = 0;
    std::array<int, 3> m_nStretch{100, 75, 60};
    int m_fMultiDesign = 0;
    std::vector<int32_t> m_TileDesigns;
    int m_fRandomDesign = 0;
    int m_nTileDesign = 0;
    std::array<int, 3> m_nWindowColour{};
    int m_nWindowTransparency = 0;

    // Sequence state.
    int m_nFirstDealerPos = 0;
    int m_nGameType = kGameNone;
    int m_nSeqPhase = 0;
    int m_fResume = 0;
    int m_fFromResumeFile = 0;
    int m_nEndChoice = 3;
    int m_fRepeatOpen = 0;
    int m_fKeepTileDesign = 0;
    int m_fPaused = 0;
    int m_fSlideIn = 0;
    int m_fSlideOut = 0;
    uint32_t m_nPauseStart = 0;
    uint32_t m_nLastPauseMs = 0;
    int m_nPauseBgm = -1;
    int m_nPauseX = 0;

    // Set-up: ranks and the hand's kept records.
    std::array<int, 4> m_nRank{0, 1, 2, 3};
    int m_nTopPoints = 0;
    std::array<DiceRecord, 2> m_Dice{};
    std::array<DiceRecord, 2> m_DiceKept{};
    int m_fFirstAdvice = 0;
    int m_fFirstAdviceKept = 0;
    std::array<int, 3> m_fDiscardSeen{};
    std::array<int, 3> m_fDiscardSeenKept{};
    MatchResultCopy m_MatchResult;

    CNetSeats m_NetSeats;
    // Slots of a resumed game whose character could not be read: the default
    // character plays there, and nothing of its record is saved.
    std::array<int, kSlots> m_fStandInChara{};
    std::array<int, kSlots> m_nAssistantNumber{};
    int m_fNetGuestSettings = 0;

    TableDisplayState m_TableDisplay;
    TableDisplayState m_TableDisplayStart;
    CScoreHistory m_ScoreHistory;
    CReplayLog m_Replay;
    std::unique_ptr<CGameRandom> m_pRandom;

    // The table and its bridge.
    std::unique_ptr<CTakuGame> m_pTakuGame;
    std::unique_ptr<CTableCopy> m_pIncoming;
    std::unique_ptr<CTableCopy> m_pShown;
    int m_nDeferralEvent = 56;
    int m_fTableDataOwed = 0;
    int m_nHeldEvent = 0;
    bool m_fFrameMoved = true;
    uint32_t m_nProgress = 0;
    uint32_t m_nTableMilestones = 0;
    std::array<int, 3> m_TableMoment{};
    int m_nHeldParam = 0;
    uint32_t m_nHeldFlags = 0;
    CurActions m_CurAction;
    int m_nSelectMode = kSelectNone;
    int m_nSelectPos = kNoPosition;
    int m_nSelectCursor = 0;
    int m_fSelectFlag = 0;
    TurnView m_TurnView;
    ClaimView m_ClaimView;
    std::array<ThinkChoice, 4> m_ThinkChoice{};
    std::array<SeatWaits, 4> m_Waits{};
    std::array<std::array<std::array<uint8_t, 3>, 34>, 4> m_Reading{};
    std::array<OwnAdvice, 4> m_OwnAdvice{};
    std::array<std::array<PairAdvice, 3>, 4> m_PairAdvice{};
    std::array<AdviceNote, 4> m_AdviceNote{};
    std::unique_ptr<CTakuEventWin> m_pWinEvent;
    resultcopy::WinBytes m_WinResult{};
    std::array<resultcopy::YakuListBytes, 4> m_WinYaku{};
    std::array<uint8_t, resultcopy::kDrawSize> m_DrawResult{};
    std::array<resultcopy::YakuListBytes, 4> m_DrawYaku{};
    std::array<uint8_t, resultcopy::kAbortSize> m_AbortResult{};
    std::array<int, 4> m_nWinTileFlag{};
    std::unique_ptr<CYakuData> m_pYakuData;
    CGameSequence m_Sequence{*this};
    CPlayStepMachine m_PlaySteps{*this};
    std::string m_strLoadError;
    int m_fLoadFaultInFile = 0;
};

// A read-only window on what a game shows (see CGameEngine::View): the
// screen draws from it and the network sends from it; neither can change the
// game through it.
class CEngineView
{
public:
    using HighlightMasks = CGameEngine::HighlightMasks;

    explicit CEngineView(const CGameEngine& engine) : m_E(engine) {}

    // The players: their names, characters' faces and assistants.
    const std::string& GetSlotName(int slot) const { return m_E.GetSlotName(slot); }
    std::string GetCharaName(int slot) const { return m_E.GetCharaName(slot); }
    const std::string& GetAssistantName(int slot) const { return m_E.GetAssistantName(slot); }
    bool GetCharaFacePath(int slot, std::string& path) const { return m_E.GetCharaFacePath(slot, path); }
    bool GetCharaFaceBafPath(int slot, std::string& path) const
    {
        return m_E.GetCharaFaceBafPath(slot, path);
    }
    bool GetAssistantFacePath(int slot, std::string& path) const
    {
        return m_E.GetAssistantFacePath(slot, path);
    }
    bool IsUserPlayer(int slot) const { return m_E.IsUserPlayer(slot); }
    int GetUserPlayer() const { return m_E.GetUserPlayer(); }
    bool HasAssistant(int slot) const { return m_E.HasAssistant(slot); }
    int IsNoAutoSort(int slot) const { return m_E.IsNoAutoSort(slot); }
    // A resumed game's slot whose character could not be read.
    bool IsStandInChara(int slot) const { return m_E.IsStandInChara(slot); }

    // The game's rule, yaku and switches.
    const RuleRecord& GetRule() const { return m_E.GetRule(); }
    const std::string& GetLocalRuleName() const { return m_E.GetLocalRuleName(); }
    const CYakuData& GetYakuData() const { return m_E.GetYakuData(); }
    const SysGameRecord& GetSysGame() const { return m_E.GetSysGame(); }
    // The round index as the game shows it.
    int AdjustByRule(int round) const { return m_E.AdjustByRule(round); }

    // The game's records: the seating, the score history, the hand's replay.
    const SekigimeRecord& GetSekigime() const { return m_E.GetSekigime(); }
    const CScoreHistory& GetScoreHistory() const { return m_E.GetScoreHistory(); }
    const CReplayLog& GetReplayLog() const { return m_E.GetReplayLog(); }

    // The table as the screen shows it, and as it last came from the table
    // (what a host sends on).
    const CTableCopy& GetShownCopy() const { return m_E.GetShownCopy(); }
    const CTableCopy& GetIncomingCopy() const { return m_E.GetIncomingCopy(); }
    const TableDisplayState& GetTableDisplay() const { return m_E.GetTableDisplay(); }
    // The shown points of each seat.
    std::array<int32_t, 4> GetShownPoints() const { return m_E.GetShownPoints(); }

    // The turn's and the claim's options and how they are shown in the hand.
    const TurnView& GetTurnView() const { return m_E.GetTurnView(); }
    const ClaimView& GetClaimView() const { return m_E.GetClaimView(); }
    bool IsDiscardForbidden(int seat, int handIndex) const { return m_E.IsDiscardForbidden(seat, handIndex); }
    void GetKanHighlight(int seat, HighlightMasks& masks) const { m_E.GetKanHighlight(seat, masks); }
    void GetChiHighlight(int seat, HighlightMasks& masks) const { m_E.GetChiHighlight(seat, masks); }
    void GetPonHighlight(int seat, HighlightMasks& masks) const { m_E.GetPonHighlight(seat, masks); }

    // The seats' thinking and advice.
    const ThinkChoice& GetThinkChoice(int seat) const { return m_E.GetThinkChoice(seat); }
    const SeatWaits& GetSeatWaits(int seat) const { return m_E.GetSeatWaits(seat); }
    // The classes 0-4 of a seat's reading of each tile kind towards the
    // previous, the opposite and the next seat.
    const std::array<std::array<uint8_t, 3>, 34>& GetReadingClasses(int seat) const
    {
        return m_E.GetReadingClasses(seat);
    }
    const OwnAdvice& GetOwnAdvice(int seat) const { return m_E.GetOwnAdvice(seat); }
    const PairAdvice& GetPairAdvice(int viewer, int relative) const
    {
        return m_E.GetPairAdvice(viewer, relative);
    }
    int GetFirstAdvice() const { return m_E.GetFirstAdvice(); }
    int GetDiscardSeen(int relative) const { return m_E.GetDiscardSeen(relative); }

    // The results of the hand and of the match.
    const resultcopy::WinBytes& GetWinResult() const { return m_E.GetWinResult(); }
    const resultcopy::YakuListBytes& GetWinYakuList(int row) const { return m_E.GetWinYakuList(row); }
    const std::array<uint8_t, resultcopy::kDrawSize>& GetDrawResult() const { return m_E.GetDrawResult(); }
    const resultcopy::YakuListBytes& GetDrawYakuList(int seat) const { return m_E.GetDrawYakuList(seat); }
    const std::array<uint8_t, resultcopy::kAbortSize>& GetAbortResult() const { return m_E.GetAbortResult(); }
    const MatchResultCopy& GetMatchResult() const { return m_E.GetMatchResult(); }
    // The win of the hand, from this engine's table or from the host.
    const CTakuEventWin& GetWinEvent() const { return m_E.GetWinEvent(); }

    // The display settings of the game.
    int GetSpeed() const { return m_E.GetSpeed(); }
    int GetTileDesign() const { return m_E.GetTileDesign(); }
    int IsRepeatOpen() const { return m_E.IsRepeatOpen(); }
    // The window colour (red, green, blue) and its transparency in percent.
    const std::array<int, 3>& GetWindowColour() const { return m_E.GetWindowColour(); }
    int GetWindowTransparency() const { return m_E.GetWindowTransparency(); }
    const std::string& GetBackgroundName() const { return m_E.GetBackgroundName(); }
    // 1: the background picture is drawn once, centred; 0: tiled.
    int GetBackgroundMode() const { return m_E.GetBackgroundMode(); }
    // The face size in percent at the current screen size.
    int GetFaceScale() const { return m_E.GetFaceScale(); }

private:
    const CGameEngine& m_E;
};

inline CEngineView CGameEngine::View() const { return CEngineView(*this); }
