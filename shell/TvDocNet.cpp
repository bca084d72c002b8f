// The document's part of a network game: the chat bar and the session
// commands that concern the document.

#include "engine/GameEngine.h"
#include "net/NetGameEvents.h"
#include "net/TvCom.h"
#include "picture/AppPalette.h"
#include "picture/DibPicture.h"
#include "picture/FacePack.h"
#include "platform/Cp932.h"
#include "records/AppSettings.h"
#include "screen/PanelPainter.h"
#include "shell/DocApp.h"
#include "shell/DocNetModes.h"
#include "shell/TvDoc.h"
#include "widgets/LineInputDlg.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace
{
// A face picture: 120 x 128 palette indices.
constexpr int kNetFaceWidth = 120;
constexpr int kNetFaceHeight = 128;

constexpr const char* kChatBarFailed = "ﾁｬｯﾄﾃﾞｰﾀ入力ｳｨﾝﾄﾞｳの作成に失敗しました。ﾁｬｯﾄﾃﾞｰﾀの送信はできません。";
constexpr int kStrChatBarFailed = 4711;

// The chat bar's lines go to the group through the session; a sent line
// shows in the own player's balloon.
class CDocChatSender : public IChatSender
{
public:
    // Both references are kept for the sender's whole life, so the session and the engine must
    // outlive it.
    CDocChatSender(CTvCom& com, CGameEngine& engine) : m_Com(com), m_Engine(engine) {}

    bool SendChatText(const QString& text) override
    {
        // Chat travels as CP932 bytes; OnNetGameEvent turns received chat back into UTF-8.
        return m_Com.SendChat(platform::ToCp932(text.toStdString())) != 0;
    }
    void ShowOwnChatText(const QString& text) override
    {
        if (m_Engine.IsRunning())
            m_Engine.ShowChatText(static_cast<int>(m_Com.GetOwnId()), text.toStdString());
    }

private:
    CTvCom& m_Com;
    CGameEngine& m_Engine;
};
} // namespace

CLineInputDlg* CTvDoc::GetChatBar() const { return m_pChatBar.data(); }

// Positions are stored per display size. The stored one, the screen size and the frame's rectangle
// all go to the free function of the same name, which sets x and y.
void CTvDoc::PlaceChatBar(int& x, int& y)
{
    const int size = ChatBarSizeIndex(m_App.GetSettings().GetDisplaySettings().Size);
    int32_t storedX = 0;
    int32_t storedY = 0;
    const bool stored = m_App.GetSettings().GetChatPos(size, storedX, storedY);
    QRect screen(0, 0, 1024, 768);
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    // Without a frame the whole screen stands in for the window.
    NetScreenRect window{0, 0, screen.width(), screen.height()};
    if (m_pFrame)
    {
        // The right and bottom edges are left + width and top + height, because QRect::right()
        // gives one less: a frame at 100 that is 800 wide ends at 900 here, not 899.
        const QRect frame = m_pFrame->frameGeometry();
        window = NetScreenRect{frame.left(), frame.top(), frame.left() + frame.width(),
                               frame.top() + frame.height()};
    }
    ::PlaceChatBar(stored, storedX, storedY, screen.width(), screen.height(), window, x, y);
}

void CTvDoc::CreateChatBar()
{
    if (!m_pChatBar && m_pCom && m_pEngine)
    {
        int x = 0;
        int y = 0;
        PlaceChatBar(x, y);
        // The bar gets a bare pointer to the sender, so the sender is made first and the document
        // keeps ownership of it.
        m_pChatSender = std::make_unique<CDocChatSender>(*m_pCom, *m_pEngine);
        m_pChatBar = new CLineInputDlg(m_pFrame, x, y, m_pChatSender.get());
        // The bar waits beside the table: the keys stay with the table (Enter
        // discards the drawn tile) until the person clicks into the bar.
        m_pChatBar->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pChatBar->show();
    }
    // Reached for a new bar and for one already open, so a repeated call makes no second bar and
    // only gives the focus back to the table.
    if (m_pChatBar)
    {
        if (m_pFrame)
        {
            m_pFrame->activateWindow();
            m_pFrame->FocusView();
        }
        return;
    }
    m_App.MessageBox(kStrChatBarFailed, QString::fromUtf8(kChatBarFailed), DocBox::Ok);
}

void CTvDoc::SaveChatBarPos()
{
    if (!m_pChatBar)
        return;
    const int size = ChatBarSizeIndex(m_App.GetSettings().GetDisplaySettings().Size);
    const QPoint at = m_pChatBar->frameGeometry().topLeft();
    m_App.GetSettings().SetChatPos(size, at.x(), at.y());
}

void CTvDoc::CloseChatBar()
{
    if (!m_pChatBar)
        return;
    // The order matters: the position is read while the window still exists, and the bar goes
    // before the sender it points to.
    SaveChatBarPos();
    delete m_pChatBar.data();
    m_pChatBar = nullptr;
    m_pChatSender.reset();
}

bool CTvDoc::OnNetGameEvent(uint32_t code, const CVNETMSG& msg)
{
    if (!m_pCom || !m_pEngine)
        return false;
    NetGameEventInput input;
    input.code = code;
    // A message without data leaves the span empty.
    if (msg.data)
        input.data = std::span<const uint8_t>(static_cast<const uint8_t*>(msg.data), msg.size);
    input.ownIsMaster = m_pCom->IsMaster(m_pCom->GetOwnId());
    input.senderPlaying = m_pCom->IsHumanSeat(msg.from);
    input.gameShown = m_pEngine->IsRunning();
    // The text comes from the session's last chat line, not from this message's data.
    if (code == CVCMD_CHAT)
        input.chatText = platform::ToUtf8(m_pCom->LastChatText());
    const NetGameEventOutcome outcome = DecideNetGameEvent(input);
    switch (outcome.action)
    {
    case NetGameEventAction::NotHandled:
        return false;
    case NetGameEventAction::ShowChat:
    {
        m_pEngine->ShowChatText(static_cast<int>(msg.from), outcome.text);
        return true;
    }
    case NetGameEventAction::ToLobby:
        // Closing the bar first stores its position before the mode changes.
        CloseChatBar();
        SwitchMode(docmode::kNetLobby, CNetDocCore::kInLobby);
        return true;
    case NetGameEventAction::ChooseAssist:
    {
        CVNETMSG request = msg;
        NetModes().ChooseNetAssistant(request);
        return true;
    }
    case NetGameEventAction::AssistMessage:
        m_App.MessageBox(0, QString::fromStdString(outcome.text), DocBox::Ok);
        return true;
    case NetGameEventAction::Consumed:
        return true;
    }
    return false;
}

void CTvDoc::OnSendFailure()
{
    // A client always goes on from here; any other session kind does so only while it is in a
    // group, that is, when the group number is not 0.
    if (!m_pCom || (m_pCom->GetSessionKind() != CTvCom::kClient && m_pCom->GetCurrentGroup() == 0))
        return;
    m_pCom->ReturnToLobby();
    m_App.MessageBox(0, QString::fromUtf8("他のプレイヤーへの送信に失敗しました。ゲームを中止します。"),
                     DocBox::Ok);
    CloseChatBar();
    SwitchMode(docmode::kNetLobby, CNetDocCore::kLobbyReturn);
}

bool CTvDoc::GetNetFacePicture(int slot, std::vector<uint8_t>& picture)
{
    std::string path;
    if (!m_pEngine || !m_pEngine->View().GetCharaFacePath(slot, path) || path.empty())
        return false;
    const CDibPalette palette = CAppPalette::MakePalette();
    CDibPicture face;
    // Eight bits per pixel means one byte per pixel, which the row copy below relies on: a row is
    // exactly 120 bytes.
    if (!face.LoadFile(path.c_str(), &palette) || face.GetBitCount() != 8 ||
        face.GetWidth() != kNetFaceWidth || face.GetHeight() != kNetFaceHeight)
        return false;
    picture.resize(static_cast<std::size_t>(kFaceBytes));
    // Rows are packed from y = 0 without padding: row 2 starts at byte 240, and row 127 covers
    // bytes 15240 to 15359. ShowNetFacePicture unpacks the same layout.
    for (int y = 0; y < kNetFaceHeight; ++y)
        std::copy_n(face.GetPixelAddress(0, y), kNetFaceWidth, picture.begin() + y * kNetFaceWidth);
    return true;
}

void CTvDoc::ShowNetFacePicture(int slot, std::span<const uint8_t> picture)
{
    // The exact size is required up front because the row loop reads all 128 rows without checking
    // bounds.
    if (!m_pEngine || picture.size() != static_cast<std::size_t>(kFaceBytes))
        return;
    const int pos = m_pEngine->Seats().PlayerToPos(slot);
    const CDibPalette palette = CAppPalette::MakePalette();
    CDibPicture face;
    // The slot is a player's number while the painter wants a table position; anything outside 0
    // to 3 has no seat to draw and is dropped.
    if (pos < 0 || pos > 3 || !face.Create(kNetFaceWidth, kNetFaceHeight, 8, &palette))
        return;
    for (int y = 0; y < kNetFaceHeight; ++y)
        std::copy_n(picture.begin() + y * kNetFaceWidth, kNetFaceWidth, face.GetPixelAddress(0, y));
    // The views are redrawn only when the painter reports true.
    if (m_Host.GetPainter().SetSeatFace(pos, face))
        UpdateAllViews();
}

bool CTvDoc::IsHostNetCharaInfoShared() { return m_pCom != nullptr && !m_pCom->NoCharInfo(); }
