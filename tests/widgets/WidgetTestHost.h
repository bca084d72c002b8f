#pragma once

#include "picture/DibPalette.h"
#include "picture/DibPicture.h"
#include "platform/ResourceModule.h"
#include "widgets/WidgetHost.h"

#include <cstdint>
#include <memory>
#include <vector>

// The host of the widget tests: the program's graphics module when the build
// made one, with the application palette and the button graphic loaded from
// it as the application does; the help calls are recorded.
class CWidgetTestHost : public CWidgetHost
{
public:
    CWidgetTestHost();
    ~CWidgetTestHost() override;

    const platform::CResourceModule* GetGraphicsModule() const override { return m_pModule.get(); }
    const CDibPalette* GetAppPalette() const override { return m_pPalette.get(); }
    const CDibSurface* GetButtonGraphic() const override
    {
        return m_ButtonGraphic.IsValid() ? &m_ButtonGraphic : nullptr;
    }
    uint32_t GetTransparentColor(const CDibSurface& surface) const override;
    void WinHelp(uint32_t contextId, uint32_t) override { m_HelpCalls.push_back(contextId); }

    bool HasPictures() const { return m_pModule != nullptr; }
    std::vector<uint32_t> m_HelpCalls;

private:
    std::unique_ptr<platform::CResourceModule> m_pModule;
    std::unique_ptr<CDibPalette> m_pPalette;
    CDibPicture m_ButtonGraphic;
};

CWidgetTestHost& TestHost();
