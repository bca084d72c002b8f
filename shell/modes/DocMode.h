#pragma once

// Top-level modes of the document.
namespace docmode
{
constexpr int kStartup = 0;
constexpr int kScreens = 1;
constexpr int kNetLobby = 2;
constexpr int kNetGame = 3;
constexpr int kLocalGame = 4;
constexpr int kShutdown = 5;
} // namespace docmode

// One mode of the document (the menu screens, the local game, the network
// lobby, the network game). The document runs the active mode once per idle
// pass and the view's input goes to it. A mode owns its state and its phase;
// the phase is also given as a number, the form in which a game file and the
// network core carry it.
class IDocMode
{
public:
    virtual ~IDocMode() = default;

    // One step of the mode; nonzero while the idle loop should call again at
    // once.
    virtual int Step() = 0;
    virtual int GetPhase() const = 0;
    // Enters the phase directly (a loaded game file, a hand-over between
    // modes).
    virtual void SetPhase(int phase) = 0;
    // Whether a game runs in this mode's table phase.
    virtual bool IsGameShown() const { return false; }

    // The view's input: a mouse event (mouseev), a key down and a key up;
    // true when the mode used it.
    virtual bool OnMouse(int event, int x, int y, int wheelStep) = 0;
    virtual bool OnKey(unsigned key) = 0;
    virtual bool OnKeyUp(unsigned) { return false; }
};
