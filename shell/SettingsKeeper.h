#pragma once

#include <QObject>
#include <QTimer>

class CAppSettings;

namespace platform
{
class CSettingsStore;
}

// Writes the settings to their file soon after they change, so that a
// crash, a kill or a power cut loses no more than the last moment. Changes
// come in bursts (a dialog's OK sets a dozen values, a window dragged moves
// on every mouse move): the first change of a burst starts a short timer on
// the event loop, and whatever changed until it fires is written at once,
// through the store's temporary file and rename. A write that fails is tried
// again a little later; the end of the program reports it.
class CSettingsKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1000;
    static constexpr int kRetryMs = 5000;

    CSettingsKeeper(CAppSettings& settings, platform::CSettingsStore& store, QObject* parent = nullptr);
    ~CSettingsKeeper() override;
    CSettingsKeeper(const CSettingsKeeper&) = delete;
    CSettingsKeeper& operator=(const CSettingsKeeper&) = delete;

    // Writes what changed now; false when the file could not be written.
    // Nothing is written before the settings were loaded.
    bool WriteNow();
    bool IsWritePending() const { return m_timer.isActive(); }
    // Tests shorten the wait.
    void SetDelay(int ms) { m_delayMs = ms; }

private:
    void Changed();

    CAppSettings& m_settings;
    platform::CSettingsStore& m_store;
    QTimer m_timer;
    int m_delayMs = kDelayMs;
    // The settings' own save writes the store, which must not start the
    // timer once more.
    bool m_writing = false;
};
