#include "engine/GameEngine.h"
#include "engine/TableCopy.h"
#include "modules/graphics/GraphicsModule.h"
#include "picture/DibPicture.h"
#include "records/DataFolders.h"
#include "screen/FaceAnimation.h"
#include "screen/MainFrame.h"
#include "screen/NoticeDlg.h"
#include "screen/PaiNamePanel.h"
#include "screen/PanelPainter.h"
#include "screen/PinchuiDlg.h"
#include "screen/RepeatPanel.h"
#include "screen/ScreenHost.h"
#include "screen/SurfacePainter.h"
#include "screen/VirtualKeys.h"
#include "shell/TvApp.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"
#include "widgets/HeldKeys.h"

#include <string>

using namespace screenpanel;

namespace
{
void Compose(CShotContext& c)
{
    EngineRect dirty;
    c.Doc().GetScreenHost().ComposePanels(dirty);
}

// The game screen's own controls during a game: the faces, the in-game menu
// with a submenu open, and the action bar of a turn.
void InGame(CShotContext& c)
{
    if (!StartFreeGame(c))
        return;
    CGameEngine& engine = c.Doc().GetEngine();
    engine.SetOption(EngineOption::ScreenSize, 0);
    c.Frame().SetDisplayMode(0);
    c.RunUntil([&] { return CountDiscards(engine) >= 12; }, "twelve discards", 50);
    CScreenHost& host = c.Doc().GetScreenHost();
    EngineRect dirty;
    host.Redraw(0xFFFFFFFFu, dirty);
    c.SaveBackBuffer("ingame-faces");

    // A face that its expression sends to the table's centre, and the same
    // face back at its place.
    CPanelPainter& painter = host.GetPainter();
    painter.AlignFacePanel(1, 0x11000000);
    Compose(c);
    c.SaveBackBuffer("ingame-face-centred");
    painter.AlignFacePanel(1, 0);
    Compose(c);
    c.SaveBackBuffer("ingame-face-home");

    // Escape opens the menu above the menu button; "表示" is the fifth item.
    host.GetGameInput()->OnKeyDown(vk::kEscape);
    for (int i = 0; i < 5; ++i)
        host.GetGameInput()->OnKeyDown(vk::kDown);
    host.GetGameInput()->OnKeyDown(vk::kRight);
    host.GetGameInput()->OnKeyDown(vk::kDown);
    host.GetGameInput()->OnKeyDown(vk::kDown);
    c.SaveBackBuffer("ingame-menu");
    host.GetGameInput()->OnKeyDown(vk::kRight);
    c.SaveBackBuffer("ingame-menu-faces");
    host.GetGameInput()->OnKeyDown(vk::kEscape);

    // The menu at the pointer near the right edge: it opens to the left.
    host.GetGameInput()->OnMouse(mouseev::kRightDown, 900, 200, 0);
    host.GetGameInput()->OnMouse(mouseev::kRightUp, 900, 200, 0);
    c.SaveBackBuffer("ingame-menu-right");
    host.GetGameInput()->OnKeyDown(vk::kEscape);

    // The action bar as a player sees it in a turn with riichi and tsumo offered.
    ActionBarState turn;
    turn.command = {false, false, false, true, true, false};
    turn.manualSort = turn.choosingDiscard = true;
    host.GetActionBar().Update(turn);
    host.ShowPanel(kPanelActionBar);
    Compose(c);
    c.SaveBackBuffer("ingame-actionbar");
    host.UpdateActionBar();
    Compose(c);
}
// A chi replayed in the repeat window: the claimed 3p below the own 4p and 5p (red).
class CShotRepeat : public IRepeatEngine
{
public:
    explicit CShotRepeat(CScreenHost& host) : m_Host(host) {}
    RepeatAction GetLastAction() override
    {
        RepeatAction a;
        a.kind = 6;
        a.data = 0;
        a.chi = {{12, 13 | 0x80, 0}};
        return a;
    }
    void RepeatStep() override {}
    void ToggleRepeatOpenHands() override {}
    void RepeatChooseAgain() override {}
    void RepeatChooseEnd() override {}
    void AnswerRepeatAgain() override {}
    void AnswerRepeatEnd() override {}
    void DrawPaiSmall(CDibSurface& surface, int x, int y, int kind, bool red) override
    {
        m_Host.DrawPaiSmall(surface, x, y, kind, red);
    }

private:
    CScreenHost& m_Host;
};

// The tool windows beside the table and the game screen's two dialogs.
void ToolWindows(CShotContext& c)
{
    if (!StartFreeGame(c))
        return;
    CScreenHost& host = c.Doc().GetScreenHost();
    if (CPaiNamePanel* names = host.GetPaiNamePanel())
    {
        names->Show(true);
        names->SetTile(13);
        c.SaveWidget(*names, "ingame-tilename");
        names->Show(false);
    }
    if (const platform::CResourceModule* module = c.App().GetGraphicsModule())
    {
        CShotRepeat engine(host);
        CRepeatPanel repeat(&c.Frame());
        if (repeat.Create(engine, *module))
        {
            repeat.Show(true);
            repeat.SetAction(true);
            repeat.SetState(1);
            c.SaveWidget(repeat, "ingame-repeat");
            repeat.SetMode(1);
            repeat.SetAction(false);
            c.SaveWidget(repeat, "ingame-repeat-end");
            repeat.Show(false);
        }
    }
    // A face archive's frame drawn as the result dialogs draw it, with its
    // levels, over a coloured ground: the key colour must not show.
    std::string path;
    CFaceAnimation face;
    CDibPicture ground;
    if (GetDataFolders().FindFaceFile(path, "EXP03.BAF", false) && face.Open(path) &&
        ground.Create(3 * 130, 140, 16))
    {
        ground.FillRect(0, 0, ground.GetWidth(), ground.GetHeight(), 0x00605040, 10000);
        const char* const names[] = {"目パチ（普通）", "ロンアガリ（満貫）", "フリコミ（倍満）"};
        for (int i = 0; i < 3; ++i)
            if (CBafFrame* frame = face.StartAnimation(names[i], false);
                frame != nullptr && face.m_pAnimation)
                face.CBaf::DrawFrame(ground, 5 + 130 * i, 6, 120, 128, *face.m_pAnimation, *frame, nullptr,
                                     0);
        c.SavePicture("ingame-face-archive", CSurfacePainter::ToImage(ground));
    }
    CHeldKeys::Instance()->ReleaseAll();
    CPinchuiDlg abort(&c.Frame());
    abort.m_nKind = 2;
    abort.show();
    c.SaveWidget(abort, "ingame-abortive-draw");
    abort.OnOK();
    CNoticeDlg notice(&c.Frame());
    notice.Open(QStringLiteral("ホストとの接続が切れました。\nゲームを中止します。"));
    notice.AddNotice(QStringLiteral("二つ目のお知らせ"));
    c.SaveWidget(notice, "ingame-notice");
    notice.close();
}
} // namespace

std::vector<ShotSet> InGameShots() { return {{"ingame", InGame}, {"ingame-tools", ToolWindows}}; }
