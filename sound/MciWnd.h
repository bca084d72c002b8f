#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace sound
{
// Status items a media device answers.
enum class MciStatusItem
{
    Length = 1,
    Position = 2,
    Mode = 4,
};

// Device modes answered for MciStatusItem::Mode.
inline constexpr uint32_t kMciModeNotReady = 524;
inline constexpr uint32_t kMciModeStopped = 525;
inline constexpr uint32_t kMciModePlaying = 526;
inline constexpr uint32_t kMciModePaused = 529;

// How a play request ended, as reported to CMciWnd::OnNotify.
enum class MciNotify
{
    Successful = 1,
    Superseded = 2,
    Aborted = 4,
    Failure = 8,
};

// A media device that plays a file (the opening video): the video layer of
// the program implements it. Every call answers 0 or an error code that
// ErrorText describes; Play never waits, and the end of a play is reported
// by calling CMciWnd::OnNotify on the UI thread. Positions are milliseconds.
class IMciBackend
{
public:
    virtual ~IMciBackend() = default;
    virtual int Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable) = 0;
    virtual int Play(std::optional<uint32_t> from, std::optional<uint32_t> to) = 0;
    // No position: back to the start.
    virtual int Seek(std::optional<uint32_t> position) = 0;
    virtual int GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result) = 0;
    virtual int Stop() = 0;
    virtual int Close() = 0;
    virtual std::string ErrorText(int code) const = 0;
};

// One opened media device: sends the commands to the backend and, when
// asked to, shows their errors.
class CMciDevice
{
public:
    // Error texts shown are cut to this many bytes.
    static constexpr std::size_t kMaxErrorText = 256;

    explicit CMciDevice(IMciBackend& backend) : m_backend(backend) {}

    bool IsOpen() const { return m_open; }
    void SetShowErrors(bool show) { m_showErrors = show; }
    bool GetShowErrors() const { return m_showErrors; }
    // Where errors are shown (the program's message box).
    void SetErrorSink(std::function<void(const std::string&)> sink) { m_errorSink = std::move(sink); }

    int Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable);
    int Play(std::optional<uint32_t> from, std::optional<uint32_t> to);
    int Seek(std::optional<uint32_t> position);
    int GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result);
    int Stop();
    int Close();

private:
    int Check(int code);

    IMciBackend& m_backend;
    bool m_open = false;
    bool m_showErrors = true;
    std::function<void(const std::string&)> m_errorSink;
};

// Plays a media file and receives the notice of each play's end; with
// looping, a successful end starts the same play again.
class CMciWnd
{
public:
    explicit CMciWnd(IMciBackend& backend) : m_device(backend) {}
    virtual ~CMciWnd() = default;
    CMciWnd(const CMciWnd&) = delete;
    CMciWnd& operator=(const CMciWnd&) = delete;

    bool Create();
    bool IsCreated() const { return m_created; }
    CMciDevice& Device() { return m_device; }

    int Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable = false);
    // Starts playing and returns at once; the end comes through OnNotify.
    int Play(bool loop, std::optional<uint32_t> from = std::nullopt, std::optional<uint32_t> to = std::nullopt);
    int Seek(uint32_t position, bool toStart);
    int GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result);
    int Stop();
    int Close();

    // Called by the backend when a play ends; routes to the handlers below.
    void OnNotify(MciNotify code);

protected:
    virtual int OnNotifyAborted() { return 0; }
    virtual int OnNotifyFailure() { return 0; }
    virtual int OnNotifySuperseded() { return 0; }
    // Replays when looping.
    virtual int OnNotifySuccess();

private:
    CMciDevice m_device;
    bool m_created = false;
    bool m_looping = false;
    std::optional<uint32_t> m_from;
    std::optional<uint32_t> m_to;
};
} // namespace sound
