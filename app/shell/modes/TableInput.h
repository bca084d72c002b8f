#pragma once

class IDocServices;

// The view's input to a running game's table, shared by the local and the
// network game: during a demonstration any click or key ends it (a mouse
// move does not); otherwise the screen host takes it. True when it was used.
bool TableMouse(IDocServices& doc, int event, int x, int y, int wheelStep);
bool TableKey(IDocServices& doc, unsigned key);
bool TableKeyUp(IDocServices& doc, unsigned key);
