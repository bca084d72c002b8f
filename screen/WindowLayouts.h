#pragma once

#include "engine/EngineHost.h"
#include "records/AppSettings.h"
#include "screen/ScreenLayout.h"

#include <array>
#include <optional>
#include <vector>

class CScreenPanels;

// The window layouts: where the floating windows and the movable panels 0-13
// stand, per table size. Two built-in layouts per size (-1 the standard, -2
// the alternative); slot 0 (the layout the last game ended with) and slots
// 1-3 are kept in the settings, with one z-order of panels 0-13 for all.
namespace windowlayout
{
// Pairs of the layout record. Pairs 0 and 1 hold the plate places
// (screenlayout::PlatePlace) of positions 0 and 1, 2 and 3; layouts stored
// before plates stood anywhere but under their faces hold zeros there.
constexpr int kPlatePlaces = 0;
constexpr int kTileNameWindow = 3;
constexpr int kRepeatWindow = 4;
constexpr int kAssistantWindow = 5;
constexpr int kAssistantSize = 6;
constexpr int kScoreGraphWindow = 7;
constexpr int kFirstPanel = 8;
constexpr int kPanels = 14;

// The built-in layout (-1 the standard, -2 the alternative; any other value
// reads as -1) of a table size: 22 pairs (x, y) relative to the main
// window's client origin, pairs 0-2 unused, 6 the assistant window's two
// size values. Both keep the faces and their name plates off the rivers,
// hands, melds, walls and riichi sticks of a full table.
PanelPositions Builtin(int size, int layout);
// The plate place of a position in a layout record (0 for a value outside
// 0-11), and a place set in it.
int PlatePlace(const PanelPositions& record, int pos);
void SetPlatePlace(PanelPositions& record, int pos, int place);
// -2, -1 and 0 are always available; slots 1-3 once saved at that size.
bool IsLayoutAvailable(const CAppSettings& settings, int size, int slot);
// Stores the panels' target positions, plate places and z-order with the
// floating windows' pairs 3-7 of windows; the face panels (1-4) at
// faceHomes where given, the places they stand at when no expression moved
// them.
void SaveLayout(CAppSettings& settings, int size, int slot, const CScreenPanels& panels,
                const PanelPositions& windows, const std::optional<std::array<PanelPos, 4>>& faceHomes = {});
// Sets the target positions, plate places and z-order of panels 0-13 from a
// layout and makes them current; the record applied (for the floating
// windows).
PanelPositions ApplyLayout(const CAppSettings& settings, int size, int slot, CScreenPanels& panels);
// Keeps a face panel (1-4) and its name plate (5-8) together at the plate
// place of that position: the one moved last takes the other along.
void AlignNamePlate(CScreenPanels& panels, int p);
// Brings a face panel forward with its name plate; the balloons being shown
// stay in front of both.
void BringFaceForward(CScreenPanels& panels, int face);
// Moves the seat-drawing banner (panel 24) of a table size to where it
// covers least: never the row of wind tiles to pick from, as little as it can
// of the shown faces and name plates and of the rest of the seat drawing,
// and of equal places the one nearest the middle of the table's upper half.
void PlaceBanner(CScreenPanels& panels, int size);
// Where the assistant window goes when its place covers a tile of a table
// size or one of the table's other places to keep clear (faces, name
// plates, the bars' buttons; all in table coordinates, as panel, its
// rectangle): beside the main window
// (window, on the screen's free area room), right of it where there is
// room, else left of it, level with the table's top (tableTop) as far as
// the screen allows. Empty when it covers no tile or neither side has room:
// then it stays.
std::optional<screenlayout::Pair> AssistantBeside(int size, const EngineRect& panel, const EngineRect& room,
                                                  const EngineRect& window, int tableTop,
                                                  const std::vector<EngineRect>& keepClear = {});
} // namespace windowlayout
