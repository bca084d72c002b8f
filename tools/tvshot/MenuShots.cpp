#include "characters/CharCatalog.h"
#include "engine/GameEngine.h"
#include "screen/MainFrame.h"
#include "screen/VirtualKeys.h"
#include "shell/LogoVideoWnd.h"
#include "shell/QtMciBackend.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <functional>
#include <string>

namespace
{
void Key(CShotContext& c, unsigned key) { c.Doc().Input().OnKeyEvent(key, 1, 0); }

void Click(CShotContext& c, const QRect& r)
{
    c.Doc().Input().OnMouseEvent(mouseev::kLeftDown, r.center().x(), r.center().y(), mk::kLButton, 0);
    c.Doc().Input().OnMouseEvent(mouseev::kLeftUp, r.center().x(), r.center().y(), 0, 0);
}

void Hover(CShotContext& c, const QRect& r)
{
    c.Doc().Input().OnMouseEvent(mouseev::kMove, r.center().x(), r.center().y(), 0, 0);
}

// The logo video, pictured in its middle, then stopped by a key. The film
// plays on the real clock; it is waited for by what its player says (its
// length once known, its end). The picture is the frame at the middle: the
// player is paused and sent there, and the shot waits until that frame is
// shown, since a frame taken while playing depends on how busy the machine
// is. A video that ends before it was sent there fails the set instead of
// leaving the picture out.
void ShootLogoVideo(CShotContext& c)
{
    // Only against a player that never ends: the player ends a film that
    // stopped showing pictures by itself.
    constexpr int kHangMs = 600000;
    c.RunUntil([&] { return c.Doc().Screens().GetScreen() != screenid::kLogo; }, "the logo video", 20, 500);
    c.Doc().OnIdleStep();
    CLogoVideoWnd* video = c.Doc().Screens().GetLogoVideo();
    auto* device = dynamic_cast<CQtMciBackend*>(c.Doc().Screens().GetLogoDevice());
    QPointer<QMediaPlayer> player = device != nullptr ? device->Player() : nullptr;
    if (c.Doc().Screens().GetScreen() != screenid::kLogoVideo || video == nullptr || player == nullptr ||
        player->videoSink() == nullptr)
    {
        c.Fail(std::string("the logo video did not play") + (video == nullptr    ? ""
                                                             : device == nullptr ? " (on no known player)"
                                                                                 : " (without its player)"));
        return;
    }
    uint32_t length = 0;
    const auto playing = [&] { return c.Doc().Screens().GetLogoVideo() != nullptr && player != nullptr; };
    const bool known = c.RunOnRealClock(
        [&]
        {
            if (!playing())
                return true;
            video->GetStatus(sound::MciStatusItem::Length, std::nullopt, length);
            return length > 0;
        },
        kHangMs);
    if (!known || !playing())
    {
        c.Fail(std::string(known ? "the logo video ended before its length was known"
                                 : "the logo video neither ended nor told its length"));
        return;
    }
    // The frame that covers the middle (frame times are in microseconds).
    const qint64 middle = static_cast<qint64>(length / 2) * 1000;
    bool shown = false;
    qint64 lastStart = -1;
    const QMetaObject::Connection watch =
        QObject::connect(player->videoSink(), &QVideoSink::videoFrameChanged, player,
                         [&](const QVideoFrame& frame)
                         {
                             if (!frame.isValid())
                                 return;
                             lastStart = frame.startTime();
                             if (frame.startTime() <= middle && middle < frame.endTime())
                                 shown = true;
                         });
    player->pause();
    player->setPosition(length / 2);
    const bool there = c.RunOnRealClock([&] { return shown || !playing(); }, 30000);
    if (player != nullptr)
        QObject::disconnect(watch);
    if (!there || !playing())
    {
        c.Fail(std::string(there ? "the logo video ended before it showed its middle"
                                 : "the logo video did not show its middle") +
               " (" + std::to_string(length / 2) + " of " + std::to_string(length) + " ms; last frame from " +
               std::to_string(lastStart) + " us)");
        return;
    }
    c.SaveWindow("logo-video");
    Key(c, vk::kReturn);
    if (!c.RunOnRealClock([&] { return c.Doc().Screens().GetScreen() != screenid::kLogoVideo; }, kHangMs))
        c.Fail("the logo video did not stop on Enter");
}

// From the opening to the screens and back to the main menu.
void Opening(CShotContext& c)
{
    if (c.ShowScreen(screenid::kLogo))
        c.SaveBackBuffer("logo");
    Key(c, vk::kReturn);
    ShootLogoVideo(c);
    if (!c.ShowScreen(screenid::kOpening))
        return;
    c.SaveBackBuffer("opening");
    // The menu-bar screen first: the setting FreeMenu leads there.
    c.Doc().Screens().SetFreeMenu(true);
    Key(c, vk::kReturn);
    if (c.ShowScreen(screenid::kMenuBar))
        c.SaveWindow("menubar-screen");
    c.Frame().RunCommand(32838);
    c.ShowScreen(screenid::kMainMenu);
}

void MainMenu(CShotContext& c)
{
    if (!c.ShowScreen(screenid::kMainMenu))
        return;
    while (c.Doc().Screens().GetItem() != 0)
        Key(c, vk::kDown);
    for (int i = 0; i < 10; ++i)
    {
        c.SaveBackBuffer("mainmenu-" + std::to_string(i));
        Key(c, vk::kDown);
    }
    // Item 1 held down.
    const QRect chara = CScreensMode::MainMenuItemRect(1);
    c.Doc().Input().OnMouseEvent(mouseev::kLeftDown, chara.center().x(), chara.center().y(), mk::kLButton, 0);
    c.SaveBackBuffer("mainmenu-1-pressed");
    c.Doc().Input().OnMouseEvent(mouseev::kCancel, -1, -1, 0, 0);
}

void OpenFromMainMenu(CShotContext& c, int item, int screen)
{
    c.ShowScreen(screenid::kMainMenu);
    Click(c, CScreensMode::MainMenuItemRect(item));
    c.ShowScreen(screen);
}

void SubMenus(CShotContext& c)
{
    OpenFromMainMenu(c, 1, screenid::kCharaMenu);
    for (int i : {0, 3, 6})
    {
        Hover(c, c.Doc().Screens().GetItemList(CScreensMode::kListChara).ItemRect(i));
        c.SaveBackBuffer("charamenu-" + std::to_string(i));
    }
    Key(c, vk::kEscape);

    OpenFromMainMenu(c, 2, screenid::kOptionsMenu);
    const ScreenItemList& options = c.Doc().Screens().GetItemList(CScreensMode::kListOptions);
    Hover(c, options.ItemRect(0));
    c.SaveBackBuffer("options-0");
    Hover(c, options.ItemRect(4));
    c.SaveBackBuffer("options-bgm-panel");
    Hover(c, options.ItemRect(5));
    c.SaveBackBuffer("options-speed-panel");
    Hover(c, c.Doc().Screens().GetItemList(CScreensMode::kListSpeed).ItemRect(3));
    c.SaveBackBuffer("options-speed-panel-3");
    Hover(c, options.ItemRect(7));
    c.SaveBackBuffer("options-7");
    Key(c, vk::kEscape);

    OpenFromMainMenu(c, 9, screenid::kNetMenu);
    for (int i : {0, 1, 2})
    {
        Hover(c, c.Doc().Screens().GetItemList(CScreensMode::kListNet).ItemRect(i));
        c.SaveBackBuffer("netmenu-" + std::to_string(i));
    }
    Key(c, vk::kEscape);
    c.ShowScreen(screenid::kMainMenu);
}

void FreeGame(CShotContext& c)
{
    OpenFromMainMenu(c, 7, screenid::kMainMenu);
    if (!c.RunUntil([&] { return c.Doc().IsGameRunning(); }, "a free game"))
        return;
    // A few turns into the first hand.
    const CGameEngine& engine = c.Doc().GetEngine();
    c.RunUntil(
        [&]
        {
            int discards = 0;
            for (const SeatCopy& seat : engine.View().GetShownCopy().seat)
                discards += seat.river.count;
            return discards >= 12;
        },
        "twelve discards", 50);
    c.SaveWindow("game");
}
} // namespace

std::vector<ShotSet> MenuShots()
{
    return {
        {"opening", Opening},
        {"mainmenu", MainMenu},
        {"submenus", SubMenus},
        {"game", FreeGame},
    };
}
