#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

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
// through the store's temporary file and rename. A write that fails (a full
// or read-only folder) is tried again on its own a little later, until one
// succeeds; the failure is reported once, when it begins, not at every try,
// and the write that ends it is reported too.
class CSettingsKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1000;
    static constexpr int kRetryMs = 3000;

    CSettingsKeeper(CAppSettings& settings, platform::CSettingsStore& store, QObject* parent = nullptr);
    ~CSettingsKeeper() override;
    CSettingsKeeper(const CSettingsKeeper&) = delete;
    CSettingsKeeper& operator=(const CSettingsKeeper&) = delete;

    // Writes what changed now; false when the file could not be written.
    // Nothing is written before the settings were loaded.
    bool WriteNow();
    bool IsWritePending() const { return m_timer.isActive(); }
    // Called when a write fails after the last one succeeded: a failing
    // write that is tried again says nothing more until one has succeeded.
    void SetFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }
    // Called after every write that succeeded, with whether writes failed
    // before it: what told of the failure then says the settings are saved.
    void SetWrittenHandler(std::function<void(bool afterFailure)> handler)
    {
        m_onWritten = std::move(handler);
    }
    bool IsFailing() const { return m_failing; }
    // Tests shorten the waits.
    void SetDelay(int ms) { m_delayMs = ms; }
    void SetRetryDelay(int ms) { m_retryMs = ms; }

private:
    void Changed();

    CAppSettings& m_settings;
    platform::CSettingsStore& m_store;
    QTimer m_timer;
    int m_delayMs = kDelayMs;
    int m_retryMs = kRetryMs;
    std::function<void()> m_onFailure;
    std::function<void(bool afterFailure)> m_onWritten;
    bool m_failing = false;
    // The settings' own save writes the store, which must not start the
    // timer once more.
    bool m_writing = false;
};
