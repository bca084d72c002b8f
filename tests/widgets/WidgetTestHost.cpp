/*
 * Gives the widgets the pictures and the palette they ask their host for, and makes the host
 * reachable through TestHost(). If the module cannot be opened the host still works, with null
 * pictures, so tests can skip.
 */
#include "tests/widgets/WidgetTestHost.h"

#include "modules/graphics/GraphicsModule.h"
#include "picture/AppPalette.h"

namespace
{
CWidgetTestHost* g_testHost = nullptr;
constexpr unsigned kButtonGraphic = 142;
} // namespace

CWidgetTestHost::CWidgetTestHost()
{
    g_testHost = this;
    // The module the build made, loaded as the application loads it.
    std::unique_ptr<CGraphicsModule> module;
    if (CGraphicsModule::Open(TV_GRAPHICS_MODULE, module) != CGraphicsModule::OpenResult::Ok)
        return;
    m_pPalette = std::make_unique<CDibPalette>(CAppPalette::MakePalette());
    m_ButtonGraphic.LoadResource(kButtonGraphic, *module, m_pPalette.get());
    m_pModule = std::move(module);
}

CWidgetTestHost::~CWidgetTestHost() { g_testHost = nullptr; }

uint32_t CWidgetTestHost::GetTransparentColor(const CDibSurface& surface) const
{
    if (surface.GetBitCount() == 8)
        return PaletteIndex(static_cast<uint32_t>(CAppPalette::GreenKeyIndex()));
    return DibRgb(0, 255, 0);
}

// Valid only while a host exists, as the pointer is null before and after.
CWidgetTestHost& TestHost() { return *g_testHost; }
