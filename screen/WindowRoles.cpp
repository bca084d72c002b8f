/*
 * Passes requests on to one host object through six narrow classes, covering the application, the
 * screen, the faces, the dialogs, the sound and the debug editors. Each method hands its arguments
 * to the host method of the same name in the same order and returns that method's result
 * unchanged. Nothing is checked, cached or reordered on the way, so ranges, call order and
 * failures are matters between the caller and the host. A change to a host signature has to be
 * repeated here.
 */
#include "screen/WindowRoles.h"

#include "screen/ScreenHost.h"

// The result is a reference, so the caller works on the host's settings object and not on a copy.
// GetCharCatalog and GetAppYakuData do the same for theirs.
CAppSettings& CWindowApp::GetAppSettings() { return m_Host.GetAppSettings(); }
std::string CWindowApp::GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue)
{
    // The default goes along to the host, which decides when it applies; no empty or missing value
    // is replaced here.
    return m_Host.GetProfileString(section, key, defaultValue);
}
void CWindowApp::WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string& value)
{
    m_Host.WriteProfileString(section, key, value);
}
CCharCatalog& CWindowApp::GetCharCatalog() { return m_Host.GetCharCatalog(); }
CYakuData& CWindowApp::GetAppYakuData() { return m_Host.GetAppYakuData(); }
EngineLocalTime CWindowApp::GetLocalTime() { return m_Host.GetLocalTime(); }
// Carries no answer back; a question that needs one goes through AskYesNo, whose bool is the
// host's reply.
void CWindowApp::ShowMessage(int id, const std::string& text, EngineMessageIcon icon)
{
    m_Host.ShowMessage(id, text, icon);
}
bool CWindowApp::AskYesNo(int id, const std::string& text) { return m_Host.AskYesNo(id, text); }
// The m_Host. prefix matters in all of these one-line methods: without it the call would name the
// method itself and recurse without end.
bool CWindowApp::IsMainWindowMinimised() { return m_Host.IsMainWindowMinimised(); }
bool CWindowApp::IsMenuOpen() { return m_Host.IsMenuOpen(); }
void CWindowApp::CloseMenus() { m_Host.CloseMenus(); }
void CWindowApp::FlashMainWindow(bool invert) { m_Host.FlashMainWindow(invert); }
void CWindowApp::EnableMainWindow(bool enable) { m_Host.EnableMainWindow(enable); }
bool CWindowApp::IsDocumentGameRunning() { return m_Host.IsDocumentGameRunning(); }
// The host's bool is handed straight back and nothing is reported here, so a caller that ignores
// it learns nothing of a failed save.
bool CWindowApp::SaveGameFile(const std::string& path) { return m_Host.SaveGameFile(path); }

// The dirty rectangle is the caller's own variable, passed by reference. It is neither cleared
// before the call nor adjusted after it, so the caller must set it up first. ComposePanels works
// alike.
void CWindowScreen::Redraw(uint32_t layerFlags, EngineRect& dirty) { m_Host.Redraw(layerFlags, dirty); }
void CWindowScreen::ComposePanels(EngineRect& dirty) { m_Host.ComposePanels(dirty); }
// Returns a result that the caller has to look at, as does CreateTableGraphics; the calls that end
// or free things return nothing.
bool CWindowScreen::BuildTableDisplay() { return m_Host.BuildTableDisplay(); }
void CWindowScreen::EndTableDisplay() { m_Host.EndTableDisplay(); }
bool CWindowScreen::CreateTableGraphics() { return m_Host.CreateTableGraphics(); }
void CWindowScreen::FreeTableGraphics() { m_Host.FreeTableGraphics(); }
void CWindowScreen::ReleaseTableGraphics() { m_Host.ReleaseTableGraphics(); }
void CWindowScreen::DisplayOptionChanged(EngineDisplayOption option) { m_Host.DisplayOptionChanged(option); }
// Both sizes come back through the references. No value is set here beforehand, so the caller sees
// just what the host leaves in them.
void CWindowScreen::GetTableSize(int& width, int& height) { m_Host.GetTableSize(width, height); }
void CWindowScreen::SetPanelColours(uint32_t colour, int opacity) { m_Host.SetPanelColours(colour, opacity); }
void CWindowScreen::ShowPanel(int panel) { m_Host.ShowPanel(panel); }
void CWindowScreen::HidePanel(int panel) { m_Host.HidePanel(panel); }
// The coordinates go on as given, negative ones included; no clamping to the table takes place at
// this level.
void CWindowScreen::MovePanel(int panel, int x, int y) { m_Host.MovePanel(panel, x, y); }
void CWindowScreen::BringPanelToTop(int panel) { m_Host.BringPanelToTop(panel); }
bool CWindowScreen::IsPanelVisible(int panel) { return m_Host.IsPanelVisible(panel); }
// Width and height are filled in by the host, as in GetTableSize, so two separate variables are
// needed.
void CWindowScreen::GetPanelSize(int panel, int& width, int& height)
{
    m_Host.GetPanelSize(panel, width, height);
}
bool CWindowScreen::PanelAction(int kind, int x, int y) { return m_Host.PanelAction(kind, x, y); }
void CWindowScreen::UpdateActionBar() { m_Host.UpdateActionBar(); }
// Five plain ints in a row: swapping two, say honba and sticks, still compiles, so their order
// must match the host's declaration exactly.
void CWindowScreen::DrawRoundInfo(int windRound, int hand, int honba, int sticks, int wallLeft)
{
    m_Host.DrawRoundInfo(windRound, hand, honba, sticks, wallLeft);
}
void CWindowScreen::ShowMenuSubPanel(bool show) { m_Host.ShowMenuSubPanel(show); }
void CWindowScreen::DrawSeatMap() { m_Host.DrawSeatMap(); }
void CWindowScreen::ShowBanner(int kind) { m_Host.ShowBanner(kind); }
void CWindowScreen::HideBanner() { m_Host.HideBanner(); }
void CWindowScreen::ShowTutorialHint(int hint) { m_Host.ShowTutorialHint(hint); }
// Returns the host's bool, whereas ShowTutorialHint returns nothing; IsTutorialOpen is the way to
// ask about the state later.
bool CWindowScreen::ShowTutorial(int page) { return m_Host.ShowTutorial(page); }
bool CWindowScreen::IsTutorialOpen() { return m_Host.IsTutorialOpen(); }
void CWindowScreen::HideTutorial() { m_Host.HideTutorial(); }
void CWindowScreen::SetDisplayMark(EngineMark mark, int value) { m_Host.SetDisplayMark(mark, value); }
void CWindowScreen::ClearTalking(int pos) { m_Host.ClearTalking(pos); }
void CWindowScreen::UpdateTileName() { m_Host.UpdateTileName(); }
void CWindowScreen::RefreshCursor() { m_Host.RefreshCursor(); }
void CWindowScreen::ClearHandHighlight() { m_Host.ClearHandHighlight(); }
void CWindowScreen::DrawRoundStatus(int seat, int slide) { m_Host.DrawRoundStatus(seat, slide); }
// The assistant's tutorial has its own show, query and hide calls, separate from the three for the
// tutorial above.
bool CWindowScreen::ShowAssistantTutorial() { return m_Host.ShowAssistantTutorial(); }
bool CWindowScreen::IsAssistantTutorialOpen() { return m_Host.IsAssistantTutorialOpen(); }
void CWindowScreen::HideAssistantTutorial() { m_Host.HideAssistantTutorial(); }
void CWindowScreen::ShowAdviceNote(int code, int seat, int arg) { m_Host.ShowAdviceNote(code, seat, arg); }
int CWindowScreen::GetNewDiscardPlace(int pos) { return m_Host.GetNewDiscardPlace(pos); }
// Takes an int for the position and another for the gap, so swapped arguments would go unnoticed
// by the compiler.
void CWindowScreen::SetDiscardGap(int pos, int gap) { m_Host.SetDiscardGap(pos, gap); }

void CWindowFaces::RebuildFacePanels() { m_Host.RebuildFacePanels(); }
// The one const method among these forwarders, so it can be called through a const CWindowFaces.
int CWindowFaces::GetFacePanelRebuilds() const { return m_Host.GetFacePanelRebuilds(); }
void CWindowFaces::ShowFacePanel(int pos, int mode) { m_Host.ShowFacePanel(pos, mode); }
void CWindowFaces::HideFacePanel(int pos) { m_Host.HideFacePanel(pos); }
// Position, expression and variant are all ints and go on in this order; StopFaceAnimation and
// IsFaceAnimating need only the position.
void CWindowFaces::StartFaceAnimation(int pos, int expression, int variant)
{
    m_Host.StartFaceAnimation(pos, expression, variant);
}
void CWindowFaces::StopFaceAnimation(int pos) { m_Host.StopFaceAnimation(pos); }
bool CWindowFaces::IsFaceAnimating(int pos) { return m_Host.IsFaceAnimating(pos); }
void CWindowFaces::SetFaceAnimationMode(int mode) { m_Host.SetFaceAnimationMode(mode); }
// Steps all animations in one call, taking no position; the host's bool is returned for the
// caller's loop to interpret.
bool CWindowFaces::StepFaceAnimations() { return m_Host.StepFaceAnimations(); }
void CWindowFaces::ShowNamePlate(int pos, int mode) { m_Host.ShowNamePlate(pos, mode); }
void CWindowFaces::ClearPlateMarks(int pos) { m_Host.ClearPlateMarks(pos); }
void CWindowFaces::UpdateSeatPanels(int pos, int mode) { m_Host.UpdateSeatPanels(pos, mode); }
void CWindowFaces::HideSeatPanels() { m_Host.HideSeatPanels(); }
void CWindowFaces::ShowSeatPopup(int pos, int kind, int flags) { m_Host.ShowSeatPopup(pos, kind, flags); }
void CWindowFaces::HideSeatPopup(int pos) { m_Host.HideSeatPopup(pos); }
// The text is passed by const reference, so no copy is made here and the host cannot alter the
// caller's string through it.
void CWindowFaces::ShowBalloon(int pos, const std::string& text, int style)
{
    m_Host.ShowBalloon(pos, text, style);
}
void CWindowFaces::HideAllBalloons() { m_Host.HideAllBalloons(); }
bool CWindowFaces::StepBalloons() { return m_Host.StepBalloons(); }
// The shift is unsigned: an int of -1 would arrive as 4294967295 ms, so a negative correction
// cannot be expressed.
void CWindowFaces::ShiftBalloonTimers(uint32_t ms) { m_Host.ShiftBalloonTimers(ms); }
void CWindowFaces::EndSerifu() { m_Host.EndSerifu(); }
void CWindowFaces::SetChatterTimer(bool on) { m_Host.SetChatterTimer(on); }
void CWindowFaces::ShowClosingLine(int pos, int kind) { m_Host.ShowClosingLine(pos, kind); }
void CWindowFaces::LoadAssistantFace(int slot) { m_Host.LoadAssistantFace(slot); }
void CWindowFaces::ShowAssistant(int mode) { m_Host.ShowAssistant(mode); }
void CWindowFaces::HideAssistantWindow() { m_Host.HideAssistantWindow(); }
void CWindowFaces::UpdateAssistant(int kind) { m_Host.UpdateAssistant(kind); }
void CWindowFaces::CloseAssistantAdvice() { m_Host.CloseAssistantAdvice(); }
void CWindowFaces::StartReachCutIn(int pos) { m_Host.StartReachCutIn(pos); }
// Start, step, end and the running query are independent calls. No state is kept here to tie them
// together, so the caller drives the sequence.
bool CWindowFaces::StepReachCutIn() { return m_Host.StepReachCutIn(); }
void CWindowFaces::EndReachCutIn() { m_Host.EndReachCutIn(); }
bool CWindowFaces::IsReachCutInRunning() { return m_Host.IsReachCutInRunning(); }
// Showing and hiding share this call; mode, action and state are passed on even when show is
// false.
void CWindowFaces::SetRepeatPanel(bool show, int mode, int action, int state)
{
    m_Host.SetRepeatPanel(show, mode, action, state);
}
void CWindowFaces::ShowTileName(int kind) { m_Host.ShowTileName(kind); }
void CWindowFaces::ShowScoreGraphWindow() { m_Host.ShowScoreGraphWindow(); }

// The sink is a non-const reference, so the host can call into the game through it while handling
// the settings.
void CWindowDialogs::RunSystemSettings(IEngineSettingsSink& game) { m_Host.RunSystemSettings(game); }
EngineSoundSwitches CWindowDialogs::RunSoundSettings() { return m_Host.RunSoundSettings(); }
void CWindowDialogs::RunYakuManagement(CYakuData& yaku, bool readOnly)
{
    // The catalogue stays a writable reference even when readOnly is true. The flag is the sole
    // sign that it must not be changed, and it is up to the host to honour it.
    m_Host.RunYakuManagement(yaku, readOnly);
}
// The rule and its name are const references and there is no return value, so no edited rule comes
// back through this call.
void CWindowDialogs::RunRuleSettings(const RuleRecord& rule, const std::string& ruleSetName, bool readOnly)
{
    m_Host.RunRuleSettings(rule, ruleSetName, readOnly);
}
// Three results come back: the bool, and whatever the host writes into name and mode. The
// hanchanType is passed by value and stays as it was for the caller.
bool CWindowDialogs::RunAssistantSelect(std::string& name, int& mode, int hanchanType)
{
    return m_Host.RunAssistantSelect(name, mode, hanchanType);
}
bool CWindowDialogs::AskOpenRiichi() { return m_Host.AskOpenRiichi(); }
bool CWindowDialogs::AskLeaveParlour() { return m_Host.AskLeaveParlour(); }
int CWindowDialogs::AskStackedYaku(const CYakuTable& table) { return m_Host.AskStackedYaku(table); }
bool CWindowDialogs::AskSaveVsRecord() { return m_Host.AskSaveVsRecord(); }
void CWindowDialogs::RunWinResultDialog(const EngineWinDialogData& data) { m_Host.RunWinResultDialog(data); }
void CWindowDialogs::RunAbortDialog(int kind, int autoCloseMs) { m_Host.RunAbortDialog(kind, autoCloseMs); }
void CWindowDialogs::RunScoreGraphDialog(int autoCloseMs) { m_Host.RunScoreGraphDialog(autoCloseMs); }
// The array type fixes the result at 132 bytes at compile time, so no length needs to be passed or
// tested.
bool CWindowDialogs::OpenGameResult(const std::array<uint8_t, 132>& result, bool allComputer, int autoCloseMs,
                                    bool autoPlayMark)
{
    return m_Host.OpenGameResult(result, allComputer, autoCloseMs, autoPlayMark);
}
// Returns an int where the other step calls return a bool, so it should not be reduced to a plain
// true or false test without knowing the host's values.
int CWindowDialogs::StepGameResult() { return m_Host.StepGameResult(); }
void CWindowDialogs::CloseGameResult() { m_Host.CloseGameResult(); }
// An empty list is forwarded like any other; there is no early return for it.
bool CWindowDialogs::AddYakumanRecords(const std::vector<YakumanRecordEntry>& entries)
{
    return m_Host.AddYakumanRecords(entries);
}
void CWindowDialogs::WriteRecordHand(const RecordHand& hand) { m_Host.WriteRecordHand(hand); }

void CWindowSound::PlayEffect(int effect, int pan) { m_Host.PlayEffect(effect, pan); }
void CWindowSound::StopEffect(int effect) { m_Host.StopEffect(effect); }
void CWindowSound::PlayAnnounce(int n) { m_Host.PlayAnnounce(n); }
void CWindowSound::StopAnnounce() { m_Host.StopAnnounce(); }
// Takes no number, unlike PlayAnnounce, so the question cannot be narrowed to one particular
// announcement.
bool CWindowSound::IsAnnounceDone() { return m_Host.IsAnnounceDone(); }
// The int returned is the host's and is not what the later calls take: StopVoice and IsVoiceDone
// identify a voice by the same seat, kind and variant again.
int CWindowSound::PlayVoice(int seat, int kind, int variant) { return m_Host.PlayVoice(seat, kind, variant); }
void CWindowSound::StopVoice(int seat, int kind, int variant) { m_Host.StopVoice(seat, kind, variant); }
bool CWindowSound::IsVoiceDone(int seat, int kind, int variant)
{
    return m_Host.IsVoiceDone(seat, kind, variant);
}
bool CWindowSound::LoadSeatVoices(int seat, const std::string& voiceName)
{
    return m_Host.LoadSeatVoices(seat, voiceName);
}
// Differs from LoadSeatVoices by the extra folder. Both strings have the same type, so the voice
// name has to come before the folder.
bool CWindowSound::LoadSeatVoicesFromDisc(int seat, const std::string& voiceName, const std::string& folder)
{
    return m_Host.LoadSeatVoicesFromDisc(seat, voiceName, folder);
}
// Names no seat, so the voices of a single seat cannot be released through this class.
void CWindowSound::FreeVoices() { m_Host.FreeVoices(); }
bool CWindowSound::LoadEffects(bool fromDisc) { return m_Host.LoadEffects(fromDisc); }
void CWindowSound::FreeEffects() { m_Host.FreeEffects(); }
EngineSoundSwitches CWindowSound::GetSoundSwitches() { return m_Host.GetSoundSwitches(); }
// Starting and updating each return the host's bool, while StopBgm gives no confirmation;
// GetBgmTrack is there to ask which track the host reports.
bool CWindowSound::PlayBgm(int track) { return m_Host.PlayBgm(track); }
bool CWindowSound::UpdateBgm() { return m_Host.UpdateBgm(); }
void CWindowSound::StopBgm() { m_Host.StopBgm(); }
int CWindowSound::GetBgmTrack() { return m_Host.GetBgmTrack(); }

EngineDebugState CWindowDebug::GetDebugState() { return m_Host.GetDebugState(); }
// Table and dealer are both writable references, so an edit reaches the caller's variables
// directly. The four editors below take only the table.
void CWindowDebug::DebugOyaEdit(CTaku& table, int& dealer) { m_Host.DebugOyaEdit(table, dealer); }
void CWindowDebug::DebugHaipaiEdit(CTaku& table) { m_Host.DebugHaipaiEdit(table); }
void CWindowDebug::DebugDoraEdit(CTaku& table) { m_Host.DebugDoraEdit(table); }
void CWindowDebug::DebugTsumikomi(CTaku& table) { m_Host.DebugTsumikomi(table); }
void CWindowDebug::DebugTsumoEdit(CTaku& table) { m_Host.DebugTsumoEdit(table); }
