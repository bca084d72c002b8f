/*
 * Keeps the one process-wide host pointer and loads pictures through whichever host is set at the
 * time of the call. Until a host is set, the built-in one returns a null module, so both loaders
 * fail and leave an empty surface.
 */
#include "widgets/WidgetHost.h"

#include "picture/DibPicture.h"
#include "picture/DibSurface.h"
#include "platform/ResourceModule.h"

namespace
{
class CBareHost : public CWidgetHost
{
public:
    const platform::CResourceModule* GetGraphicsModule() const override { return nullptr; }
    const CDibPalette* GetAppPalette() const override { return nullptr; }
    const CDibSurface* GetButtonGraphic() const override { return nullptr; }
    uint32_t GetTransparentColor(const CDibSurface& surface) const override { return GreenKeyOf(surface); }
    void WinHelp(uint32_t, uint32_t) override {}
};

CBareHost g_bareHost;
CWidgetHost* g_host = &g_bareHost;
} // namespace

CWidgetHost& GetWidgetHost() { return *g_host; }

// Null falls back to the bare host, so GetWidgetHost can dereference without a check.
void SetWidgetHost(CWidgetHost* host) { g_host = host ? host : &g_bareHost; }

uint32_t GreenKeyOf(const CDibSurface& surface)
{
    if (surface.GetBitCount() == 8)
    {
        // A negative result from the colour search becomes index 0, keeping the cast to unsigned
        // in range.
        const int index = surface.NearestColor(DibRgb(0, 255, 0));
        return PaletteIndex(static_cast<uint32_t>(index < 0 ? 0 : index));
    }
    return DibRgb(0, 255, 0);
}

bool LoadModuleBitmap16(unsigned id, CDibSurface& out)
{
    const platform::CResourceModule* module = GetWidgetHost().GetGraphicsModule();
    if (!module || !out.LoadBitmap16(id, *module))
    {
        // Clears the surface so that a caller reusing it keeps no earlier picture after a failure.
        out.Destroy();
        return false;
    }
    return true;
}

bool LoadModuleBitmap(unsigned id, CDibSurface& out)
{
    const platform::CResourceModule* module = GetWidgetHost().GetGraphicsModule();
    if (!module || !out.LoadResource(id, *module, GetWidgetHost().GetAppPalette()))
    {
        out.Destroy();
        return false;
    }
    return true;
}
