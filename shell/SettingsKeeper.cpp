#include "shell/SettingsKeeper.h"

#include "platform/SettingsStore.h"
#include "records/AppSettings.h"

#include <utility>

CSettingsKeeper::CSettingsKeeper(CAppSettings& settings, platform::CSettingsStore& store, QObject* parent)
    : QObject(parent), m_settings(settings), m_store(store)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { WriteNow(); });
    m_settings.SetChangeHandler([this] { Changed(); });
    m_store.SetChangeHandler([this] { Changed(); });
}

CSettingsKeeper::~CSettingsKeeper()
{
    m_settings.SetChangeHandler({});
    m_store.SetChangeHandler({});
}

void CSettingsKeeper::Changed()
{
    // A timer already running takes this change with it: a burst of changes
    // is written once, no later than the delay after its first change.
    if (!m_writing && !m_timer.isActive())
        m_timer.start(m_delayMs);
}

bool CSettingsKeeper::WriteNow()
{
    m_timer.stop();
    if (!m_settings.IsLoaded())
        return true;
    m_writing = true;
    m_settings.Save(m_store);
    const bool written = m_store.Flush();
    m_writing = false;
    if (written)
    {
        const bool afterFailure = std::exchange(m_failing, false);
        if (m_onWritten)
            m_onWritten(afterFailure);
        return true;
    }
    // Tried again without waiting for the next change: room may come back
    // while the settings stay as they are.
    m_timer.start(m_retryMs);
    if (!std::exchange(m_failing, true) && m_onFailure)
        m_onFailure();
    return false;
}
