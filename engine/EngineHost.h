#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAppSettings;
class CCharCatalog;
class CGameEngine;
class CPdatDoc;
class CTableCopy;
class CTaku;
class CYakuData;
class CYakuTable;
class IEngineSettingsSink;
struct RecordHand;
struct RuleRecord;

// A rectangle of the view in client pixels; right and bottom are exclusive.
struct EngineRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Grows the rectangle to cover another one; an empty one adds nothing.
    void Unite(const EngineRect& other);
    bool operator==(const EngineRect&) const = default;
};

// The local date and time, for the random seed and the record dates.
struct EngineLocalTime
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The sound manager's switches, as the sound settings dialog leaves them.
struct EngineSoundSwitches
{
    bool device = false;
    bool effects = false;
    bool voices = false;
    bool disc = false;
    bool operator==(const EngineSoundSwitches&) const = default;
};

// The optional debug module: whether it was accepted and its switches.
struct EngineDebugState
{
    bool loaded = false;
    int openHands = 0;
    int dealerEdit = 0;
    int dealEdit = 0;
    int doraEdit = 0;
    int drawEdit = 0;
    int stacking = 0;
    // A number of hands by which the match starts later.
    int startRound = 0;
    int menuSwitch = 0;
    int autoPlay = 0;
    int record = 0;
};

// One line of the yakuman record.
struct YakumanRecordEntry
{
    std::string yakuName;
    std::string winnerName;
    // Empty for a self-drawn win.
    std::string loserName;
    // "YYYY/MM/DD".
    std::string date;
    // 1 only for a computer player: a person at another machine is no computer.
    int winnerComputer = 0;
    int winnerDealer = 0;
    int byDiscard = 0;
    bool operator==(const YakumanRecordEntry&) const = default;
};

enum class EngineMessageIcon
{
    None,
    Information,
    Warning,
    Error,
};

constexpr int kAdviceCurrentKind = -1;

// What follows a game's final result, for the document: the game ends, the
// players play on, a game among computers only goes on by itself; undecided
// until the final result is shown.
enum EndChoice : int
{
    kEndChoiceStop = 0,
    kEndChoicePlayOn = 1,
    kEndChoiceFollowUp = 2,
    kEndChoiceUndecided = 3,
};

// The beginner parlour's tutorial pages, in the order of their texts.
enum TutorialTopic : int
{
    kTutorialSeating = 0,
    kTutorialPointSticks = 1,
    kTutorialFirstDealer = 2,
    kTutorialDealerMoves = 3, // the seat after the dealer deals next
    kTutorialDealerStays = 4, // the dealer deals again
    kTutorialDeal = 5,
    kTutorialDeadWall = 6,
    kTutorialDora = 7,
    kTutorialDiscard = 8,
    kTutorialDraw = 9,
    kTutorialCallChoice = 10,
    kTutorialChiChoice = 11, // a chi that can be made in more than one way
    kTutorialChi = 12,
    kTutorialPon = 13,
    kTutorialOpenKan = 14,
    kTutorialClosedKan = 15,
    kTutorialKanReplacement = 16,
    kTutorialRiichi = 17,
    kTutorialRon = 18,
    kTutorialTsumo = 19,
    kTutorialRiichiDeclaration = 20,
    kTutorialUraDora = 21,
    kTutorialFuriten = 22,
    kTutorialRonPayment = 23,
    kTutorialTsumoPayment = 24,
    kTutorialExhaustiveDraw = 25,
    kTutorialNotenPenalty = 26,
    kTutorialLastHand = 27,
    kTutorialMatchEnd = 28,
    kTutorialSettlement = 29,
    kTutorialTwoHanMinimum = 30,
    kTutorialBust = 31,
    kTutorialMultipleRon = 32,
    kTutorialSwapCall = 33, // calling a tile only to discard its twin
};

// Display options whose change the screen must show again. The engine keeps
// the values; the screen redraws what depends on them.
enum class EngineDisplayOption
{
    Background,
    FaceSize,
    ScoreDisplay,
    ShowTenbou,
    HideKawaNakare,
    ShowDiceGuide,
    ShowKeyGuide,
    OpenNotShowYama,
    TileDesign,
    Stretch,
    AssistantMode,
    EventOption,
    ScreenSize,
};

// The options the window, its menus and the settings switch one at a time.
enum class EngineOption
{
    ScreenSize,
    FaceSize,
    AssistantMode,
    // The game's switches, kept in the user's system settings too.
    ScoreDisplay,
    ShowTenbou,
    HideKawaNakare,
    ShowDiceGuide,
    ShowKeyGuide,
    OpenNotShowYama,
    Automatic,
    ScoreStatShow,
    ShowGamePass,
    OpenRepeat,
    // A presentation switch, by its index.
    Event,
};

// Marks of the table display that the game sequence sets and the screen
// reads; the screen decides what each one shows.
enum class EngineMark
{
    Greeting,      // the players are being greeted
    NamePlates,    // the name plates are in place
    InputReady,    // the table takes the user's input
    Dealer,        // the first dealer's marker shows
    Tutorial,      // the beginner parlour's tutorial mark of the main frame
    HandStart,     // a hand is being dealt
    ScoreStatMode, // the score-statistics window's mode (the ScoreStatShow setting)
};

// The vs-human match record of a game among people: each player slot's
// name and final result.
struct VsHumanRecord
{
    std::array<std::string, 4> name;
    std::array<int32_t, 4> result{};
};

// The win result dialog's input: the result copies of the table bridge.
struct EngineWinDialogData
{
    std::array<uint8_t, 380> result{};
    std::array<std::array<uint8_t, 1024>, 4> yakuLists{};
    std::array<int32_t, 10> roundState{};
    int autoCloseMs = 0;
};

// The application: its settings and the character catalogue, the clock, message
// boxes and the main window.
class IEngineApp
{
public:
    virtual ~IEngineApp() = default;

    // The program's settings: display settings, game options, the current
    // rule and rule names, the current user and the System values (assistant
    // mode, round strip, game speed).
    virtual CAppSettings& GetAppSettings() = 0;
    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue) = 0;
    virtual void WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string& value) = 0;
    // The catalogue the players' characters are opened from.
    virtual CCharCatalog& GetCharCatalog() = 0;
    // The yaku data of the application (the yaku settings outside a game).
    virtual CYakuData& GetAppYakuData() = 0;
    virtual EngineLocalTime GetLocalTime() = 0;
    // A message box; id is the text's string-table number (0 for our own).
    virtual void ShowMessage(int id, const std::string& text, EngineMessageIcon icon) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(int id, const std::string& text) = 0;
    virtual bool IsMainWindowMinimised() = 0;
    // Whether one of the window's menus is open. A modal dialog opening
    // closes it, and the command the person was about to pick in it is lost.
    virtual bool IsMenuOpen() { return false; }
    // Closes the window's open menus (a dialog that waited long enough for
    // them opens now).
    virtual void CloseMenus() {}
    // Inverts the main window's caption (the flash of a waiting dialog).
    virtual void FlashMainWindow(bool invert) = 0;
    virtual void EnableMainWindow(bool enable) = 0;
    // Whether the document reports a running game.
    virtual bool IsDocumentGameRunning() = 0;
    // Saves the running game to a game file (the document's save).
    virtual bool SaveGameFile(const std::string& path) = 0;
};

// The game screen: the table drawing, the screen panels, and what the game
// sequence and the play steps show on the table. Positions are display
// positions 0-3 (4 = all or none).
class IEngineScreen
{
public:
    virtual ~IEngineScreen() = default;

    // ---- table and panels
    // Redraws the table layers of the flag word into the back buffer (0 or
    // 0xFFFFFFFF: the whole table) and widens dirty by what changed.
    virtual void Redraw(uint32_t layerFlags, EngineRect& dirty) = 0;
    virtual void ComposePanels(EngineRect& dirty) = 0;
    // Builds and ends the table display of a game (pictures, panels, layout).
    virtual bool BuildTableDisplay() = 0;
    virtual void EndTableDisplay() = 0;
    virtual bool CreateTableGraphics() = 0;
    virtual void FreeTableGraphics() = 0;
    virtual void ReleaseTableGraphics() = 0;
    virtual void DisplayOptionChanged(EngineDisplayOption option) = 0;
    // The size of the table area of the current screen size.
    virtual void GetTableSize(int& width, int& height) = 0;
    // Every panel but the face panels takes the colour and the opacity
    // (0-10000).
    virtual void SetPanelColours(uint32_t colour, int opacity) = 0;
    virtual void ShowPanel(int panel) = 0;
    virtual void HidePanel(int panel) = 0;
    virtual void MovePanel(int panel, int x, int y) = 0;
    virtual void BringPanelToTop(int panel) = 0;
    virtual bool IsPanelVisible(int panel) = 0;
    virtual void GetPanelSize(int panel, int& width, int& height) = 0;
    // Steps of the in-game menu panel; true when something changed.
    virtual bool PanelAction(int kind, int x, int y) = 0;
    virtual void UpdateActionBar() = 0;
    virtual void DrawRoundInfo(int windRound, int hand, int honba, int sticks, int wallLeft) = 0;
    virtual void ShowMenuSubPanel(bool show) = 0;
    virtual void DrawSeatMap() = 0;
    virtual void ShowBanner(int kind) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowTutorialHint(int hint) = 0;
    // Opens a tutorial page; false when it does not open.
    virtual bool ShowTutorial(int page) = 0;
    virtual bool IsTutorialOpen() = 0;
    virtual void HideTutorial() = 0;

    // ---- what the game sequence and the play steps show
    virtual void SetDisplayMark(EngineMark mark, int value) = 0;
    // Clears the talking mark of a position's face.
    virtual void ClearTalking(int pos) = 0;
    // The beginner parlour's tile-name window, from the tile under the mouse.
    virtual void UpdateTileName() = 0;
    // Shows the cursor that fits the moment (the countdown cursor while a
    // network decision runs out).
    virtual void RefreshCursor() = 0;
    virtual void ClearHandHighlight() = 0;
    // The research mode's round status panel, with the seat that drew and
    // the panel's slide offset in pixels.
    virtual void DrawRoundStatus(int seat, int slide) = 0;
    // The assistant's first advice in its tutorial panel; false when it does
    // not open.
    virtual bool ShowAssistantTutorial() = 0;
    virtual bool IsAssistantTutorialOpen() = 0;
    virtual void HideAssistantTutorial() = 0;
    // The seat's advice note (a code and its two arguments) in the
    // assistant's balloon.
    virtual void ShowAdviceNote(int code, int seat, int arg) = 0;
    // The slide of a new discard into its river row: the place of the
    // position's newest discard in its row, and the empty places shown
    // before it (0 when it has arrived).
    virtual int GetNewDiscardPlace(int pos) = 0;
    virtual void SetDiscardGap(int pos, int gap) = 0;
};

// The pop-ups over the seats: a win's payments, the exhaustive draw's
// opening notice (one, in the centre), each seat's tenpai or noten, the
// draw's payments, and a spectator who joins (in the centre).
enum SeatPopupKind : int
{
    kPopupWinPayment = 0,
    kPopupDrawOpen = 1,
    kPopupTenpai = 2,
    kPopupDrawPayment = 3,
    kPopupWatcherJoining = 4,
};

// The game screen's players: faces, name plates, balloons, the assistant and
// the riichi cut-in. Positions are display positions 0-3 (4 = all or none).
class IEngineFaces
{
public:
    virtual ~IEngineFaces() = default;

    // Rebuilds the face panels 1-4 for the slots now shown at each position.
    virtual void RebuildFacePanels() = 0;
    // How often the face panels were rebuilt: a picture put on a panel from
    // elsewhere (a face received over the network) is gone after each.
    virtual int GetFacePanelRebuilds() const = 0;
    virtual void ShowFacePanel(int pos, int mode) = 0;
    virtual void HideFacePanel(int pos) = 0;
    virtual void StartFaceAnimation(int pos, int expression, int variant) = 0;
    virtual void StopFaceAnimation(int pos) = 0;
    // Whether the position's face (4: any face) still animates.
    virtual bool IsFaceAnimating(int pos) = 0;
    virtual void SetFaceAnimationMode(int mode) = 0;
    virtual bool StepFaceAnimations() = 0;
    virtual void ShowNamePlate(int pos, int mode) = 0;
    virtual void ClearPlateMarks(int pos) = 0;
    virtual void UpdateSeatPanels(int pos, int mode) = 0;
    virtual void HideSeatPanels() = 0;
    virtual void ShowSeatPopup(int pos, int kind, int flags) = 0;
    virtual void HideSeatPopup(int pos) = 0;
    virtual void ShowBalloon(int pos, const std::string& text, int style) = 0;
    virtual void HideAllBalloons() = 0;
    virtual bool StepBalloons() = 0;
    virtual void ShiftBalloonTimers(uint32_t ms) = 0;
    virtual void EndSerifu() = 0;
    virtual void SetChatterTimer(bool on) = 0;
    virtual void ShowClosingLine(int pos, int kind) = 0;
    virtual void LoadAssistantFace(int slot) = 0;
    virtual void ShowAssistant(int mode) = 0;
    virtual void HideAssistantWindow() = 0;
    // Refreshes the assistant's advice of a kind (kAdviceCurrentKind: the
    // kind it shows now).
    virtual void UpdateAssistant(int kind) = 0;
    virtual void CloseAssistantAdvice() = 0;
    virtual void StartReachCutIn(int pos) = 0;
    virtual bool StepReachCutIn() = 0;
    virtual void EndReachCutIn() = 0;
    virtual bool IsReachCutInRunning() = 0;
    virtual void SetRepeatPanel(bool show, int mode, int action, int state) = 0;
    virtual void ShowTileName(int kind) = 0;
    virtual void ShowScoreGraphWindow() = 0;
};

// The settings, question and result dialogs, and the records the game writes.
class IEngineDialogs
{
public:
    virtual ~IEngineDialogs() = default;

    // ---- dialogs
    // The system settings sheet; what it changes in a running game goes
    // through the sink.
    virtual void RunSystemSettings(IEngineSettingsSink& game) = 0;
    // The sound settings dialog; the switches afterwards.
    virtual EngineSoundSwitches RunSoundSettings() = 0;
    virtual void RunYakuManagement(CYakuData& yaku, bool readOnly) = 0;
    // The rule editor beside the rule set the game plays by.
    virtual void RunRuleSettings(const RuleRecord& rule, const std::string& ruleSetName, bool readOnly) = 0;
    // The assistant selection; true on OK with the chosen name and mode.
    virtual bool RunAssistantSelect(std::string& name, int& mode, int hanchanType) = 0;
    // True for an open riichi.
    virtual bool AskOpenRiichi() = 0;
    // Leaving the level-3 parlour: true to leave, false to play on.
    virtual bool AskLeaveParlour() = 0;
    // The stacked-deal offer of the beginner parlour: the chosen yaku id, or
    // -1 when the user declined.
    virtual int AskStackedYaku(const CYakuTable& table) = 0;
    // The vs-human record question: true to save.
    virtual bool AskSaveVsRecord() = 0;
    virtual void RunWinResultDialog(const EngineWinDialogData& data) = 0;
    virtual void RunAbortDialog(int kind, int autoCloseMs) = 0;
    virtual void RunScoreGraphDialog(int autoCloseMs) = 0;
    // The modeless final-result dialog: opened, stepped once per frame
    // (1 open, 2 closed with "end", 3 closed with "play on"), closed.
    virtual bool OpenGameResult(const std::array<uint8_t, 132>& result, bool allComputer, int autoCloseMs,
                                bool autoPlayMark) = 0;
    virtual int StepGameResult() = 0;
    virtual void CloseGameResult() = 0;

    // ---- records
    // Appends lines to the yakuman record file; false when it cannot be
    // written.
    virtual bool AddYakumanRecords(const std::vector<YakumanRecordEntry>& entries) = 0;
    // Appends the finished hand to the game-record text.
    virtual void WriteRecordHand(const RecordHand& hand) = 0;
};

// The sound manager and the music. Seat numbers are table seats; pan -1 is
// centred.
class IEngineSound
{
public:
    virtual ~IEngineSound() = default;

    virtual void PlayEffect(int effect, int pan) = 0;
    virtual void StopEffect(int effect) = 0;
    virtual void PlayAnnounce(int n) = 0;
    virtual void StopAnnounce() = 0;
    virtual bool IsAnnounceDone() = 0;
    // The variant played, or -1.
    virtual int PlayVoice(int seat, int kind, int variant) = 0;
    virtual void StopVoice(int seat, int kind, int variant) = 0;
    virtual bool IsVoiceDone(int seat, int kind, int variant) = 0;
    virtual bool LoadSeatVoices(int seat, const std::string& voiceName) = 0;
    virtual bool LoadSeatVoicesFromDisc(int seat, const std::string& voiceName,
                                        const std::string& folder) = 0;
    virtual void FreeVoices() = 0;
    virtual bool LoadEffects(bool fromDisc) = 0;
    virtual void FreeEffects() = 0;
    virtual EngineSoundSwitches GetSoundSwitches() = 0;
    virtual bool PlayBgm(int track) = 0;
    virtual bool UpdateBgm() = 0;
    virtual void StopBgm() = 0;
    // The current track, -1 when none plays.
    virtual int GetBgmTrack() = 0;
};

// The optional debug module.
class IEngineDebug
{
public:
    virtual ~IEngineDebug() = default;

    virtual EngineDebugState GetDebugState() = 0;
    virtual void DebugOyaEdit(CTaku& table, int& dealer) = 0;
    virtual void DebugHaipaiEdit(CTaku& table) = 0;
    virtual void DebugDoraEdit(CTaku& table) = 0;
    virtual void DebugTsumikomi(CTaku& table) = 0;
    virtual void DebugTsumoEdit(CTaku& table) = 0;
};

// The network unit: the session, the table data and replies, and the game
// sequence's messages. Only network games call these.
// A network game's player slots as the session seats its members: the
// network role fills it, the engine takes it.
struct NetSeating
{
    // Each slot's member id and who plays it (kControlUser for this
    // machine's own player, kControlRemote or kControlComputer).
    std::array<int, 4> memberId{};
    std::array<int, 4> control{};
    // The member plays by the default character: a player the session seated
    // to play on for one who left.
    std::array<bool, 4> defaultChara{};
    // This machine's player sits in no slot: it only watches.
    bool spectator = false;
};

// The claims of seats played from other machines and the answers to them.
// The engine gives, for each seat (0-3) with an open claim, the player slot
// whose member answers it (-1: none); the network role marks the seats it
// took an answer for, with the decision.
struct NetClaimReplies
{
    std::array<int, 4> slot{-1, -1, -1, -1};
    std::array<bool, 4> answered{};
    std::array<int, 4> kind{};
    std::array<int, 4> value{};
};

// What a guest's poll reads of the engine: whether this machine only
// watches, and the seat each player slot plays.
struct NetGuestView
{
    bool spectator = false;
    std::array<int, 4> seatOfSlot{};
};

class IEngineNet
{
public:
    virtual ~IEngineNet() = default;

    virtual bool NetSessionExists() = 0;
    virtual bool NetSessionClosing() = 0;
    virtual void NetInitUnit() = 0;
    virtual bool NetCreateUnit() = 0;
    virtual bool NetStartUnit() = 0;
    virtual void NetEndUnit() = 0;
    // Takes the session's members into the player slots: their characters
    // into charas, who plays each slot into seating. Answers the slot the
    // table is seen from, -1 on failure.
    virtual int NetSetupPlayers(bool master, std::array<CPdatDoc, 4>& charas, NetSeating& seating) = 0;
    virtual int NetGetOwnSlot() = 0;
    // The member's character record and its player-info type (7: the member
    // plays with the default character).
    virtual bool NetGetCharaOfMember(int memberId, CPdatDoc& chara, int& infoType) = 0;
    virtual void NetStoreSlotChara(int slot) = 0;
    // Host: starts sending the table data of the layer flags to the guests.
    virtual void NetHoldTableData(uint32_t layerFlags) = 0;
    // Host: sends the next part; true once everything was sent.
    virtual bool NetSendTableData() = 0;
    // Host: takes the remote players' answers to their open claims.
    virtual void NetTakeClaimReplies(NetClaimReplies& replies) = 0;
    virtual void NetSendClaimCancel() = 0;
    // Guest: whether the host cancelled the claims (the message is taken).
    virtual bool NetCheckClaimCancel() = 0;
    virtual void NetSendReplySekigime(int tile) = 0;
    virtual void NetSendReplyCurAct(int kind, int value) = 0;
    virtual void NetSendReplyNakiAct(int kind, int value) = 0;
    virtual void NetSendReplyCheckSave(int answer) = 0;

    // ---- the game sequence's messages
    // Receives and dispatches one packet; true while the unit must run alone
    // this frame.
    virtual bool NetIsBusy() = 0;
    // Host: one step of the watcher service; true while it runs.
    virtual bool NetRunWatcher() = 0;
    // Whether the game is set up by the host service.
    virtual bool NetIsSetupByHost() = 0;
    virtual void NetSendHostStartRequest() = 0;
    // True once the host service's data arrived (the message is taken).
    virtual bool NetCheckHostDataEnd() = 0;
    // Host: a chunk of the yaku table from the index; the records sent, 0 when
    // none could be.
    virtual int NetSendYaku(int index) = 0;
    // Host: a game message (code) to every guest (slot -1) or to the member of
    // a player slot, built from the engine's state and the event parameter;
    // false when the send was refused.
    virtual bool NetSend(int code, int slot, int param) = 0;
    // Host: a seat's advice data to its member (codes 46 and 59).
    virtual bool NetSendAdvice(int code, int seat) = 0;
    // The face data of a local player at a position, one chunk per call; true
    // once the last chunk went out.
    virtual bool NetSendFaceChunk(int pos) = 0;
    // Host: whether the table may open: the faces of its people came (or
    // were waited for long enough) and its own went out.
    virtual bool NetFacesReady() = 0;
    // Reply bookkeeping: a reply pending from every guest (slot -1) or one
    // slot's member; whether any (or that one) is still pending.
    virtual void NetMarkRepliesPending(int slot) = 0;
    virtual bool NetIsReplyPending(int slot) = 0;
    virtual void NetClearReplyMarks() = 0;
    // Host: a player slot's reply to a request (codes 30, 47, 83): true once
    // it arrived, with its two values.
    virtual bool NetTakeReply(int slot, int code, int& kind, int& value) = 0;
    // Host: whether the guests have exchanged the hand's yaku result.
    virtual bool NetIsYakuResultDone() = 0;
    // Guest: tells the host that a presentation ended.
    virtual void NetSendSync() = 0;
    // The vs-human record: added to the record file in the host session,
    // otherwise sent to the host service; false when it could not be saved.
    virtual bool NetSaveVsHumanRecord(const VsHumanRecord& record) = 0;
    // Guest: the sequence event of the next received message (55 when none),
    // its parameter and the layer flags it brought. The table parts that
    // arrived go into the engine's incoming table copy.
    virtual int NetPollGuest(const NetGuestView& view, CTableCopy& incoming, int& param,
                             uint32_t& layerFlags) = 0;
};

// The roles of the program around a game, bundled: what the engine holds.
// Every role must outlive the engine. A window program, the network unit or
// a test can answer each role with its own object; CHeadlessHost answers all
// of them without a window, sound or network.
class CEngineHost
{
public:
    CEngineHost(IEngineApp& app, IEngineScreen& screen, IEngineFaces& faces, IEngineDialogs& dialogs,
                IEngineSound& sound, IEngineDebug& debug, IEngineNet& net)
        : m_pApp(&app), m_pScreen(&screen), m_pFaces(&faces), m_pDialogs(&dialogs), m_pSound(&sound),
          m_pDebug(&debug), m_pNet(&net)
    {
    }

    IEngineApp& App() const { return *m_pApp; }
    IEngineScreen& Screen() const { return *m_pScreen; }
    IEngineFaces& Faces() const { return *m_pFaces; }
    IEngineDialogs& Dialogs() const { return *m_pDialogs; }
    IEngineSound& Sound() const { return *m_pSound; }
    IEngineDebug& Debug() const { return *m_pDebug; }
    IEngineNet& Net() const { return *m_pNet; }
    // The network role of the next games (the window program swaps in the
    // session's role for network play).
    void SetNet(IEngineNet& net) { m_pNet = &net; }

private:
    IEngineApp* m_pApp;
    IEngineScreen* m_pScreen;
    IEngineFaces* m_pFaces;
    IEngineDialogs* m_pDialogs;
    IEngineSound* m_pSound;
    IEngineDebug* m_pDebug;
    IEngineNet* m_pNet;
};
