#pragma once

#include "engine/EngineHost.h"

class CDibPicture;

// The screen panels as the table drawing sees them: the faces, plates,
// balloons, menus and bars that float over the table. The table drawers
// re-layer the panels over each area they redraw and compose the panels
// at the end of a redraw; the mouse asks which panel lies under a point.
class IScreenPanelLayer
{
public:
    // The hit-test result when no panel lies under the point: the table.
    static constexpr int kNoPanel = 38;

    virtual ~IScreenPanelLayer() = default;

    // Composes the dirty panels (every visible one when `all`) onto the
    // surface and enlarges `out` by everything touched.
    virtual void ComposePanels(CDibPicture& surface, EngineRect& out, bool all) = 0;
    // After a table area was redrawn under the panels: saves the new pixels
    // under each visible panel meeting `area` and draws those panels again,
    // clipped to the area.
    virtual void DrawPanelsOver(const EngineRect& area, CDibPicture& surface) = 0;
    // The front-most panel under the point, or kNoPanel.
    virtual int HitTestPanels(int x, int y) = 0;
};
