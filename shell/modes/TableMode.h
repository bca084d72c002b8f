#pragma once

#include "shell/modes/DocMode.h"

class IDocServices;

// A mode that shows the game's table: the local and the network game. While
// its game is shown and runs, the view's mouse and keys go straight to the
// game's input (CGameInput); during a demonstration any click or key ends
// the demonstration instead (a mouse move does not).
class CTableMode : public IDocMode
{
public:
    explicit CTableMode(IDocServices& doc) : m_Doc(doc) {}

    bool OnMouse(int event, int x, int y, int wheelStep) final;
    bool OnKey(unsigned key) final;
    bool OnKeyUp(unsigned key) final;

protected:
    IDocServices& m_Doc;

private:
    // Whether the running game answers the view's input now.
    bool IsPlaying() const;
};
