/*
 * Passes the widgets' requests for graphics, colours and help unchanged to the application object,
 * which must outlive this adapter; the header only forward-declares its class, hence the include
 * here.
 */
#include "shell/AppWidgetHost.h"

#include "shell/TvApp.h"

const platform::CResourceModule* CAppWidgetHost::GetGraphicsModule() const { return m_App.GetGraphicsModule(); }

const CDibPalette* CAppWidgetHost::GetAppPalette() const { return m_App.GetAppPalette(); }

const CDibSurface* CAppWidgetHost::GetButtonGraphic() const { return m_App.GetButtonGraphic(); }

uint32_t CAppWidgetHost::GetTransparentColor(const CDibSurface& surface) const
{
    return m_App.GetTransparentColor(surface);
}

void CAppWidgetHost::WinHelp(uint32_t contextId, uint32_t command) { m_App.WinHelp(contextId, command); }
