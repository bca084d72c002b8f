#pragma once

#include "engine/EngineRecords.h"

#include <array>
#include <cstdint>
#include <functional>

class CGameEngine;
class CTakuGame;
class CEngineHost;

// Sequence events: what a phase of the game sequence asks the frame step to
// present. kSeqNothing presents nothing.
constexpr int kSeqGameBegins = 0;
constexpr int kSeqFaceData = 1;
constexpr int kSeqGreeting = 2;
constexpr int kSeqSekigimeBegins = 3;
constexpr int kSeqSekigimeSelect = 4;
constexpr int kSeqSekigimeTurn = 5;
constexpr int kSeqSekigimeTaken = 6;
constexpr int kSeqSekigimeDone = 7;
constexpr int kSeqChichaPrepared = 8;
constexpr int kSeqChichaRoll1 = 9;
constexpr int kSeqChichaRoll2 = 10;
constexpr int kSeqChichaChosen = 11;
constexpr int kSeqHandBegins = 12;
constexpr int kSeqWaremeRoll1 = 13;
constexpr int kSeqWaremeRoll2 = 14;
constexpr int kSeqWaremeSet = 15;
constexpr int kSeqDealBegins = 16;
constexpr int kSeqDealStep = 17;
constexpr int kSeqDealDone = 18;
constexpr int kSeqSorted = 19;
constexpr int kSeqFirstDora = 20;
constexpr int kSeqFirstAdvice = 21;
constexpr int kSeqDrawEdited = 22;
constexpr int kSeqDraw = 23;
constexpr int kSeqTurn = 24;
constexpr int kSeqTurnNote = 25;
constexpr int kSeqDiscard = 26;
constexpr int kSeqDiscardSeen = 27;
constexpr int kSeqAfterDiscard = 28;
constexpr int kSeqUserDiscardNext = 29;
constexpr int kSeqReachDeclared = 30;
constexpr int kSeqReachAccepted = 31;
constexpr int kSeqKanDeclared = 32;
constexpr int kSeqAfterHandKan = 33;
constexpr int kSeqKanDora = 34;
constexpr int kSeqKanReplacement = 35;
constexpr int kSeqUserMayClaim = 36;
constexpr int kSeqCallNote = 37;
constexpr int kSeqCallComing = 38;
constexpr int kSeqCallMade = 39;
constexpr int kSeqAfterCall = 40;
constexpr int kSeqOpenKanReplacement = 41;
constexpr int kSeqRonWinners = 42;
constexpr int kSeqWin = 43;
constexpr int kSeqExhaustiveDraw = 44;
constexpr int kSeqAbortiveDraw = 45;
constexpr int kSeqPaymentBegins = 46;
constexpr int kSeqPayment = 47;
constexpr int kSeqPaymentEnds = 48;
constexpr int kSeqHandEnded = 49;
constexpr int kSeqRepeatChoice = 50;
constexpr int kSeqNextHand = 51;
constexpr int kSeqMatchEnded = 52;
constexpr int kSeqVsRecord = 53;
constexpr int kSeqGameEnds = 54;
constexpr int kSeqNothing = 55;
// The deferral event when no redrawing is deferred.
constexpr int kSeqNoDeferral = 56;

// Phases of the game sequence, in the order a game walks them. The value
// chooses the section a saved game holds, so the numbers stay as they are.
enum SeqPhase : int
{
    kPhaseNone = 0,
    // A network guest runs no phases: its events come from the host.
    kPhaseGuest = 1,
    // Set-up: the rule and yaku files, the yaku table to the guests, the
    // guests' replies to the game's start and to the match's start.
    kPhaseStart = 2,
    kPhaseSendYaku = 3,
    kPhaseInitReplies = 4,
    kPhaseMatchStart = 5,
    // The seat drawing: each picker takes a wind tile, which turns over.
    kPhaseSekigime = 6,
    kPhaseSekigimePicker = 7,
    kPhaseSekigimeUserPick = 8,
    kPhaseSekigimeRemotePick = 9,
    kPhaseSekigimeTurn = 10,
    kPhaseSekigimeTurned = 11,
    kPhaseSekigimeTaken = 12,
    kPhaseSekigimeNextPicker = 13,
    kPhaseSekigimeDone = 14,
    kPhaseSekigimeFinish = 15,
    // The first dealer: two rolls, then the match starts on the table.
    kPhaseChichaRoll1 = 16,
    kPhaseChichaRoll2 = 17,
    kPhaseChichaChosen = 18,
    kPhaseChichaDone = 19,
    // One table step; its event says what comes next.
    kPhaseMainLoop = 20,
    // The start of a hand: statistics to the seats, the wall-break rolls,
    // the debug editors before the deal, the first advice to the guests.
    kPhaseHandStats = 21,
    kPhaseWaremeRoll1 = 22,
    kPhaseWaremeRoll2 = 23,
    kPhaseWaremeSet = 24,
    kPhaseBeforeDeal = 25,
    kPhaseAdvicePos1 = 26,
    kPhaseAdvicePos2 = 27,
    kPhaseAdvicePos3 = 28,
    kPhaseAfterDraw = 29,
    // A turn: the decision of the turn seat (a remote one asked and waited
    // for) goes to the table; then the discard's after-work.
    kPhaseTurn = 30,
    kPhaseTurnAskRemote = 31,
    kPhaseTurnRemoteReply = 32,
    kPhaseTurnToTable = 33,
    kPhaseDiscardAdvice = 34,
    kPhaseDiscardChecks = 35,
    kPhaseDiscardDone = 36,
    // (37 is not used.)
    // Claims on a discard: computer seats, the remote seats asked one by
    // one, the replies, then the call.
    kPhaseClaims = 38,
    kPhaseClaimAdvice = 39,
    kPhaseClaimAsk = 40,
    kPhaseClaimReplies = 41,
    kPhaseCallComing = 42,
    kPhaseCallMade = 43,
    // The hand's result: a win, an exhaustive or an abortive draw, each with
    // the guests' yaku exchange, its presentation and the statistics.
    kPhaseWin = 44,
    kPhaseWinYaku = 45,
    kPhaseWinShow = 46,
    kPhaseWinStats = 47,
    kPhaseExhaustiveDraw = 48,
    kPhaseExhaustiveDrawYaku = 49,
    kPhaseExhaustiveDrawShow = 50,
    kPhaseExhaustiveDrawStats = 51,
    kPhaseAbortiveDraw = 52,
    kPhaseAbortiveDrawStats = 53,
    // The end of a hand and the user's choice to play it again.
    kPhaseHandEnd = 54,
    kPhaseRepeatQuestion = 55,
    kPhaseRepeatChoice = 56,
    kPhaseNextHand = 57,
    // The end of the match: its result, the vs-human record question put to
    // each member in turn, the characters' statistics.
    kPhaseMatchResult = 58,
    kPhaseVsRecordBegin = 59,
    kPhaseVsRecordAsk = 60,
    kPhaseVsRecordReply = 61,
    kPhaseVsRecordAnswer = 62,
    kPhaseMatchStats = 63,
    // Waiting for every guest's reply, then on to the kept phase.
    kPhaseReplies = 64,
};

// The user's choice about a replayed hand: play it again, or go on.
constexpr int kReplayChoiceRestart = 1;
constexpr int kReplayChoiceNext = 2;

// Messages of the network game protocol that the host's sequence sends.
namespace nmsg
{
constexpr int kRule = 3;
constexpr int kInit = 26;
constexpr int kHanchanStart = 28;
constexpr int kSekigime = 29;
constexpr int kSekigimeSelect = 30;
constexpr int kSekigimeMekuru1 = 31;
constexpr int kSekigimeMekuru2 = 32;
constexpr int kSekigimeMekureta = 33;
constexpr int kSekigimeFinish = 34;
constexpr int kSekigimeFinish2 = 35;
constexpr int kChichagime = 36;
constexpr int kChichagime2 = 37;
constexpr int kChichagimeFinish = 38;
constexpr int kKyokuStart = 39;
constexpr int kHaipaikime = 40;
constexpr int kHaipaikime2 = 41;
constexpr int kHaipaikimeFinish = 42;
constexpr int kPrevHaipai = 43;
constexpr int kAfterHaipai = 44;
constexpr int kOpenDora = 45;
constexpr int kUpdateAdvice = 46;
constexpr int kSelCurAct = 47;
constexpr int kSelNakiAct = 48;
constexpr int kSelNakiCancel = 49;
constexpr int kCurActDecided = 50;
constexpr int kNakiActDecided = 51;
constexpr int kCallAction = 52;
constexpr int kOpenKanDora = 53;
constexpr int kHaipaiProc = 54;
constexpr int kAfterSortPai = 55;
constexpr int kAfterTsumo = 56;
constexpr int kAfterSute = 57;
constexpr int kAfterSute2 = 58;
constexpr int kAfterSuteSortUdAssist = 59;
constexpr int kAfterReachCall = 60;
constexpr int kAfterMenKan = 61;
constexpr int kAfterMenKanRinshan = 62;
constexpr int kAfterNaki = 63;
constexpr int kAfterNakiKanRinshan = 64;
constexpr int kAgari = 65;
constexpr int kHoanpai = 66;
constexpr int kPinchui = 67;
constexpr int kResultYakuInit = 68;
constexpr int kKyokuEnd = 70;
constexpr int kKyokuEnd2 = 72;
constexpr int kHanchanResult = 73;
constexpr int kHanchanEnd = 74;
constexpr int kAdviceDirection = 76;
constexpr int kAdviceDirection1st = 77;
constexpr int kTenbouBegin = 78;
constexpr int kTenbouEnd = 79;
constexpr int kCheckSavePersonalResult = 83;
} // namespace nmsg

// The conductor of a game: from the set-up (rule, players, seat drawing,
// first dealer) through every hand to the final result. Each frame the
// engine's frame step either runs the current play step or advances the
// sequence by one phase; a phase that needs the table steps it once through
// the table bridge, and each table event becomes a sequence event that the
// frame step presents (a play step, sounds, panels, redrawn layers).
//
// Decisions reach the table here and nowhere else: the local user's through
// the engine's decided actions, a computer seat's as the turn action kind 11
// (the table asks the seat's thinking), a remote player's from its network
// reply. A network host also sends each event to its guests and waits for
// their replies; every such wait runs out after the decision limits, so a
// silent guest cannot stop the game.
class CGameSequence
{
public:
    explicit CGameSequence(CGameEngine& engine);
    CGameSequence(const CGameSequence&) = delete;
    CGameSequence& operator=(const CGameSequence&) = delete;

    // The sequence's own state at a game's start.
    void Start();

    // The frame step: network unit, panels, pause, faces, then either the
    // running play step or one phase of the sequence and its presentation.
    int Step(int& panelsDirty, uint32_t& layerFlags, int& ended);
    // One phase: the sequence event (0-55) and its parameter.
    int RunSequence(int& param, uint32_t& layerFlags);
    // A network guest's phase: the event of the next received message.
    int PollNet(int& param, uint32_t& layerFlags);
    // What the frame step presents for an event.
    void PresentEvent(int event, int param, int& panelsDirty, uint32_t& layerFlags);

    // ---- state read by the play steps, the screen and the tests
    int GetResultKind() const { return m_nResultKind; }
    int GetWaremeSide() const { return m_nWaremeSide; }
    int GetWaremeCount() const { return m_nWaremeCount; }
    // The wall-break total before a move to the previous side.
    int GetWaremeTotal() const { return m_nWaremeTotal; }
    // A guest's wall break as the master broke it: the side as this table's
    // position, the stacks from that side's end and the total. False (nothing
    // changed) for values no roll gives.
    bool SetWallBreakShown(int side, int count, int total);
    bool GetFuritenNote() const { return m_fFuritenNote != 0; }
    int GetRepeatChoice() const { return m_nRepeatChoice; }
    void SetRepeatChoice(int choice) { m_nRepeatChoice = choice; }
    bool IsTableDataHeld() const { return m_fHoldTableData != 0; }
    int GetKeptNetCode() const { return m_nKeptNetCode; }
    // The player slot whose network reply the sequence waits for (-1 none).
    int GetWaitSlot() const { return m_nWaitSlot; }
    // The seat whose claim the round asks of its remote player next (4 once
    // every seat was asked).
    int GetClaimIndex() const { return m_nClaimIndex; }
    // The claim round asks its remote players again from the first seat, each
    // with the whole time to answer (a seat it had asked changed hands).
    void AskClaimsAgain();
    void StampDemoBlink();
    // How often a computer seat's turn action was refused and the seat had
    // to discard in its place.
    int GetComputerFallbacks() const { return m_nComputerFallbacks; }

    // Observers for the simulator and the tests: each table event the main
    // loop receives (before the sequence works on it), and each sequence
    // event presented.
    using EventObserver = std::function<void(int event, int param)>;
    void SetTableEventObserver(EventObserver observer) { m_TableObserver = std::move(observer); }
    void SetSequenceEventObserver(EventObserver observer) { m_SequenceObserver = std::move(observer); }

private:
    const CEngineHost& Host() const;
    CTakuGame& Table();
    // A decision or a draw goes into the replay log, or is checked against it
    // while replaying.
    void LogAction(int seat, int kind, int value);
    bool IsHost() const;
    bool IsGuest() const;
    bool IsNet() const;
    // A message to every guest (slot -1) or to one player slot; nothing
    // outside a network host.
    bool Send(int code, int slot = -1, int param = 0);
    // Marks a reply pending from every guest and continues at phase next
    // once they all arrived (at once without a network).
    void ReplyWait(SeqPhase next);
    void StampReplyWait();
    // A remote player's decision runs out after the user's limit for it
    // (wind-tile pick, turn, claim); a guest's reply to an event after the
    // presentation limit.
    bool ReplyTimedOut(int limitMs) const;
    int PresentationLimit() const;

    // ---- phases (SequencePhases.cpp)
    int PhaseSetup(int& param, uint32_t& layerFlags);
    int PhaseSekigime(int& param, uint32_t& layerFlags);
    int PhaseChicha(int& param, uint32_t& layerFlags);
    int PhaseHand(int& param, uint32_t& layerFlags);
    int PhaseTurn(int& param, uint32_t& layerFlags);
    int PhaseClaims(int& param, uint32_t& layerFlags);
    int PhaseResults(int& param, uint32_t& layerFlags);
    int PhaseMatchEnd(int& param, uint32_t& layerFlags);
    int PhaseReplies();
    // Phase 18's work when a saved game is resumed.
    void RestoreResumedTable(uint32_t& layerFlags);
    // The wall break of the hand: from its rolls (one with the rule Dice1,
    // else two), or a side and a count of stacks from that side's end.
    void SetWallBreakFromDice(const DiceRecord& roll1, const DiceRecord& roll2);
    void SetWallBreak(int side, int count);
    // The decided turn action to the table (phase 33).
    int HandTurnToTable();
    // A computer seat whose action the table refused discards instead.
    void ComputerFallback(int seat);
    bool HasComputerPlayer() const;
    // The vs-human record of the four players, saved by the network unit.
    bool SaveVsHumanRecord();

    // ---- the main loop (SequenceTable.cpp)
    int TableEvent(int event, int tparam, int& param, uint32_t& layerFlags);
    // The table's events of the deal, of the turns and of the results.
    int TableDealEvent(int event, int tparam);
    int TableTurnEvent(int event, int tparam);
    int TableResultEvent(int event, int tparam);
    void ReplayCheck();

    // ---- presentation (GameSequence.cpp)
    void PresentSetupEvent(int event, int param, int& panelsDirty, uint32_t& layerFlags);
    void PresentHandEvent(int event, int param, int& panelsDirty, uint32_t& layerFlags);
    // The hand events by phase (the deal, the turns and calls, the payments
    // and the end); each answers whether the event was one of its own.
    bool PresentDealEvent(int event, int param, uint32_t& layerFlags);
    bool PresentPlayEvent(int event, int param, uint32_t& layerFlags);
    bool PresentEndEvent(int event, int param, int& panelsDirty);
    void ShowAdviceNote(int seat);
    void RunDemoBlink(int& panelsDirty);

    CGameEngine& m_E;

    int m_nKeptParam = 0;
    int m_nClaimIndex = 0;
    int m_nWaitSlot = -1;
    SeqPhase m_nAfterReplies = kPhaseMainLoop;
    int m_nKeptNetCode = 0;
    int m_fHoldTableData = 0;
    uint32_t m_dwDeferFlags = 0;
    int m_fDemoBlink = 0;
    int m_fDemoShown = 0;
    uint32_t m_dwDemoToggle = 0;
    int m_nWaremeSide = 0;
    int m_nWaremeCount = 0;
    int m_nWaremeTotal = 0;
    int m_nThrowerPos = 0;
    int m_nSecondThrowerPos = 0;
    int m_nFirstTotal = 0;
    int m_nResultKind = 0;
    int m_nYakuSendIndex = 0;
    int m_fNetHost = 0;
    int m_fNetSetupByHost = 0;
    // The players' faces went out (a network master, before the match starts).
    int m_fFacesSent = 0;
    int m_fFuritenNote = 0;
    int m_nRepeatChoice = 0;
    int m_nMemberIndex = 0;
    int m_nTurnSeat = 0;
    uint32_t m_dwReplyWaitStart = 0;
    int m_nComputerFallbacks = 0;
    int m_nAutoRefusals = 0;
    int m_fEndRequested = 0;
    // The wall-break rolls of the hand as they were before rolling, so that a
    // replayed hand rolls the same dice.
    std::array<DiceRecord, 2> m_RollStart{};
    EventObserver m_TableObserver;
    EventObserver m_SequenceObserver;
};
