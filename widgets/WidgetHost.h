#pragma once

#include <cstdint>

class CDibPalette;
class CDibPicture;
class CDibSurface;

namespace platform
{
class CResourceModule;
}

// What the dialog bases and the painted controls need of the application: the
// graphics module with its pictures, the application palette, the button
// graphic loaded once at start-up, the colour key of graphics and the help
// call. The application object implements it; tests give their own. Without a
// host the controls draw without pictures (button-face colour, no glyphs).
class CWidgetHost
{
public:
    virtual ~CWidgetHost() = default;

    // The graphics module; null when it is not loaded.
    virtual const platform::CResourceModule* GetGraphicsModule() const = 0;
    // The application palette; null when there is none.
    virtual const CDibPalette* GetAppPalette() const = 0;
    // Picture 142 (check-box, radio and slider glyphs) as loaded at start-up;
    // null when the load failed.
    virtual const CDibSurface* GetButtonGraphic() const = 0;
    // The colour key of a graphic: pure green, or its palette index on an
    // 8-bit surface.
    virtual uint32_t GetTransparentColor(const CDibSurface& surface) const = 0;
    // Opens the help at a context id.
    virtual void WinHelp(uint32_t contextId, uint32_t command) = 0;
};

// The host in use; never null (a host without pictures until one is set).
CWidgetHost& GetWidgetHost();
// Sets the host (null restores the one without pictures); the caller keeps it alive.
void SetWidgetHost(CWidgetHost* host);

// The colour key of a surface as the default host computes it: green, or on
// an 8-bit surface the index of its colour-table entry nearest to green.
uint32_t GreenKeyOf(const CDibSurface& surface);

// Loads picture id of the graphics module as a 16-bit surface; false when
// there is no module or the picture cannot be loaded (the surface is then empty).
bool LoadModuleBitmap16(unsigned id, CDibSurface& out);
// Loads picture id of the graphics module at its own depth, an 8-bit picture
// matched to the application palette; false when it cannot be loaded.
bool LoadModuleBitmap(unsigned id, CDibSurface& out);

// Help commands of the help call.
inline constexpr uint32_t kHelpContext = 0x0001;
// Context ids of dialog help: this base plus the dialog's template id.
inline constexpr uint32_t kHelpDialogBase = 0x20000;
// The dynamic property that gives a window its help context id (0x20000 +
// dialog template id, 0x10000 + command id); a window without one takes its
// parent's.
inline constexpr const char* kHelpIdProperty = "tvHelpId";
