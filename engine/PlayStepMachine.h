#pragma once

#include <array>
#include <cstdint>

class CGameEngine;
class CTakuGame;
class CEngineHost;
struct DiceRecord;

// Play steps: what the screen presents for a sequence event, and the waits
// for the local user's decisions. 0 when none runs.
constexpr int PSTEP_NONE = 0;
constexpr int PSTEP_OPENING = 1;
constexpr int PSTEP_FACEDATA = 2;
constexpr int PSTEP_GREETING = 3;
constexpr int PSTEP_TUTOR_START = 4;
constexpr int PSTEP_SEKIGIME_SELECT = 5;
constexpr int PSTEP_SEKIGIME_MEKURU = 6;
constexpr int PSTEP_SEKIGIME_MEKURETA = 7;
constexpr int PSTEP_SEKIGIME_FINISH = 8;
constexpr int PSTEP_TUTOR_SEKIGIME = 9;
constexpr int PSTEP_CHICHAGIME = 10;
constexpr int PSTEP_CHICHAGIME2 = 11;
constexpr int PSTEP_CHICHAGIME_FINISH = 12;
constexpr int PSTEP_KYOKUSTART = 13;
constexpr int PSTEP_HAIPAIKIME = 14;
constexpr int PSTEP_HAIPAIKIME2 = 15;
constexpr int PSTEP_WAREME = 16;
constexpr int PSTEP_AFTERHAIPAI = 17;
constexpr int PSTEP_SPEEDWAIT = 18;
constexpr int PSTEP_OPENDORA = 19;
constexpr int PSTEP_ADVICE_FIRST = 20;
// A second number of the game-speed pause.
constexpr int PSTEP_SPEEDWAIT2 = 21;
constexpr int PSTEP_AFTERTSUMO = 22;
constexpr int PSTEP_TURN = 23;
constexpr int PSTEP_SUTEHAI = 24;
constexpr int PSTEP_AFTERSUTE = 25;
constexpr int PSTEP_REACH_CALL = 26;
constexpr int PSTEP_REACH = 27;
constexpr int PSTEP_KAN_CALL = 28;
constexpr int PSTEP_TUTOR_ANKAN = 29;
constexpr int PSTEP_TUTOR_RINSHAN = 30;
constexpr int PSTEP_OPENKANDORA = 31;
constexpr int PSTEP_NAKI = 32;
constexpr int PSTEP_NAKI_CALL = 33;
constexpr int PSTEP_TUTOR_NAKI = 34;
// The replacement-draw page after an open kan.
constexpr int PSTEP_TUTOR_RINSHAN2 = 35;
constexpr int PSTEP_AGARI = 36;
constexpr int PSTEP_HOANPAI = 37;
constexpr int PSTEP_PINCHUI = 38;
constexpr int PSTEP_KYOKUEND = 39;
constexpr int PSTEP_REPEAT = 40;
constexpr int PSTEP_HANCHANRESULT = 41;
constexpr int PSTEP_VSRECORD = 42;
constexpr int PSTEP_HANCHANEND = 43;
constexpr int PSTEP_TENBOUBEGIN = 44;
constexpr int PSTEP_TENBOU = 45;
constexpr int PSTEP_TENBOUEND = 46;
constexpr int kPlayStepCount = 46;

// Sub-screen overlays: a part of a step's work that runs alone until it ends
// itself.
constexpr int kOverlayNone = 0;
constexpr int kOverlayDice = 1;
constexpr int kOverlayDora = 2;
constexpr int kOverlayDeclare = 3;
constexpr int kOverlayArrange = 4;
constexpr int kOverlayTutorial = 5;

// The play-step machine of the game engine: it turns the table's events into
// animations, pauses, speech lines, dialogs and tutorial pages, and waits for
// the local user's decisions. While a step runs the engine's frame step runs
// it instead of the game sequence, so the table stands still until the step
// ends. Every delay compares the platform clock with a start time; nothing is
// timed by a window timer. Everything shown or played goes through the
// engine's host; with a host that shows nothing every presentation ends at
// once, and in a silent game no wait starts at all.
class CPlayStepMachine
{
public:
    // The user's decisions in network games run out after these limits.
    static constexpr int kPickLimitMs = 15000;
    static constexpr int kTurnLimitMs = 45000;
    static constexpr int kClaimLimitMs = 15000;
    // The countdown shows in the last seconds of a limit.
    static constexpr int kCountdownMs = 5000;
    // A speech line without a voice shows this long.
    static constexpr int kNoVoiceMs = 1500;

    // The stages of the steps and overlays that take more than one frame, in
    // the order they walk them (the sub-step); a step ends after its last.
    enum OpeningStage : int
    {
        kOpeningRedraw,
        kOpeningEffects,
        kOpeningFaces,
        kOpeningVoices,
        kOpeningDiscVoices,
        kOpeningShow,
    };
    // Each player greets in turn: the face, the line, the line's end.
    enum GreetingStage : int
    {
        kGreetingMusic,
        kGreetingFaces,
        kGreetingShowFace,
        kGreetingLine,
        kGreetingLineEnd,
    };
    enum FirstDealerRollStage : int
    {
        kChichaTutorial,
        kChichaPause,
        kChichaRoll,
        kChichaDone,
    };
    enum WallBreakRollStage : int
    {
        kHaipaiRollTutorial,
        kHaipaiRollDice,
        kHaipaiRollDone,
    };
    // The dice guide counts the stacks to the wall break, then blinks.
    enum WaremeStage : int
    {
        kWaremePause,
        kWaremeGuideStart,
        kWaremeGuideFirst,
        kWaremeGuideCount,
        kWaremeGuideBlink,
    };
    enum HandStartStage : int
    {
        kHandStartScreen,
        kHandStartAnnounce,
        kHandStartDealerTutorial,
        kHandStartLastHandTutorial,
        kHandStartHonbaTutorial,
        kHandStartDone,
    };
    enum AfterDealStage : int
    {
        kAfterDealTutorial,
        kAfterDealPause,
        kAfterDealDone,
    };
    enum OpenDoraStage : int
    {
        kOpenDoraMarker,
        kOpenDoraTutorial,
        kOpenDoraDone,
    };
    // Input routing moves the shown panel on when it is closed.
    enum AdviceFirstStage : int
    {
        kAdviceFirstOpen,
        kAdviceFirstShown,
        kAdviceFirstClosed,
    };
    enum AfterDrawStage : int
    {
        kAfterDrawStart,
        kAfterDrawDone,
        kAfterDrawSlide,
    };
    enum TurnStage : int
    {
        kTurnStageAsk,
        kTurnStageWait,
        kTurnStageDecided,
        kTurnStageDone,
    };
    // The discard slides to its place in the river (input routing may cut
    // the slide short).
    enum DiscardStage : int
    {
        kDiscardShow,
        kDiscardSlide,
        kDiscardTutorial,
        kDiscardDone,
    };
    enum AfterDiscardStage : int
    {
        kAfterDiscardPause,
        kAfterDiscardTutorial,
        kAfterDiscardDone,
    };
    // The riichi cut-in, then the seat with the fewest points reacts.
    enum ReachStage : int
    {
        kReachStart = 0,
        kReachCutIn = 1,
        kReachReaction = 2,
        kReachReactionLine = 4,
        kReachReactionEnd = 5,
        kReachTutorial = 6,
        kReachDone = 7,
    };
    enum HandEndStage : int
    {
        kHandEndHistory,
        kHandEndScoreDialog,
        kHandEndTutorial,
        kHandEndDone,
    };
    // Input routing or the repeat panel answers the question.
    enum RepeatStage : int
    {
        kRepeatFlash,
        kRepeatPanel,
        kRepeatQuestion,
        kRepeatRestart,
        kRepeatGoOn,
    };
    // A win: each winner's face, line and hand, the losers, the tutorials
    // and music, then the result dialog, the payments and the closing line.
    enum WinStage : int
    {
        kWinStart,
        kWinMusic,
        kWinWinner,
        kWinWinnerVoice,
        kWinNextWinner,
        kWinLosers,
        kWinLosersEnd,
        kWinTutorial,
        kWinUraDoraTutorial,
        kWinYakumanMusic,
        kWinAfterMusic,
        kWinFlash,
        kWinDialog,
        kWinPaymentTutorial,
        kWinPayments,
        kWinPaymentsEnd,
        kWinClosingLine,
    };
    // An exhaustive draw: the hands open seat by seat, then the payments.
    enum ExhaustiveDrawStage : int
    {
        kExhaustiveTutorial,
        kExhaustiveOpen,
        kExhaustiveOpenEnd,
        kExhaustiveTenpai,
        kExhaustiveTenpaiEnd,
        kExhaustivePayments,
        kExhaustivePaymentsEnd,
        kExhaustiveNotenTutorial,
        kExhaustiveDone,
    };
    // An abortive draw: a triple ron shows each of the three seats in turn.
    enum AbortiveDrawStage : int
    {
        kAbortiveStart = 0,
        kAbortiveRonLine = 1,
        kAbortiveRonVoice = 2,
        kAbortiveRonEnd = 3,
        kAbortiveFlash = 5,
        kAbortiveDialog = 6,
    };
    enum MatchResultStage : int
    {
        kMatchResultTutorial,
        kMatchResultMusic,
        kMatchResultFlash,
        kMatchResultOpen,
        kMatchResultDialog,
    };
    enum DiceOverlayStage : int
    {
        kDicePause,
        kDiceStart,
        kDiceRolling,
        kDiceGuideStart,
        kDiceGuideCount,
        kDiceGuideBlink,
    };
    enum DeclareOverlayStage : int
    {
        kDeclareStart,
        kDeclareLine,
        kDeclareMusic,
        kDeclareLineEnd,
        kDeclareDone,
    };
    // The hand stays lifted while Shift is held.
    enum ArrangeOverlayStage : int
    {
        kArrangeStart,
        kArrangeHeld,
        kArrangeDone,
    };
    // Input routing closes the page.
    enum TutorialOverlayStage : int
    {
        kPageOpen,
        kPageShown,
        kPageClosed,
    };

    explicit CPlayStepMachine(CGameEngine& engine);
    CPlayStepMachine(const CPlayStepMachine&) = delete;
    CPlayStepMachine& operator=(const CPlayStepMachine&) = delete;

    // ---- lifecycle
    // No step, no overlay, no waits, no countdown.
    void Init();
    // Each game start: Init and the three network limits.
    void Start();
    // Each game end: clears the step, the overlay and the waits, frees the
    // effects, ends the speech lines and closes the final-result dialog.
    void End();

    // ---- steps
    void SetPlayStep(int step, int param1, int param2);
    void EndPlayStep();
    // One frame: the waits first, then the overlay, then the step. The
    // result asks to be called again at once (1) or lets the program idle
    // (0).
    int Run(int& panelsDirty, uint32_t& layerFlags, int& ended);
    int GetStep() const { return m_nStep; }
    int GetSubStep() const { return m_nSub; }
    // Input routing moves some steps on (the first advice, the repeat
    // choice).
    void SetSubStep(int sub) { m_nSub = sub; }
    int GetParam1() const { return m_nParam1; }
    int GetParam2() const { return m_nParam2; }
    bool IsRunning() const { return m_nStep != PSTEP_NONE; }
    // Changes whenever the step, its sub-step, its overlay, its counter or
    // its waits change.
    uint64_t ProgressMark() const;

    // ---- overlays
    void StartOverlay(int kind, int param1, int param2);
    void EndOverlay();
    int GetOverlay() const { return m_nOverlay; }
    int GetOverlayParam1() const { return m_nOverlayParam1; }
    int GetOverlayParam2() const { return m_nOverlayParam2; }
    // Input routing keeps the hand arrangement's lifted tile (its place in
    // the shown hand) and the gap it would drop into here; -1 for none.
    void SetOverlayParams(int param1, int param2)
    {
        m_nOverlayParam1 = param1;
        m_nOverlayParam2 = param2;
    }
    int GetOverlaySubStep() const { return m_nOverlaySub; }
    void SetOverlaySubStep(int sub) { m_nOverlaySub = sub; }
    // Input routing cuts a dice roll, a discard slide or a riichi cut-in
    // short.
    void SetSkipFlag() { m_fSkip = 1; }
    // Input routing reports the Shift key: it speeds up the dice and keeps
    // the hand arrangement open.
    void SetShiftHeld(bool held) { m_fShiftHeld = held ? 1 : 0; }
    bool IsSkipFlagSet() const { return m_fSkip != 0; }

    // ---- waits (every start is ignored in a silent game and clears the
    // skipped flag)
    void StartWait(int ms);
    // Lengthens a running timed pause (after the game was paused).
    void ExtendWait(int ms);
    // A pause of the game speed times 150 ms; none in network games.
    void StartSpeedWait();
    void StartHold();
    void StartVoiceWait(int slot, int event, int variant);
    void StartAnnounceWait();
    // A click or Enter that nothing else took: ends the hold and the timed
    // pause and stops the awaited voices.
    void Proceed();
    bool WasWaitSkipped() const { return m_fSkipped != 0; }
    bool IsWaiting() const { return m_fWait || m_fHold || m_fVoiceWait || m_fAnnounceWait; }
    bool IsHolding() const { return m_fHold != 0; }

    // ---- the flash of a waiting dialog in a minimised window
    void StampFlash();
    // False when the window is not minimised; otherwise true, flashing the
    // caption every 500 ms.
    bool FlashIfIconic();
    // True while a menu of the window is open: a modal dialog waits for it to
    // close, as its opening would close the menu and lose the pick in it. The
    // wait is bounded: a menu left open kMenuWaitMs is closed and the dialog
    // goes on (in a network game the step holds the whole table).
    bool MenuOpen();
    static constexpr uint32_t kMenuWaitMs = 5000;

    // ---- decisions
    // The seconds the countdown shows, 0 when none.
    int GetCountdown() const { return m_nCountdown; }
    // Network limits; tests shorten them.
    void SetLimits(int pickMs, int turnMs, int claimMs);
    int GetTurnLimit() const { return m_nTurnLimit; }
    int GetClaimLimit() const { return m_nClaimLimit; }
    int GetPickLimit() const { return m_nPickLimit; }

    // ---- the call blink of the claim decision
    int GetBlinkMode() const { return m_nBlinkMode; }
    int GetBlinkPos() const { return m_nBlinkPos; }
    int GetBlinkPhase() const { return m_fBlinkPhase; }
    int GetBlinkTile() const { return m_nBlinkTile; }

    // ---- the dice guide of the wall-break count
    int GetGuideCount() const { return m_nGuideCount; }
    bool IsGuideShown() const { return m_fGuideShown != 0; }

private:
    const CEngineHost& Host() const;
    CTakuGame& Table();
    // The shown riichi state and points of a seat.
    int ShownReachState(int seat) const;
    int ShownPoints(int seat) const;
    // Live tiles left, tail index and replacement draws of the shown wall,
    // combined: the research mode's status panel slides when it is odd.
    int ShownWallParity() const;
    // The place in the seat's shown order of the tile the thinking chose to
    // discard: the drawn tile while the riichi is in force, else the lowest
    // entry of the kind that is not a red copy (the highest when all are).
    int ChooseDiscardPlace(int seat, int tileKind) const;
    // The nearest place at or before the given one whose tile may be
    // discarded.
    int FirstDiscardableAtOrBefore(int seat, int place) const;
    // A decision goes into the replay log, or is checked against it while
    // replaying.
    void LogAction(int seat, int kind, int value);

    // ---- the steps (PlaySteps.cpp)
    int RunStep(int& panelsDirty, uint32_t& layerFlags, int& ended);
    int StepOpening(int& panelsDirty, uint32_t& layerFlags);
    int StepFaceData();
    int StepGreeting(int& panelsDirty);
    int StepTutorialPage(int page);
    int StepPause(int ms);
    int StepSekigimeMekureta(uint32_t& layerFlags);
    int StepChichagime(bool first);
    int StepKyokuStart(int& panelsDirty, uint32_t& layerFlags);
    int StepHaipaikime(bool first);
    int StepWareme(uint32_t& layerFlags);
    int StepAfterHaipai();
    int StepSpeedWait();
    int StepOpenDora();
    int StepAdviceFirst();
    int StepAfterTsumo(int& panelsDirty);
    int StepSutehai(uint32_t& layerFlags);
    int StepAfterSute();
    int StepDeclare(int kind);
    int StepReach(int& panelsDirty, uint32_t& layerFlags);
    int StepTutorAnkan();
    int StepOpenKanDora();
    int StepTutorNaki();
    int StepKyokuEnd();
    int StepRepeat();
    int StepVsRecord();
    int StepHanchanEnd(int& ended);
    int StepTenbou(int& panelsDirty, int ms, bool drawSticks);

    // ---- the decisions (PlayStepDecisions.cpp)
    int StepSekigimeSelect(uint32_t& layerFlags);
    int StepTurn(uint32_t& layerFlags);
    int StepNaki(uint32_t& layerFlags);
    // The thinking's turn choice as a decided action of the turn seat.
    void DecideTurnFromThinking(int seat);
    // The claims were ended by the host while the user decided.
    bool AreClaimsCancelled();
    // Counts the limit down; true once it has passed.
    bool LimitPassed(int limitMs);

    // ---- the results (PlayStepResults.cpp)
    int StepAgari(int& panelsDirty, uint32_t& layerFlags);
    // The steps of a win: a winner's face, line, voice and open hand; the
    // line of the seat that speaks for the losers; the result dialog.
    void ShowWinner(int winner, int paymentSum, bool ron, uint32_t& layerFlags);
    void SpeakForLosers(int speaker, int level);
    void RunWinDialog();
    // The second half of a win, from the result dialog to the payments and
    // the closing line (winnerSeats: the seat of each winner in turn).
    int StepWinResult(bool ron, int winners, const std::array<int, 3>& winnerSeats, int& panelsDirty);
    int StepHoanpai(uint32_t& layerFlags);
    int StepPinchui(uint32_t& layerFlags);
    int StepHanchanResult();

    // ---- the overlays (PlayStepOverlays.cpp)
    int RunOverlay(int& panelsDirty, uint32_t& layerFlags);
    // Tells the screen when a hold begins or ends.
    void ShowHold(int& panelsDirty);
    int OverlayDice(uint32_t& layerFlags);
    int OverlayDora(uint32_t& layerFlags);
    int OverlayDeclare(int& panelsDirty);
    int OverlayArrange(uint32_t& layerFlags);
    int OverlayTutorial(uint32_t& layerFlags);
    // A tutorial page as an overlay of the running step: only in the
    // beginner parlour, where the pages exist.
    bool Tutorial(int page);
    // The dice record being rolled.
    DiceRecord& RollDice();

    // Ends the step; a network guest tells the host it finished.
    void FinishStep(bool sync);
    bool IsSilent() const;
    bool InNetworkGame() const;
    bool AllComputer() const;

    CGameEngine& m_E;

    int m_nStep = PSTEP_NONE;
    int m_nSub = -1;
    int m_nParam1 = -1;
    int m_nParam2 = -1;
    int m_nCounter = 0;
    int m_nSerifuLevel = 0;
    int m_nVoiceVariant = -1;
    int m_fRiichiWinnerDone = 0;

    // Waits.
    int m_fWait = 0;
    uint32_t m_dwWaitStart = 0;
    uint32_t m_dwWaitLength = 0;
    int m_fHold = 0;
    // Whether the screen shows that the game waits for a click.
    int m_fHoldShown = 0;
    int m_fVoiceWait = 0;
    int m_nVoiceSlot = 0;
    int m_nVoiceEvent = 0;
    int m_nVoiceWaitVariant = -1;
    int m_fAnnounceWait = 0;
    int m_fSkipped = 0;

    // Window flash.
    uint32_t m_dwFlash = 0;
    // Since when a dialog has waited for an open menu (while m_fMenuWait).
    int m_fMenuWait = 0;
    uint32_t m_dwMenuWait = 0;
    int m_fFlashPhase = 0;

    // Overlay.
    int m_nOverlay = kOverlayNone;
    int m_nOverlaySub = -1;
    int m_nOverlayParam1 = -1;
    int m_nOverlayParam2 = -1;
    int m_fDiceGuide = 0;
    int m_nGuideBlink = 0;
    int m_nRollFrame = 0;
    int m_fSkip = 0;
    int m_fShiftHeld = 0;
    int m_nOverlaySeat = 0;
    int m_nOverlayEvent = 0;
    int m_nOverlayVariant = -1;
    int m_nOverlayTile = 34;
    // The guide of the dice and the wall-break count.
    int m_nGuideCount = 0;
    int m_fGuideShown = 0;

    int m_fResultDialog = 0;

    // Network decision limits.
    int m_nPickLimit = kPickLimitMs;
    int m_nTurnLimit = kTurnLimitMs;
    int m_nClaimLimit = kClaimLimitMs;
    uint32_t m_dwDecisionStart = 0;
    int m_nCountdown = 0;

    // The call blink.
    int m_nBlinkMode = 0;
    int m_nBlinkPos = 0;
    int m_nBlinkTile = 34;
    uint32_t m_dwBlinkToggle = 0;
    int m_fBlinkPhase = 0;
    int m_nBlinkCount = 0;

    // The research mode's round status slide.
    int m_nSlide = 0;
    int m_nSlideDir = 0;
};
