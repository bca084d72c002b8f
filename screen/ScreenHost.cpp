#include "screen/ScreenHost.h"

#include "engine/EngineViews.h"
#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "game/TakuGame.h"
#include "picture/Baf.h"
#include "picture/DibPicture.h"
#include "platform/Clock.h"
#include "screen/GameResultDlg.h"
#include "screen/GameScreen.h"
#include "screen/PaiNamePanel.h"
#include "screen/PinchuiDlg.h"
#include "screen/ResultTable.h"
#include "screen/ScoreGraphDlg.h"
#include "screen/ScreenLayout.h"
#include "screen/SurfacePainter.h"
#include "screen/TvView.h"
#include "screen/VirtualKeys.h"
#include "screen/WindowLayouts.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"
#include "widgets/ControlId.h"
#include "widgets/HeldKeys.h"
#include "widgets/LeaveParlourDlg.h"
#include "widgets/OpenRiichiDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <array>
#include <filesystem>

#include "resources/TvResources.h"

using namespace screenpanel;

namespace
{
constexpr QRgb kFelt = qRgb(24, 96, 64);
constexpr std::array<const char*, 4> kWindNames = {"東", "南", "西", "北"};

QString Points(int points) { return QString::number(points) + QStringLiteral(" 点"); }

// Layer flags of the rivers: one discard, one turn of the idle chatter.
constexpr uint32_t kRiverLayers = 0xF0;
constexpr int kBarHeight = 24;
// Menus open inside one another at most this deep.
constexpr int kMaxPopupDepth = 8;
// "The table's background picture was not found."
constexpr int kStrBackgroundMissing = 4703;
// "Save the record of this match among people?"
constexpr int kStrSaveVsRecord = 4777;
} // namespace

CScreenHost::CScreenHost(IScreenHostApp& app, CCharCatalog& catalog) : m_App(app), m_Catalog(catalog) {}

CEngineHost CScreenHost::Roles()
{
    return CEngineHost(m_AppRole, m_ScreenRole, m_FacesRole, m_DialogsRole, m_SoundRole, m_DebugRole,
                       m_NetRole);
}

void CScreenHost::SetEngine(CGameEngine* engine)
{
    // The game's cursors end with its input.
    if (m_pInput)
        SetGameCursor(CGameInput::kCursorIdle);
    m_pEngine = engine;
    m_PanelGame.SetEngine(engine);
    // The table drawing belongs to one engine: a new one gets its own.
    m_pScreen.reset();
    m_fNoScreen = false;
    m_pInput = engine ? std::make_unique<CGameInput>(*engine, m_Panels, *this) : nullptr;
    if (engine != nullptr && !m_bDebugLooked)
    {
        // Only the program's own folder is looked at, never a search path.
        m_bDebugLooked = true;
        m_Debug.Load(QCoreApplication::applicationDirPath().toStdString());
    }
}

void CScreenHost::ShowInputChanges()
{
    if (m_pEngine == nullptr || !m_bDisplayReady)
        return;
    EngineRect dirty;
    const PendingDecision pending = m_pEngine->Pending();
    const int seat = pending.seat;
    // The seat drawing's row shows the cursor and the pressed tile; the
    // players have no seats yet.
    if (pending.mode == kSelectWindTile)
        Redraw(kLayerWindTiles, dirty);
    else if (seat >= 0 && seat < 4)
        Redraw(kLayerHand << seat, dirty);
    else if (g_pScreenSurface != nullptr)
        m_Panels.ComposePanels(*g_pScreenSurface, dirty, false);
    if (!dirty.IsEmpty())
        m_App.RepaintHost(dirty);
}

bool CScreenHost::ScreenMouse(int kind, int x, int y, bool helpMode)
{
    if (kind == mouseev::kMove)
    {
        m_nMouseX = x;
        m_nMouseY = y;
        if (!helpMode)
            UpdateTileName();
    }
    if (helpMode || !(MenuMouse(kind, x, y) || PageMouse(kind, x, y)))
        return false;
    ComposeAndRepaint();
    return true;
}

void CScreenHost::OnGameCommand(int code)
{
    // The assistant command shows or hides the assistant's window.
    if (code == kCommandAssistant)
        ShowAssistantMode(m_nAssistKind, 1);
    else if (RunDisplayCommand(code))
        return;
    else if (m_pInput)
        m_pInput->OnCommand(code);
    // The assistant, the pause and help mode change what the action bar
    // offers and what the table shows.
    if (code == kCommandAssistant || code == CGameInput::kCommandPause || code == CGameInput::kCommandHelp)
        AfterDisplayCommand();
}

bool CScreenHost::IsGameCommandEnabled(int code)
{
    return m_pInput != nullptr && m_pInput->IsCommandEnabled(code);
}

void CScreenHost::DebugOyaEdit(CTaku&, int& dealer)
{
    if (m_pEngine == nullptr)
        return;
    std::array<std::string, 4> names;
    for (int pos = 0; pos < 4; ++pos)
        names[static_cast<std::size_t>(pos)] = m_PanelGame.NameAt(pos);
    int pos = m_pEngine->Seats().SeatToPos(dealer);
    if (!m_Debug.OyaEdit(names, pos))
        return;
    const int seat = m_pEngine->Seats().GetSeatAtPos(pos);
    if (seat < 0 || seat > 3)
        return;
    dealer = seat;
    // The first-dealer marker stands at the chosen player's place.
    m_pEngine->SetFirstDealerCandidate(pos);
}

void CScreenHost::DebugHaipaiEdit(CTaku& table)
{
    std::array<std::string, 4> names;
    if (m_pEngine != nullptr)
        for (int seat = 0; seat < 4; ++seat)
        {
            const int slot = m_pEngine->Seats().GetSeatPlayer(seat);
            if (slot >= 0 && slot < CGameEngine::kSlots)
                names[static_cast<std::size_t>(seat)] = m_pEngine->View().GetSlotName(slot);
        }
    m_Debug.HaipaiEdit(table.GetYama(), table.GetDealer() & 3, names);
}

void CScreenHost::DebugDoraEdit(CTaku& table) { m_Debug.DoraEdit(table.GetYama()); }

void CScreenHost::DebugTsumikomi(CTaku& table) { m_Debug.Tsumikomi(&table); }

void CScreenHost::DebugTsumoEdit(CTaku& table)
{
    std::string name;
    const int seat = table.GetTurnSeat();
    if (m_pEngine != nullptr && seat >= 0 && seat < 4)
    {
        const int slot = m_pEngine->Seats().GetSeatPlayer(seat);
        if (slot >= 0 && slot < CGameEngine::kSlots)
            name = m_pEngine->View().GetSlotName(slot);
    }
    m_Debug.TsumoEdit(table.GetYama(), name);
}

CScreenHost::~CScreenHost()
{
    // The result dialogs read the host's view of the game.
    CloseGameResult();
    DestroyScoreGraphWindow();
}

std::string CScreenHost::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue)
{
    return m_App.GetHostProfileString(section, key, defaultValue);
}

void CScreenHost::WriteProfileString(const std::string& section, const std::string& key,
                                     const std::string& value)
{
    m_App.WriteHostProfileString(section, key, value);
}

EngineLocalTime CScreenHost::GetLocalTime()
{
    // The one local clock of the program, which tests replace.
    const std::tm now = platform::LocalTimeNow();
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
}

void CScreenHost::ShowMessage(int, const std::string& text, EngineMessageIcon icon)
{
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon)
    {
    case EngineMessageIcon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case EngineMessageIcon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case EngineMessageIcon::Error:
        boxIcon = QMessageBox::Critical;
        break;
    case EngineMessageIcon::None:
        break;
    }
    QMessageBox box(boxIcon, QApplication::applicationDisplayName(), QString::fromStdString(text),
                    QMessageBox::Ok, m_App.GetHostMainWindow());
    m_RunModal ? m_RunModal(box) : box.exec();
}

bool CScreenHost::AskYesNo(int, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                    m_App.GetHostMainWindow());
    return RunModal(box) == QMessageBox::Yes;
}

int CScreenHost::RunModal(QDialog& dialog)
{
    if (m_RunModal)
        return m_RunModal(dialog);
    if (auto* pal = dynamic_cast<CPalDialog*>(&dialog))
        return pal->DoModal();
    return dialog.exec();
}

bool CScreenHost::AskOpenRiichi()
{
    COpenRiichiDlg dialog(m_App.GetHostMainWindow());
    return RunModal(dialog) == IDOK;
}

bool CScreenHost::AskLeaveParlour()
{
    // Only No plays on: a closed question leaves, as the match has ended.
    CLeaveParlourDlg dialog(m_App.GetHostMainWindow());
    return RunModal(dialog) != IDNO;
}

bool CScreenHost::AskSaveVsRecord() { return AskYesNo(kStrSaveVsRecord, "対人対戦記録を保存しますか？"); }

bool CScreenHost::IsMainWindowMinimised()
{
    const QWidget* window = m_App.GetHostMainWindow();
    return window != nullptr && window->isMinimized();
}

bool CScreenHost::IsMenuOpen()
{
    // The menu bar's menus and their submenus (and any drop-down list) are
    // the application's popups.
    return QApplication::activePopupWidget() != nullptr;
}

void CScreenHost::CloseMenus()
{
    // A submenu is a popup of its own over its parent's: each closes in
    // turn, the innermost first.
    for (int depth = 0; depth < kMaxPopupDepth; ++depth)
    {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr)
            return;
        popup->close();
    }
}

void CScreenHost::FlashMainWindow(bool invert)
{
    if (invert)
        if (QWidget* window = m_App.GetHostMainWindow())
            QApplication::alert(window, 500);
}

void CScreenHost::EnableMainWindow(bool enable)
{
    if (QWidget* window = m_App.GetHostMainWindow())
        window->setEnabled(enable);
}

void CScreenHost::GetTableSize(int& width, int& height)
{
    switch (TableSize())
    {
    case CAppSettings::kSizeMedium:
        width = 760;
        height = 540;
        break;
    case CAppSettings::kSizeSmall:
        width = 640;
        height = 480;
        break;
    default:
        width = 944;
        height = 704;
        break;
    }
}

void CScreenHost::Redraw(uint32_t layerFlags, EngineRect& dirty)
{
    // The rivers and hands grow under the seat panels and a new hand's wall
    // comes under them: one that comes to cover tiles moves off them before
    // the table is drawn, by the tiles this frame draws (the screen takes
    // its display state first; placed by the last frame's, a panel stood on
    // a new wall for a frame).
    if (m_bDisplayReady)
    {
        if (CGameScreen* screen = GetGameScreen())
            screen->PrepareDisplay();
        m_Painter.KeepSeatPanelsOffTiles();
        if (m_Painter.IsDepositWanted() && layerFlags != 0)
            m_Painter.UpdateDeposit();
    }
    if (CGameScreen* screen = GetGameScreen(); screen != nullptr && g_pScreenSurface != nullptr)
    {
        // The table drawers re-layer and compose the panels themselves.
        screen->SetPanelLayer(m_bDisplayReady ? &m_Panels : nullptr);
        screen->SetSeatPanelPainter([this](int pos) { RedrawSeatPanel(pos); });
        screen->Redraw(*g_pScreenSurface, layerFlags, &dirty);
    }
    else
    {
        const EngineRect drawn = DrawPlainTable();
        dirty.Unite(drawn);
        if (m_bDisplayReady && g_pScreenSurface != nullptr)
        {
            if (!drawn.IsEmpty())
                m_Panels.DrawPanelsOver(drawn, *g_pScreenSurface);
            m_Panels.ComposePanels(*g_pScreenSurface, dirty, false);
        }
    }
    // A discard ends a turn: the idle chatter counts its turns by them.
    if (layerFlags != 0xFFFFFFFFu && (layerFlags & kRiverLayers) != 0)
        m_Painter.CountdownChatter();
}

int CScreenHost::TableSize()
{
    // A running game keeps the size it took from the settings until it is
    // told another (the screen-size option changes it during the game).
    const int size = m_pEngine != nullptr ? m_pEngine->GetOption(EngineOption::ScreenSize)
                                          : GetAppSettings().GetDisplaySettings().Size;
    return std::clamp(size, 0, CAppSettings::kSizeCount - 1);
}

PanelOptions CScreenHost::ReadPanelOptions()
{
    const CDisplaySettings& display = GetAppSettings().GetDisplaySettings();
    const SysGameRecord& game =
        m_pEngine ? m_pEngine->View().GetSysGame() : GetAppSettings().GetSysGameRecord();
    PanelOptions options = m_Painter.GetOptions();
    options.faceDisplay = display.Face;
    options.score = game.Score != 0;
    options.pointSticks = game.ShowTenbou != 0;
    const int size = TableSize();
    options.faceScale = size == 0 ? display.StretchL : size == 1 ? display.StretchM : display.StretchS;
    if (options.faceScale <= 0 || options.faceScale > 200)
        options.faceScale = 100;
    options.tutorialPage = m_pEngine != nullptr && m_pEngine->GetGameType() == kGameLevel1;
    options.faceAnimation = m_pEngine != nullptr && !m_pEngine->IsNetworkGame() && game.EvtSetting[1] != 0;
    return options;
}

void CScreenHost::PlaceBars()
{
    const int th = m_Panels.GetTableHeight();
    m_Panels.MovePanel(kPanelBottomStrip, 0, th - kBarHeight);
    m_Panels.MovePanel(kPanelMenuButton, 0, th - kBarHeight);
    int w = 0, h = 0;
    m_Panels.GetPanelSize(kPanelMenuButton, w, h);
    m_Panels.MovePanel(kPanelRoundStrip, w, th - kBarHeight);
    m_Panels.GetPanelSize(kPanelActionBar, w, h);
    m_Panels.MovePanel(kPanelActionBar, m_Panels.GetTableWidth() - w, th - kBarHeight);
}

void CScreenHost::KeepBalloonsOffTiles()
{
    // The areas are taken when a balloon opens: the rivers as far as they
    // have grown, with room for the next discard.
    m_Painter.SetBalloonKeepClearSource(
        [this]
        {
            std::vector<EngineRect> areas;
            const screenlayout::TableLayout& t = screenlayout::GetTableLayout(TableSize());
            for (int pos = 0; pos < 4; ++pos)
            {
                int discards = -1;
                if (m_pEngine != nullptr)
                    if (const int seat = m_pEngine->Seats().GetSeatAtPos(pos); seat >= 0 && seat < 4)
                        discards =
                            m_pEngine->View().GetShownCopy().seat[static_cast<std::size_t>(seat)].river.count;
                for (const std::array<int, 4>& a : screenlayout::TileAreas(t, pos, discards))
                    areas.push_back({a[0], a[1], a[0] + a[2], a[1] + a[3]});
            }
            return areas;
        });
    // The seat panels and the deposit stand the whole hand: they keep off
    // the wall's tiles as off every other tile, and off the dice box and the
    // first dealer's marker as well where there is room.
    m_Painter.SetWallAreaSource(
        [this]
        {
            CGameScreen* screen = GetGameScreen();
            return screen != nullptr ? screen->GetWallTileRects() : std::vector<EngineRect>{};
        },
        [this]
        {
            std::vector<EngineRect> areas;
            CGameScreen* screen = GetGameScreen();
            if (screen == nullptr)
                return areas;
            if (!screen->GetWallRect(0).IsEmpty())
                areas.push_back(screen->GetCentreRect());
            if (const EngineRect mark = screen->GetFirstDealerMarkRect(); !mark.IsEmpty())
                areas.push_back(mark);
            return areas;
        });
}

bool CScreenHost::BuildTableDisplay()
{
    int w = 0, h = 0;
    GetTableSize(w, h);
    m_Panels.SetTableSize(w, h);
    if (m_pInput)
        m_pInput->SetClientSize(w, h);
    if (!m_bSheetsLoaded)
        if (const platform::CResourceModule* module = m_App.GetHostGraphicsModule())
            m_bSheetsLoaded = m_Painter.LoadSheets(*module);
    // A new game's stick panels are asked for by its own hands: the last
    // match may have ended (by a bust) with them still asked for, and they
    // would stand empty on the new table's seat draw.
    m_Painter.ClearSeatPanelFlags();
    PanelOptions options = ReadPanelOptions();
    options.seatPanelsEnabled = true;
    m_Painter.SetOptions(options);
    m_Panels.InitPanels();
    // The panels are made in the game's window colour; a later change of
    // the colour reaches them through SetPanelColours.
    if (m_pEngine != nullptr)
    {
        const std::array<int, 3>& c = m_pEngine->View().GetWindowColour();
        m_Panels.SetFrameColour(static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 |
                                    static_cast<uint32_t>(c[2]) << 16,
                                (1000000 - m_pEngine->View().GetWindowTransparency() * 10000) / 100);
    }
    m_Panels.ResetPanelLayout(true, true);
    PrepareBars();
    // A new game holds for nothing yet: the bottom bar has no prompt.
    m_Painter.DrawBottomStrip("");
    m_Painter.CreatePanels(kPanelAll);
    m_Painter.ResetFaceFlags();
    m_Painter.SetFaceBlinkHold(true);
    m_Painter.ClearNamePlateFlags();
    m_Painter.HideAllBalloons();
    m_Painter.ResetChatter();
    m_Painter.SetSeatsUnassigned(true);
    // A new game: its first dealer is not chosen yet.
    if (m_pScreen)
        m_pScreen->SetDealerMarkShown(false);
    PlaceBars();
    ApplyLayout(0);
    KeepBalloonsOffTiles();
    m_Painter.DrawPausePicture();
    m_Painter.DrawBlinkPicture();
    m_Painter.DrawBanner();
    m_Menu.DrawMenuButton(false);
    m_bDisplayReady = true;
    UpdateActionBar();
    CreateToolWindows();
    // The timed dialogs of the game tell a key held since before they opened
    // from a fresh press: the tracker watches the keys from now on.
    CHeldKeys::Instance();
    return true;
}

void CScreenHost::EndTableDisplay()
{
    if (!m_bDisplayReady)
        return;
    m_Menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
    SaveLayout(0);
    if (CPaiNamePanel* names = GetPaiNamePanel())
        names->Show(false);
    if (CRepeatPanel* repeat = GetRepeatPanel())
        repeat->Show(false);
    DestroyScoreGraphWindow();
    if (CAssistantPanel* assistant = GetAssistantPanel())
        assistant->Show(false);
    m_nPageCapture = -1;
    m_Panels.FreePanel(kPanelAll);
    m_Panels.InitPanels();
    m_Painter.FreeSeatFaces();
    m_Painter.ResetChatter();
    m_bDisplayReady = false;
}

void CScreenHost::ComposePanels(EngineRect& dirty)
{
    if (m_bDisplayReady && g_pScreenSurface != nullptr)
        m_Panels.ComposePanels(*g_pScreenSurface, dirty, false);
}

void CScreenHost::DisplayOptionChanged(EngineDisplayOption option)
{
    if (!m_bDisplayReady)
        return;
    m_Painter.SetOptions(ReadPanelOptions());
    switch (option)
    {
    case EngineDisplayOption::ScoreDisplay:
    case EngineDisplayOption::ShowTenbou:
        m_Painter.ShowNamePlate(kAllPositions, true);
        m_Painter.UpdateSeatPanels(kAllPositions, true);
        break;
    case EngineDisplayOption::FaceSize:
    case EngineDisplayOption::Stretch:
        RebuildFacePanels();
        m_Painter.ShowFacePanel(kAllPositions, true);
        break;
    case EngineDisplayOption::ScreenSize:
        ResizeTableDisplay();
        break;
    case EngineDisplayOption::EventOption:
        // The face animation switch: the faces are loaded again, moving or still.
        if (m_Painter.GetOptions().faceAnimation != (m_Painter.GetFaceAnimation(0) != nullptr))
        {
            RebuildFacePanels();
            StartFaceAnimation(kAllPositions,
                               m_Painter.GetOptions().faceAnimation ? faceexpr::kBlink : faceexpr::kNone, -1);
            m_Painter.ShowFacePanel(kAllPositions, true);
        }
        break;
    default:
        break;
    }
}

void CScreenHost::ResizeTableDisplay()
{
    int w = 0, h = 0;
    GetTableSize(w, h);
    if (w == m_Panels.GetTableWidth() && h == m_Panels.GetTableHeight())
        return;
    m_Panels.SetTableSize(w, h);
    if (m_pInput)
        m_pInput->SetClientSize(w, h);
    m_Menu.PanelAction(CGameMenu::kCloseAll, 0, 0);
    // The panels as wide as the table are made again at the new width, the
    // bars go to its bottom edge and the faces and plates to the places of
    // this size's layout.
    for (int p : {kPanelBottomStrip, kPanelReachCutIn})
    {
        const bool shown = m_Panels.IsPanelVisible(p);
        m_Panels.FreePanel(p);
        m_Painter.CreatePanels(p);
        if (shown)
            m_Panels.ShowPanel(p);
    }
    // Each table size has a face size of its own: the faces, the seat
    // panels and the deposit are made again at it.
    m_Painter.SetOptions(ReadPanelOptions());
    for (int pos = 0; pos < 4; ++pos)
        if (m_PanelGame.IsSeated(pos))
            m_Painter.LoadSeatFace(pos);
    for (int p : {kPanelSeatInfo, kPanelSeatInfo + 1, kPanelSeatInfo + 2, kPanelSeatInfo + 3, kPanelDeposit})
    {
        const bool shown = m_Panels.IsPanelVisible(p);
        m_Panels.FreePanel(p);
        m_Painter.CreatePanels(p);
        if (p == kPanelDeposit)
        {
            m_Painter.UpdateDeposit();
            continue;
        }
        if (!shown)
            continue;
        m_Painter.DrawSeatPanel(p - kPanelSeatInfo);
        m_Panels.ShowPanel(p);
    }
    m_Painter.KeepSeatPanelsOffTiles(true);
    // So are the name plates, narrower on the small table.
    for (int pos = 0; pos < 4; ++pos)
    {
        const int p = kPanelNamePlate + pos;
        const bool shown = m_Panels.IsPanelVisible(p);
        m_Panels.FreePanel(p);
        m_Painter.CreatePanels(p);
        if (!shown)
            continue;
        m_Painter.DrawNamePlate(pos);
        m_Panels.ShowPanel(p);
    }
    PlaceBars();
    ApplyLayout(0);
    KeepAssistantOffTiles();
    KeepBalloonsOffTiles();
    m_Painter.ShowFacePanel(kAllPositions, true);
    if (m_Painter.GetOptions().faceAnimation)
        StartFaceAnimation(kAllPositions, faceexpr::kBlink, -1);
    m_Painter.PlaceActiveBalloons();
    // Nothing of the old table stays on the screen.
    if (g_pScreenSurface != nullptr && g_pScreenSurface->GetWidth() >= w &&
        g_pScreenSurface->GetHeight() >= h)
    {
        EngineRect dirty;
        Redraw(CGameScreen::kAll, dirty);
        m_App.RepaintHost(dirty);
    }
}

bool CScreenHost::StepBalloons()
{
    const bool changed = m_Painter.UpdateBalloons();
    // Panels that a waiting play step showed are composed here: a frame that
    // waits ends without composing.
    if (!changed && m_bDisplayReady && g_pScreenSurface != nullptr && m_Panels.HasDirtyPanels())
    {
        EngineRect dirty;
        m_Panels.ComposePanels(*g_pScreenSurface, dirty, false);
        if (!dirty.IsEmpty())
            m_App.RepaintHost(dirty);
    }
    return changed;
}

void CScreenHost::SetPanelColours(uint32_t colour, int opacity) { m_Panels.SetPanelColours(colour, opacity); }

void CScreenHost::DrawRoundInfo(int windRound, int hand, int honba, int sticks, int wallLeft)
{
    m_Painter.DrawRoundStrip(windRound, hand, sticks, honba, wallLeft);
    if (GetAppSettings().GetSystemOptions().ShowKyokuStatus != 0)
        m_Panels.ShowPanel(kPanelRoundStrip);
    else
        m_Panels.HidePanel(kPanelRoundStrip);
}

void CScreenHost::ShowBanner(int)
{
    m_Painter.DrawBanner();
    m_Painter.ShowBanner(false);
    windowlayout::PlaceBanner(m_Panels, TableSize());
}

void CScreenHost::BringPanelToTop(int panel)
{
    if (panel >= kPanelFace && panel < kPanelFace + 4)
        windowlayout::BringFaceForward(m_Panels, panel);
    else
        m_Panels.BringPanelToTop(panel);
}

void CScreenHost::RebuildFacePanels()
{
    ++m_nFaceRebuilds;
    m_Painter.SetOptions(ReadPanelOptions());
    // Until the seat drawing seats the players, their plates show no wind
    // and no points.
    m_Painter.SetSeatsUnassigned(m_pEngine == nullptr || m_pEngine->Seats().GetSeatAtPos(0) < 0);
    for (int pos = 0; pos < 4; ++pos)
    {
        m_Painter.LoadSeatFace(pos);
        windowlayout::AlignNamePlate(m_Panels, kPanelFace + pos);
    }
    m_Painter.DrawSeatMap();
}

void CScreenHost::StartFaceAnimation(int pos, int expression, int variant)
{
    if (!m_bDisplayReady)
        return;
    for (int q = 0; q < 4; ++q)
        if (pos == q || pos == kAllPositions)
            m_Painter.StartFaceAnimation(q, expression, variant);
}

bool CScreenHost::StepFaceAnimations() { return m_bDisplayReady && m_Painter.StepFaceAnimations(); }

void CScreenHost::ShowSeatPopup(int pos, int kind, int flags)
{
    if (kind == kPopupDrawOpen)
    {
        m_Painter.ShowSeatPopup(kAllPositions, kind, true);
        return;
    }
    if (kind == kPopupTenpai)
        m_PanelGame.SetTenpai(pos, flags != 0);
    m_Painter.ShowSeatPopup(pos, kind, false);
}

void CScreenHost::HideSeatPopup(int pos)
{
    m_Painter.HideSeatPopup(pos);
    if (pos == kAllPositions || pos == 0)
        m_Painter.HideSeatPopup(kAllPositions);
}

void CScreenHost::ShowBalloon(int pos, const std::string& text, int style)
{
    if (!text.empty())
        m_Painter.ShowBalloon(pos, text, style != 0);
}

void CScreenHost::ShowClosingLine(int pos, int kind)
{
    const std::string line = m_PanelGame.PickLine(pos, kind);
    if (line.empty())
        return;
    m_Painter.ShowFacePanel(pos, false);
    m_Painter.ShowBalloon(pos, line, false);
}

void CScreenHost::RunAbortDialog(int kind, int autoCloseMs)
{
    CPinchuiDlg dialog(m_App.GetHostMainWindow());
    dialog.m_nKind = kind;
    dialog.m_dwDelay = static_cast<uint32_t>(std::max(autoCloseMs, 0));
    m_RunModal ? m_RunModal(dialog) : dialog.DoModal();
}

void CScreenHost::SaveLayout(int slot)
{
    ReadToolWindowPlaces();
    // A face that a riichi or a win brought to the middle is kept at its own
    // place: the next game starts with that layout, and the faces of every
    // seat it held there would stand on one another from the seat drawing on.
    std::array<PanelPos, 4> faceHomes{};
    for (int pos = 0; pos < 4; ++pos)
    {
        const auto [x, y] = m_Painter.GetFaceHome(pos);
        faceHomes[static_cast<std::size_t>(pos)] = {x, y};
    }
    windowlayout::SaveLayout(GetAppSettings(), TableSize(), slot, m_Panels, m_Windows, faceHomes);
}

void CScreenHost::ApplyLayout(int slot)
{
    m_Windows = windowlayout::ApplyLayout(GetAppSettings(), TableSize(), slot, m_Panels);
    m_Painter.RehomeAlignedFaces();
    m_Painter.PlaceActiveBalloons();
    m_Painter.KeepSeatPanelsOffTiles(true);
    PlaceToolWindows();
}

void CScreenHost::FollowTable()
{
    if (!m_bDisplayReady)
        return;
    PlaceToolWindows();
    KeepAssistantOffTiles();
}

bool CScreenHost::IsLayoutAvailable(int slot)
{
    return windowlayout::IsLayoutAvailable(GetAppSettings(), TableSize(), slot);
}

int CScreenHost::HitTestSekigimeTile(int x, int y)
{
    if (m_pHits)
        return m_pHits->HitTestSekigimeTile(x, y);
    CGameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->HitTestSekigimeTile(x, y) : -1;
}

int CScreenHost::HitTestHand(int x, int y, int pos)
{
    if (m_pHits != nullptr)
        return m_pHits->HitTestHand(x, y, pos);
    const CGameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->HitTestHand(pos, x, y) : -1;
}

bool CScreenHost::CreateTablePictures()
{
    if (m_pEngine == nullptr || m_fNoScreen)
        return false;
    if (m_pScreen)
        return true;
    m_pScreen = std::make_unique<CGameScreen>(*m_pEngine);
    // The table pictures come from the application's graphics module, else
    // from the one beside the program.
    const platform::CResourceModule* module = m_App.GetHostGraphicsModule();
    if (!(module != nullptr ? m_pScreen->CreateFonts(*module) : m_pScreen->CreateFonts()))
    {
        m_pScreen.reset();
        m_fNoScreen = true;
        return false;
    }
    return true;
}

CGameScreen* CScreenHost::GetGameScreen()
{
    if (!CreateTablePictures())
        return nullptr;
    // A new game, another size or another background: the table display
    // is built again.
    if (!m_pScreen->IsDisplayCurrent())
    {
        m_pScreen->BuildTableDisplay();
        // A background picture that is not there is reported once and its
        // name forgotten, in the game and in the settings, so that the
        // warning does not come back with the next game or start; the felt
        // stays until a background is chosen again.
        const std::string missing = m_pScreen->TakeMissingBackground();
        if (!missing.empty())
        {
            ShowMessage(kStrBackgroundMissing, tvres::LoadStdString(kStrBackgroundMissing),
                        EngineMessageIcon::Warning);
            CDisplaySettings display = GetAppSettings().GetDisplaySettings();
            if (display.BGBmp == missing)
            {
                display.BGBmp.clear();
                GetAppSettings().SetDisplaySettings(display);
            }
            m_pEngine->SetBackground({}, m_pEngine->View().GetBackgroundMode());
        }
    }
    return m_pScreen.get();
}

int CScreenHost::GetNewDiscardPlace(int pos)
{
    CGameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetNewDiscardPlace(pos) : 0;
}

void CScreenHost::SetDiscardGap(int pos, int gap)
{
    if (CGameScreen* screen = GetGameScreen())
        screen->SetDiscardGap(pos, gap);
}

EngineRect CScreenHost::DrawPlainTable()
{
    if (g_pScreenSurface == nullptr || m_pEngine == nullptr)
        return {};
    CSurfacePainter surface(*g_pScreenSurface);
    if (!surface.IsActive())
        return {};
    const int w = g_pScreenSurface->GetWidth();
    const int h = g_pScreenSurface->GetHeight();
    QPainter& p = surface.Painter();
    p.fillRect(0, 0, w, h, QColor(kFelt));
    QFont font = ScreenTextFont();
    p.setFont(font);
    p.setPen(Qt::white);

    const CTableCopy& shown = m_pEngine->View().GetShownCopy();
    const std::array<int32_t, 4> points = m_pEngine->View().GetShownPoints();
    const int roundIndex = shown.round.roundIndex;
    const QString round = QString::fromUtf8(kWindNames[static_cast<std::size_t>((roundIndex / 4) & 3)]) +
                          QString::number(roundIndex % 4 + 1) + QStringLiteral("局  ") +
                          QString::number(shown.round.honba) + QStringLiteral("本場");
    const QString wall =
        QStringLiteral("残り ") + QString::number(shown.wall.remaining) + QStringLiteral(" 枚");
    const QRect centre(w / 2 - 120, h / 2 - 30, 240, 60);
    p.drawRect(centre.adjusted(0, 0, -1, -1));
    // Before the first hand is known (a table that is being set up, or a
    // spectator's that waits for the game's state) there is no round to tell.
    if (shown.wall.remaining < 0)
        p.drawText(centre, Qt::AlignCenter, QStringLiteral("対局の準備をしています"));
    else
    {
        p.drawText(centre.adjusted(0, 6, 0, 0), Qt::AlignHCenter | Qt::AlignTop, round);
        p.drawText(centre.adjusted(0, 0, 0, -6), Qt::AlignHCenter | Qt::AlignBottom, wall);
    }

    // The seats by display position: 0 at the bottom, then round the table
    // against the clock.
    const std::array<QRect, 4> plates = {QRect(w / 2 - 150, h - 90, 300, 70),
                                         QRect(w - 240, h / 2 - 35, 220, 70), QRect(w / 2 - 150, 20, 300, 70),
                                         QRect(20, h / 2 - 35, 220, 70)};
    for (int pos = 0; pos < 4; ++pos)
    {
        const int slot = m_pEngine->Seats().GetPlayerAtPos(pos);
        if (slot < 0 || slot >= CGameEngine::kSlots)
            continue;
        const int seat = m_pEngine->Seats().PlayerToSeat(slot);
        const QRect plate = plates[static_cast<std::size_t>(pos)];
        p.setPen(QColor(200, 230, 210));
        p.drawRect(plate.adjusted(0, 0, -1, -1));
        p.setPen(Qt::white);
        QString line1 = QString::fromStdString(m_pEngine->View().GetSlotName(slot));
        QString line2;
        if (seat >= 0 && seat < 4)
        {
            const std::size_t s = static_cast<std::size_t>(seat);
            const int wind = shown.round.wind[s];
            if (wind >= 0 && wind < 4)
                line1 = QString::fromUtf8(kWindNames[static_cast<std::size_t>(wind)]) + QStringLiteral("  ") +
                        line1;
            line2 =
                Points(points[s]) + QStringLiteral("   捨て牌 ") + QString::number(shown.seat[s].river.count);
            if (shown.seat[s].riichi.state != 0)
                line2 += QStringLiteral("  リーチ");
        }
        p.drawText(plate.adjusted(10, 8, -10, 0), Qt::AlignLeft | Qt::AlignTop, line1);
        p.drawText(plate.adjusted(10, 0, -10, -8), Qt::AlignLeft | Qt::AlignBottom, line2);
    }
    return {0, 0, w, h};
}

int CScreenHost::SeatPosition(int seat) const
{
    if (m_pEngine == nullptr)
        return 0;
    const int pos = m_pEngine->Seats().SeatToPos(seat);
    return pos >= 0 && pos < 4 ? pos : 0;
}

EngineSoundSwitches CScreenHost::RunSoundSettings()
{
    m_App.RunHostSoundDialog();
    return GetSoundSwitches();
}

void CScreenHost::PlayEffect(int effect, int pan)
{
    if (sound::CSoundMgr* mgr = m_App.GetHostSoundMgr())
        mgr->PlayEffect(effect, pan < 0 ? 0 : pan);
}

void CScreenHost::StopEffect(int effect)
{
    if (sound::CSoundMgr* mgr = m_App.GetHostSoundMgr())
        mgr->StopEffect(effect);
}

void CScreenHost::PlayAnnounce(int n)
{
    if (sound::CSoundMgr* mgr = m_App.GetHostSoundMgr())
        mgr->PlayAnnounce(n);
}

void CScreenHost::StopAnnounce()
{
    if (sound::CSoundMgr* mgr = m_App.GetHostSoundMgr())
        mgr->StopAnnounce();
}

bool CScreenHost::IsAnnounceDone()
{
    const sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    return mgr == nullptr || mgr->IsAnnounceDone();
}

int CScreenHost::PlayVoice(int seat, int kind, int variant)
{
    sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    return mgr ? mgr->PlayVoice(seat, kind, variant, SeatPosition(seat)) : -1;
}

void CScreenHost::StopVoice(int seat, int kind, int variant)
{
    if (sound::CSoundMgr* mgr = m_App.GetHostSoundMgr())
        mgr->StopVoice(seat, kind, variant);
}

bool CScreenHost::IsVoiceDone(int seat, int kind, int variant)
{
    const sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    return mgr == nullptr || mgr->IsVoiceDone(seat, kind, variant);
}

bool CScreenHost::LoadSeatVoices(int seat, const std::string& voiceName)
{
    sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    return mgr != nullptr && mgr->LoadSeatVoices(seat, voiceName);
}

bool CScreenHost::LoadSeatVoicesFromDisc(int seat, const std::string& voiceName, const std::string& folder)
{
    sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    if (mgr == nullptr)
        return false;
    std::filesystem::path discFolder = folder;
    return mgr->LoadSeatVoicesFromDisc(seat, voiceName, discFolder);
}

void CScreenHost::FreeVoices()
{
    if (sound::CSoundMgr* mgr = m_App.GetHostSoundMgr())
        mgr->FreeVoices();
}

bool CScreenHost::LoadEffects(bool fromDisc)
{
    sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    return mgr != nullptr && mgr->LoadEffects(fromDisc);
}

void CScreenHost::FreeEffects()
{
    if (sound::CSoundMgr* mgr = m_App.GetHostSoundMgr())
        mgr->FreeEffects();
}

EngineSoundSwitches CScreenHost::GetSoundSwitches()
{
    const sound::CSoundMgr* mgr = m_App.GetHostSoundMgr();
    if (mgr == nullptr)
        return {};
    const sound::SoundSwitches s = mgr->GetSwitches();
    return {mgr->IsReady() && s.sound != 0, s.effects != 0, s.voices != 0, mgr->GetDiscSwitch()};
}

bool CScreenHost::PlayBgm(int track)
{
    sound::CBgmPlayer* bgm = m_App.GetHostBgmPlayer();
    return bgm != nullptr && bgm->Play(track);
}

bool CScreenHost::UpdateBgm()
{
    sound::CBgmPlayer* bgm = m_App.GetHostBgmPlayer();
    return bgm != nullptr && bgm->Update();
}

void CScreenHost::StopBgm()
{
    if (sound::CBgmPlayer* bgm = m_App.GetHostBgmPlayer())
        bgm->Stop(true);
}

int CScreenHost::GetBgmTrack()
{
    const sound::CBgmPlayer* bgm = m_App.GetHostBgmPlayer();
    if (bgm == nullptr || !bgm->IsPlaying())
        return -1;
    return bgm->GetCurrentTrack();
}
