/*
 * Connects the game engine to its host's sound, screen, dialogs and settings, and holds the
 * display options, the random generator, the choice of speech lines and the player's pause. An
 * option enters through SetOption or a setter, is compared with the kept value, stored, and
 * reported to the screen only on a change. Switches of the game record also go through
 * SetSysGameOption, which copies them to the system settings. One generator serves speech lines,
 * tile designs and the callers of Random, so each extra draw shifts the numbers that follow. Pause
 * and Resume only set flags; RunPause must then be called repeatedly to move the panel.
 */
#include "characters/SerifuDoc.h"
#include "engine/EngineTexts.h"
#include "engine/GameEngine.h"
#include "game/GameRandom.h"
#include "platform/Clock.h"
#include "records/AppSettings.h"

#include <algorithm>

namespace
{
// The research game's panel of the coming wall tiles.
constexpr int kPanelWallTiles = 13;
// The chance of each of the ten lines of an event when the line is chosen at
// random: the first lines are the common ones.
constexpr std::array<int, 10> kSerifuWeights = {25, 20, 15, 15, 10, 5, 4, 3, 2, 1};

// Game options of SysGameRecord by index.
constexpr int kOptShowTenbou = 1;
constexpr int kOptAutomatic = 2;
constexpr int kOptShowGamePass = 3;
constexpr int kOptOpenRepeat = 4;
// First of the event switches: switch n of EvtSetting is field 5 + n, so the five switches 0 to 4
// fill fields 5 to 9 and end just before kOptScoreStat.
constexpr int kOptEvtSetting = 5;
constexpr int kOptScoreStat = 10;
constexpr int kOptScore = 11;
constexpr int kOptHideKawaNakare = 12;
constexpr int kOptShowDiceGuide = 13;
constexpr int kOptShowKeyGuide = 14;
constexpr int kOptOpenNotShowYama = 15;
// An index into EvtSetting, not a field number like the constants above; as a field this switch is
// 5 + 4 = 9.
constexpr int kSpeechSwitch = 4;
} // namespace

// ---- sound

int CGameEngine::VoiceKindOfEvent(int event)
{
    // Maps an engine event to the sound layer's voice kind; event 2 gives kind 6 and event 4 gives
    // kind 0. Kind 0 is valid, so callers test for a negative result, which means the event has no
    // voice.
    static constexpr int kKinds[10] = {1, 2, 6, 5, 0, 3, 4, 7, 8, 9};
    return event >= 0 && event < 10 ? kKinds[event] : -1;
}

void CGameEngine::PlaySoundEffect(int effect, int seat)
{
    // A silent game starts no effects. The sound layer takes -1 for an effect that belongs to no
    // seat.
    if (!m_fSilent)
        m_Host.Sound().PlayEffect(effect, seat == kNoPosition ? -1 : seat);
}

void CGameEngine::StopSoundEffect(int effect)
{
    if (!m_fSilent)
        m_Host.Sound().StopEffect(effect);
}

void CGameEngine::PlayAnnounce(int n)
{
    if (!m_fSilent)
        m_Host.Sound().PlayAnnounce(n);
}

// Returns what the sound layer gives for the started voice, or -1 when nothing was started because
// the game is silent or the event has no voice.
int CGameEngine::PlayVoice(int seat, int event, int variant)
{
    const int kind = VoiceKindOfEvent(event);
    if (m_fSilent || kind < 0)
        return -1;
    return m_Host.Sound().PlayVoice(seat, kind, variant);
}

void CGameEngine::StopVoice(int seat, int event, int variant)
{
    // Unlike PlayVoice, stopping does not look at the silent flag, so a voice that began before
    // the game was silenced can still be ended.
    const int kind = VoiceKindOfEvent(event);
    if (kind >= 0)
        m_Host.Sound().StopVoice(seat, kind, variant);
}

bool CGameEngine::IsVoiceDone(int seat, int event, int variant)
{
    // A silent game never waits for a voice.
    const int kind = VoiceKindOfEvent(event);
    // An event without a voice counts as done too; a caller waiting for the end would otherwise
    // wait for something that never started.
    if (m_fSilent || kind < 0)
        return true;
    return m_Host.Sound().IsVoiceDone(seat, kind, variant);
}

// Loads the voice set of one slot, or of all slots when given kNoPosition. Each set is found by
// the voice name of the slot's character, so the characters must be loaded first. Nothing happens
// while the sound device or the voices are switched off.
void CGameEngine::LoadSeatVoices(int slot)
{
    const EngineSoundSwitches sw = m_Host.Sound().GetSoundSwitches();
    if (!sw.device || !sw.voices)
        return;
    for (int s = 0; s < kSlots; ++s)
        if (slot == kNoPosition || s == slot)
            m_Host.Sound().LoadSeatVoices(s, m_SlotChara[Slot(s)].GetVoiceName());
}

// Works like LoadSeatVoices, with the same switches and the same meaning of kNoPosition, but takes
// the voice sets from the given folder.
void CGameEngine::LoadSeatVoicesFromDisc(const std::string& folder, int slot)
{
    const EngineSoundSwitches sw = m_Host.Sound().GetSoundSwitches();
    if (!sw.device || !sw.voices)
        return;
    for (int s = 0; s < kSlots; ++s)
        if (slot == kNoPosition || s == slot)
            m_Host.Sound().LoadSeatVoicesFromDisc(s, m_SlotChara[Slot(s)].GetVoiceName(), folder);
}

void CGameEngine::FreeVoices() { m_Host.Sound().FreeVoices(); }

bool CGameEngine::PlayBgm(int track) { return m_Host.Sound().PlayBgm(track); }

bool CGameEngine::UpdateBgm() { return m_Host.Sound().UpdateBgm(); }

int CGameEngine::GetBgmTrack() { return m_Host.Sound().GetBgmTrack(); }

void CGameEngine::StopBgm()
{
    // UpdateBgm serves here as the test for music that is playing; Pause uses it the same way.
    if (m_Host.Sound().UpdateBgm())
        m_Host.Sound().StopBgm();
}

// ---- random numbers and speech lines

void CGameEngine::SeedRandom(int seed)
{
    // The generator is created on first use, here or in Random, whichever comes first. Seeding
    // again keeps the object and restarts its sequence.
    if (!m_pRandom)
        m_pRandom = std::make_unique<CGameRandom>();
    m_pRandom->Seed(seed);
}

int CGameEngine::Random()
{
    if (!m_pRandom)
        m_pRandom = std::make_unique<CGameRandom>();
    return m_pRandom->Next();
}

// Finds the text a character speaks for an event. Events 0 to 9 use the event lines of the
// character's voice set, 11 to 17 the situation lines. With the speech switch off, an invalid
// slot, another event number or no line found, the text falls back to the built-in one, and it
// stays empty if there is none either.
void CGameEngine::PickSerifu(std::string& out, int slot, int event, int index)
{
    out.clear();
    const bool situation = event >= 11 && event <= 17;
    if (IsSlot(slot) && m_SysGame.EvtSetting[kSpeechSwitch] != 0)
    {
        const std::string& set = m_SlotChara[Slot(slot)].GetVoiceName();
        // Only event 9 and the situations draw a line at random, and only when the caller passes
        // -1. A given index is used as it is and takes no number from the generator.
        if ((event == 9 || situation) && index == -1)
        {
            const int r = Random() % 100;
            int sum = 0;
            index = static_cast<int>(kSerifuWeights.size()) - 1;
            for (std::size_t i = 0; i < kSerifuWeights.size(); ++i)
            {
                sum += kSerifuWeights[i];
                if (sum > r)
                {
                    index = static_cast<int>(i);
                    break;
                }
            }
        }
        const CSerifuDoc& doc = GetSerifuDoc();
        const auto lookUp = [&](int line)
        {
            // Situation events are numbered from 0 in the document, so event 11 asks for situation
            // 0 and event 17 for situation 6. They also depend on the slot's parameter set. Event
            // 10 looks nothing up and leaves the text empty.
            if (event >= 0 && event <= 9)
                doc.GetEventLine(out, set, event, line);
            else if (situation)
                doc.GetSituationLine(out, set, event - 11, m_nParamSet[Slot(slot)], line);
        };
        lookUp(index);
        if (out.empty() && index >= 1)
            lookUp(0);
    }
    if (out.empty())
        if (const char* text = enginetext::DefaultSerifu(event))
            out = text;
}

// ---- queries and records

void CGameEngine::SaveSlotChara(int slot)
{
    if (IsSlot(slot))
        m_SlotChara[Slot(slot)].SaveChara();
}

// Picks the tile design for the table and stores it both as the current design and in the table
// display record. An empty list gives design 0, and without multiple designs the first entry is
// used. Every call may move on to another design, so it should run once per intended change.
int CGameEngine::ChooseTileDesign()
{
    int design = 0;
    if (!m_TileDesigns.empty())
    {
        const int count = static_cast<int>(m_TileDesigns.size());
        design = m_TileDesigns[0];
        if (m_fMultiDesign && m_fRandomDesign)
        {
            // Draw until the design changes; a list of one design has no other.
            if (count >= 2 && std::any_of(m_TileDesigns.begin(), m_TileDesigns.end(),
                                          [this](int32_t d) { return d != m_nTileDesign; }))
            {
                // The check above guarantees at least one entry that differs from the current
                // design; without it a list such as 3, 3 with current design 3 would loop forever.
                do
                    design = m_TileDesigns[static_cast<std::size_t>(Random() % count)];
                while (design == m_nTileDesign);
            }
        }
        else if (m_fMultiDesign)
        {
            // Designs in turn: with the list 3, 5, 8 a current 5 gives 8. After the last entry, or
            // when the current design is not in the list, the first entry set above stays chosen.
            const auto it = std::find(m_TileDesigns.begin(), m_TileDesigns.end(), m_nTileDesign);
            if (it != m_TileDesigns.end() && it + 1 != m_TileDesigns.end())
                design = *(it + 1);
        }
    }
    m_nTileDesign = design;
    m_TableDisplay.field[TableDisplayState::kTileDesign] = design;
    return design;
}

// The results are codes, not an ascending scale: below 10000 gives 2, from 10000 to 39999 gives 0,
// and 40000 or more gives 1.
int CGameEngine::PointsRankOfPoints(int points)
{
    if (points < 10000)
        return 2;
    return points < 40000 ? 0 : 1;
}

// Here the classes do ascend: 7999 gives 0, 8000 gives 1 and 16000 gives 2.
int CGameEngine::PointsClass(int value)
{
    if (value < 8000)
        return 0;
    return value < 16000 ? 1 : 2;
}

bool CGameEngine::CanShowRuleTools() const
{
    // Refused only to a guest in a running network game whose guest settings flag is not set;
    // everyone else may open the tools.
    return !(m_fRunning && m_nGameType == kGameNetGuest && !m_fNetGuestSettings);
}

void CGameEngine::RefreshOpenHands()
{
    if (!m_fDisplayReady)
        return;
    // Hands lie open in a research game, in a replay with open display, or when the debug state
    // asks for it. SetOption repeats this condition for OpenNotShowYama, so the two must be
    // changed together.
    const bool open = m_nGameType == kGameResearch || (m_Replay.IsReplaying() && m_fRepeatOpen) ||
                      m_Host.Debug().GetDebugState().openHands != 0;
    for (int pos = 0; pos < kSlots; ++pos)
        SetHandOpenMode(pos, open ? 2 : 1);
    // The wall follows the hands, except that OpenNotShowYama keeps it closed while the hands are
    // open.
    SetWallOpen(open && !m_SysGame.Field(kOptOpenNotShowYama) ? 1 : 0);
    m_Host.Screen().Redraw(0xFFFFFFFFu, m_rcDirty);
}

// ---- display option setters

void CGameEngine::OptionChanged(EngineDisplayOption option)
{
    // Before the display is ready a changed option is only stored, and the screen is not told.
    if (m_fDisplayReady)
        m_Host.Screen().DisplayOptionChanged(option);
}

// Sets one field of the game record and returns whether it changed, which callers use to decide on
// a redraw. Field returns a reference, so the assignment writes straight into the record. An
// unchanged value returns early and leaves the system settings alone.
bool CGameEngine::SetSysGameOption(int index, int flag)
{
    int32_t& value = m_SysGame.Field(index);
    if (value == flag)
        return false;
    value = flag;
    // The game's options are the user's: a switch turned in the game (its
    // menu, its commands) is what the system settings show and keep, so
    // that their OK does not turn it back.
    CAppSettings& app = m_Host.App().GetAppSettings();
    // The kept record is copied, changed in this one field and stored back, so the user's other
    // settings are not overwritten by the running game's values.
    SysGameRecord kept = app.GetSysGameRecord();
    if (kept.Field(index) != flag)
    {
        kept.Field(index) = flag;
        app.SetSysGameRecord(kept);
    }
    return true;
}

void CGameEngine::SetBackground(const std::string& name, int mode)
{
    if (name == m_strBgName && mode == m_nBgMode)
        return;
    m_strBgName = name;
    m_nBgMode = mode;
    if (m_fRunning)
        m_Host.Screen().DisplayOptionChanged(EngineDisplayOption::Background);
}

void CGameEngine::SetScreenSize(int size)
{
    if (size == m_nScreenSize)
        return;
    m_nScreenSize = size;
    if (!m_fRunning)
        return;
    m_Host.Screen().DisplayOptionChanged(EngineDisplayOption::ScreenSize);
    // The research game's panel of the coming wall tiles goes with the strip
    // wall of the smaller sizes.
    if (m_nGameType != kGameResearch || !m_fDisplayReady)
        return;
    // Any size other than 0 shows the panel. The round status is drawn before the panel appears,
    // and size 0 hides the panel again.
    m_fRoundStatus = size != 0 ? 1 : 0;
    if (m_fRoundStatus)
    {
        m_Host.Screen().DrawRoundStatus(kNoPosition, 0);
        m_Host.Screen().ShowPanel(kPanelWallTiles);
    }
    else
        m_Host.Screen().HidePanel(kPanelWallTiles);
}

namespace
{
// The game's switches: where each is kept in the system settings record and
// what the screen must show again when it changes.
struct SysGameSwitch
{
    EngineOption option;
    int field;
    // When false, the switch is stored without telling the screen, and the display member is only
    // a filler that must not be used.
    bool shown;
    EngineDisplayOption display;
};
// To add a switch of the game record it is enough to add a row here: SetOption and GetOption both
// find their field through this table. Options with handling of their own, such as ScreenSize and
// Event, are not listed.
constexpr SysGameSwitch kSysGameSwitches[] = {
    {EngineOption::ScoreDisplay, kOptScore, true, EngineDisplayOption::ScoreDisplay},
    {EngineOption::ShowTenbou, kOptShowTenbou, true, EngineDisplayOption::ShowTenbou},
    {EngineOption::HideKawaNakare, kOptHideKawaNakare, true, EngineDisplayOption::HideKawaNakare},
    {EngineOption::ShowDiceGuide, kOptShowDiceGuide, true, EngineDisplayOption::ShowDiceGuide},
    {EngineOption::ShowKeyGuide, kOptShowKeyGuide, true, EngineDisplayOption::ShowKeyGuide},
    {EngineOption::OpenNotShowYama, kOptOpenNotShowYama, true, EngineDisplayOption::OpenNotShowYama},
    {EngineOption::Automatic, kOptAutomatic, false, {}},
    {EngineOption::ScoreStatShow, kOptScoreStat, false, {}},
    {EngineOption::ShowGamePass, kOptShowGamePass, false, {}},
    {EngineOption::OpenRepeat, kOptOpenRepeat, false, {}},
};

const SysGameSwitch* FindSysGameSwitch(EngineOption option)
{
    for (const SysGameSwitch& s : kSysGameSwitches)
        if (s.option == option)
            return &s;
    return nullptr;
}
} // namespace

// Sets any option by its identifier. The index matters only for Event, where it selects the
// switch. Options not handled in the switch statement are looked up in kSysGameSwitches, and an
// unknown option is ignored.
void CGameEngine::SetOption(EngineOption option, int value, int index)
{
    switch (option)
    {
    case EngineOption::ScreenSize:
        SetScreenSize(value);
        return;
    case EngineOption::FaceSize:
    case EngineOption::AssistantMode:
    {
        int& kept = option == EngineOption::FaceSize ? m_nFaceSize : m_nAssistMode;
        if (value == kept)
            return;
        kept = value;
        OptionChanged(option == EngineOption::FaceSize ? EngineDisplayOption::FaceSize
                                                       : EngineDisplayOption::AssistantMode);
        return;
    }
    case EngineOption::Event:
        // The bound protects the neighbouring fields: event index 5 would otherwise be field 10,
        // which is kOptScoreStat.
        if (index < 0 || index >= SysGameRecord::kEvtCount)
            return;
        if (SetSysGameOption(kOptEvtSetting + index, value))
            OptionChanged(EngineDisplayOption::EventOption);
        return;
    default:
        break;
    }
    const SysGameSwitch* sw = FindSysGameSwitch(option);
    // The order of the tests matters: SetSysGameOption stores the value as a side effect, so it
    // must come before the test of shown, or hidden switches would not be saved.
    if (sw == nullptr || !SetSysGameOption(sw->field, value) || !sw->shown)
        return;
    if (option == EngineOption::OpenNotShowYama)
    {
        // This option only matters while hands are open; with closed hands the wall stays closed
        // either way and needs no refresh.
        const bool open = m_nGameType == kGameResearch || (m_Replay.IsReplaying() && m_fRepeatOpen) ||
                          m_Host.Debug().GetDebugState().openHands != 0;
        if (open)
            RefreshOpenHands();
    }
    OptionChanged(sw->display);
}

int CGameEngine::GetOption(EngineOption option, int index) const
{
    switch (option)
    {
    case EngineOption::ScreenSize:
        return m_nScreenSize;
    case EngineOption::FaceSize:
        return m_nFaceSize;
    case EngineOption::AssistantMode:
        return m_nAssistMode;
    case EngineOption::Event:
        // The switch past the presentation switches is the replay's open
        // display.
        if (index < 0)
            return 0;
        return index < SysGameRecord::kEvtCount ? m_SysGame.EvtSetting[static_cast<std::size_t>(index)]
                                                : m_SysGame.Field(kOptOpenRepeat);
    default:
        break;
    }
    // Reads the running game's record, not the system settings; an option found nowhere gives 0.
    const SysGameSwitch* sw = FindSysGameSwitch(option);
    return sw != nullptr ? m_SysGame.Field(sw->field) : 0;
}

void CGameEngine::SetTileDesignList(int multiple, const std::vector<int32_t>& list, int random)
{
    // Equal settings must return here, because ChooseTileDesign could otherwise move on to the
    // next design each time the settings are applied unchanged.
    if (multiple == m_fMultiDesign && list == m_TileDesigns && random == m_fRandomDesign)
        return;
    m_fMultiDesign = multiple;
    m_TileDesigns = list;
    m_fRandomDesign = random;
    // The design is chosen before the screen is told, so that a redraw finds the new one.
    ChooseTileDesign();
    OptionChanged(EngineDisplayOption::TileDesign);
}

void CGameEngine::SetStretch(int a, int b, int c, int force)
{
    const std::array<int, 3> stretch{a, b, c};
    // The force argument repeats the notice even for unchanged values.
    if (stretch == m_nStretch && !force)
        return;
    m_nStretch = stretch;
    OptionChanged(EngineDisplayOption::Stretch);
}

void CGameEngine::SetWindowColour(int r, int g, int b, int t, int force)
{
    const std::array<int, 3> colour{r, g, b};
    if (colour == m_nWindowColour && t == m_nWindowTransparency && !force)
        return;
    m_nWindowColour = colour;
    m_nWindowTransparency = t;
    if (m_fDisplayReady)
    {
        // Transparency is in percent; the panels' opacity runs 0-10000.
        const auto rgb =
            static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
        // Red is the lowest byte: r = 255, g = 128, b = 0 gives 0x0080FF. Each part must lie in 0
        // to 255, or it spills into its neighbour. A transparency of 30 gives (1000000 - 300000) /
        // 100 = 7000, and 100 gives 0.
        m_Host.Screen().SetPanelColours(rgb, (1000000 - t * 10000) / 100);
    }
}

void CGameEngine::SetAssistantName(const std::string& name)
{
    const int slot = m_Seats.GetPlayerAtPos(0);
    if (!IsSlot(slot))
        return;
    // The flag and the name must be set before ChangeSlotCharacter, which loads the assistant by
    // that name. An empty name removes the assistant.
    m_fHasAssistant[Slot(slot)] = name.empty() ? 0 : 1;
    m_strAssistantName[Slot(slot)] = name;
    ChangeSlotCharacter(slot);
    m_Host.Screen().Redraw(0xFFFFFFFFu, m_rcDirty);
}

// ---- settings dialogs

void CGameEngine::ShowSystemSettings() { m_Host.Dialogs().RunSystemSettings(*this); }

bool CGameEngine::IsNetworkGameRunning() const { return IsRunning() && IsNetworkGame(); }

// Sends each value through SetOption, so only real changes reach the screen, and a value the
// system settings already hold is not written back to them.
void CGameEngine::ApplySystemGameOptions(const SysGameRecord& record)
{
    SetOption(EngineOption::Automatic, record.Automatic);
    SetOption(EngineOption::ScoreDisplay, record.Score);
    SetOption(EngineOption::ShowTenbou, record.ShowTenbou);
    SetOption(EngineOption::ShowGamePass, record.ShowGamePass);
    SetOption(EngineOption::OpenRepeat, record.OpenRepeat);
    SetOption(EngineOption::HideKawaNakare, record.HideKawaNakare);
    SetOption(EngineOption::ShowDiceGuide, record.ShowDiceGuide);
    SetOption(EngineOption::ShowKeyGuide, record.ShowKeyGuide);
    SetOption(EngineOption::OpenNotShowYama, record.OpenNotShowYama);
    for (int event : {0, 2, 3, 4, 1})
        SetOption(EngineOption::Event, record.EvtSetting[static_cast<std::size_t>(event)], event);
}

void CGameEngine::ApplyDisplaySettings(const CDisplaySettings& display)
{
    SetBackground(display.BGBmp, display.BGPos);
    SetOption(EngineOption::FaceSize, display.Face);
    SetTileDesignList(display.PBMul, display.PBList, display.PBRnd);
    SetStretch(display.StretchL, display.StretchM, display.StretchS, 0);
    SetWindowColour(display.WCR, display.WCG, display.WCB, display.WCT, 0);
}

// Runs the sound dialog and brings the loaded sounds in line with the new switches. The switches
// are compared before and after, so only the sets concerned are loaded or freed. Without a running
// game nothing is loaded here.
void CGameEngine::ShowSoundSettings()
{
    const EngineSoundSwitches before = m_Host.Sound().GetSoundSwitches();
    const EngineSoundSwitches after = m_Host.Dialogs().RunSoundSettings();
    if (!m_fRunning)
        return;
    const bool deviceChanged = before.device != after.device;
    bool voices = deviceChanged || before.voices != after.voices;
    bool effects = deviceChanged || before.effects != after.effects;
    if (before.disc != after.disc)
    {
        // Changing the disc switch drops both sets, and then each set that is switched on is
        // loaded anew. With voices on and effects off, both are freed but only the voices return.
        m_Host.Sound().FreeEffects();
        m_Host.Sound().FreeVoices();
        voices = voices || after.voices;
        effects = effects || after.effects;
    }
    if (voices)
    {
        if (after.device && after.voices)
        {
            LoadSeatVoices(kNoPosition);
            if (after.disc)
                LoadSeatVoicesFromDisc(m_strDiscVoiceDir, kNoPosition);
        }
        else
        {
            m_Host.Sound().FreeVoices();
        }
    }
    if (effects)
    {
        if (after.device && after.effects)
        {
            // The program's own effects are loaded first and the disc's after them; the voices
            // above follow the same order.
            m_Host.Sound().LoadEffects(false);
            if (after.disc)
                m_Host.Sound().LoadEffects(true);
        }
        else
        {
            m_Host.Sound().FreeEffects();
        }
    }
}

void CGameEngine::ShowYakuSettings()
{
    if (!CanShowRuleTools())
        return;
    m_Host.Dialogs().RunYakuManagement(m_Host.App().GetAppYakuData(), m_Host.App().IsDocumentGameRunning());
}

void CGameEngine::ShowRuleSettings()
{
    m_Host.Dialogs().RunRuleSettings(m_Rule, m_strRuleName, m_fRunning != 0);
}

// Lets the user choose an assistant and the assistant mode. With a network session it only files a
// request; otherwise it runs the dialog, saves what changed and applies it to a running game. The
// handled flag stays false when an error message was shown instead, and is true even if the dialog
// was cancelled.
void CGameEngine::ShowAssistantSettings(bool& handled)
{
    handled = false;
    const int userSlot = GetUserPlayer();
    if (m_Host.Net().NetSessionExists())
    {
        if (!m_fRunning || userSlot < 0)
            m_Host.App().ShowMessage(enginetext::kAssistantNotNow, enginetext::kAssistantNotNowText,
                                     EngineMessageIcon::Error);
        else if (m_nGameType == kGameNetGuest && m_NetSeats.IsSpectator())
            m_Host.App().ShowMessage(enginetext::kAssistantSpectator, enginetext::kAssistantSpectatorText,
                                     EngineMessageIcon::Error);
        else
        {
            // The network layer opens the selection.
            m_NetSeats.SetAssistRequest(1);
            handled = true;
        }
        return;
    }
    CAppSettings& app = m_Host.App().GetAppSettings();
    // A running game starts from the assistant now at the table, otherwise from the name kept in
    // the profile.
    const std::string oldName = m_fRunning
                                    ? (userSlot >= 0 ? m_strAssistantName[Slot(userSlot)] : std::string())
                                    : m_Host.App().GetProfileString("Selmen", "Assistant", "");
    const int oldMode = app.GetSystemOptions().Assist;
    std::string name = oldName;
    int mode = oldMode;
    if (m_Host.Dialogs().RunAssistantSelect(name, mode, GetHanchanType()))
    {
        if (name != oldName)
        {
            m_Host.App().WriteProfileString("Selmen", "Assistant", name);
            if (m_fRunning)
                SetAssistantName(name);
        }
        if (mode != oldMode)
        {
            SystemOptions options = app.GetSystemOptions();
            options.Assist = mode;
            app.SetSystemOptions(options);
            if (m_fRunning)
                SetOption(EngineOption::AssistantMode, mode);
        }
    }
    handled = true;
}

void CGameEngine::DrawRoundInfo()
{
    const CTableCopy& shown = *m_pShown;
    // The round index counts through all rounds, four to a group: index 5 gives group 1 and round
    // 1, both counted from 0. The values come from the shown copy of the table, so the display
    // keeps to what the player has been shown.
    const int counter = shown.round.roundIndex;
    m_Host.Screen().DrawRoundInfo(AdjustByRule(counter / 4), counter % 4, shown.round.honba,
                                  shown.reachSticks, shown.wall.remaining);
}

void CGameEngine::ShowMenuSubPanel(bool show)
{
    // A request to hide always passes; a request to show also needs the menu panel flag.
    m_Host.Screen().ShowMenuSubPanel(show && m_fMenuSubPanel != 0);
}

int CGameEngine::PointsRank(int seat) const
{
    return PointsRankOfPoints(m_pShown->seat[Slot(seat)].sticks.GetTotal());
}

// ---- the player's pause

namespace
{
constexpr int kPausePanel = 23;
constexpr int kPauseMusic = 15;
constexpr int kPauseSlideStep = 16;
} // namespace

// Starts the pause: notes the time and the music, changes to the pause music and places the panel
// outside the table. The sliding itself is done by RunPause.
void CGameEngine::Pause()
{
    m_fPaused = 1;
    m_fSlideIn = 1;
    m_fSlideOut = 0;
    m_nPauseStart = platform::TimeGetTime();
    // The track must be noted before the pause music starts; -1 records that nothing was playing,
    // so RunPause ends in silence.
    m_nPauseBgm = m_Host.Sound().UpdateBgm() ? m_Host.Sound().GetBgmTrack() : -1;
    if (m_nPauseBgm >= 0)
        m_Host.Sound().StopBgm();
    m_Host.Sound().PlayBgm(kPauseMusic);
    int width = 0;
    int height = 0;
    int tableWidth = 0;
    int tableHeight = 0;
    m_Host.Screen().GetPanelSize(kPausePanel, width, height);
    m_Host.Screen().GetTableSize(tableWidth, tableHeight);
    // Just off the table's left edge, vertically centred.
    m_nPauseX = -width;
    m_Host.Screen().MovePanel(kPausePanel, m_nPauseX, (tableHeight - height) / 2);
    m_Host.Screen().BringPanelToTop(kPausePanel);
    m_Host.Screen().ShowPanel(kPausePanel);
}

void CGameEngine::Resume()
{
    if (!m_fPaused)
        return;
    // The pause is not over yet: m_fPaused stays set until RunPause has moved the panel out.
    // Called during the slide in, this turns the panel straight to sliding out from where it is.
    m_fSlideIn = 0;
    m_fSlideOut = 1;
}

// Moves the pause panel one step of 16 per call. It returns 0 while the panel rests, in the centre
// or hidden, and 1 when it did something. panelsDirty is set in the same cases.
int CGameEngine::RunPause(int& panelsDirty)
{
    panelsDirty = 0;
    if (!m_fSlideIn && !m_fSlideOut)
        return 0;
    int width = 0;
    int height = 0;
    int tableWidth = 0;
    int tableHeight = 0;
    m_Host.Screen().GetPanelSize(kPausePanel, width, height);
    m_Host.Screen().GetTableSize(tableWidth, tableHeight);
    const int y = (tableHeight - height) / 2;
    panelsDirty = 1;
    if (m_fSlideIn)
    {
        const int centre = (tableWidth - width) / 2;
        // The minimum stops the panel exactly at the centre, which the test below relies on. With
        // a table 800 wide and a panel of 200, x runs from -200; after 31 steps it is 296, and the
        // next would be 312 but becomes 300.
        m_nPauseX = std::min(m_nPauseX + kPauseSlideStep, centre);
        if (m_nPauseX == centre)
            m_fSlideIn = 0;
        m_Host.Screen().MovePanel(kPausePanel, m_nPauseX, y);
        return 1;
    }
    m_nPauseX += kPauseSlideStep;
    // In the same example the panel leaves from 300, is at 796 after 31 steps, and the next step,
    // 812, is past the edge and ends the pause.
    if (m_nPauseX <= tableWidth)
    {
        m_Host.Screen().MovePanel(kPausePanel, m_nPauseX, y);
        return 1;
    }
    if (m_nPauseBgm >= 0)
        m_Host.Sound().PlayBgm(m_nPauseBgm);
    else
        m_Host.Sound().StopBgm();
    m_fPaused = 0;
    m_fSlideOut = 0;
    m_Host.Screen().HidePanel(kPausePanel);
    m_Host.Screen().UpdateActionBar();
    // The measured time includes both slides. Balloon timers are moved on by it, so that speech
    // balloons do not run out because of the pause.
    m_nLastPauseMs = platform::TimeGetTime() - m_nPauseStart;
    m_Host.Faces().ShiftBalloonTimers(m_nLastPauseMs);
    return 1;
}
