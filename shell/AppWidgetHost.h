#pragma once

#include "widgets/WidgetHost.h"

class CTvApp;

// The widgets' view of the application: the dialogs and painted controls
// draw with the application's graphics module, palette and button graphic
// and open its help.
class CAppWidgetHost : public CWidgetHost
{
public:
    explicit CAppWidgetHost(CTvApp& app) : m_App(app) {}

    const platform::CResourceModule* GetGraphicsModule() const override;
    const CDibPalette* GetAppPalette() const override;
    const CDibSurface* GetButtonGraphic() const override;
    uint32_t GetTransparentColor(const CDibSurface& surface) const override;
    void WinHelp(uint32_t contextId, uint32_t command) override;

private:
    CTvApp& m_App;
};
