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

// Error codes of the media devices; ErrorText gives their texts.
inline constexpr int kMciErrNone = 0;           // success
inline constexpr int kMciErrNoService = 301;    // no media service can play anything here
inline constexpr int kMciErrFileNotFound = 302; // the element does not exist
inline constexpr int kMciErrBadFile = 303;      // the file cannot be read or decoded
inline constexpr int kMciErrNotOpen = 304;      // a command to a device that is not open
inline constexpr int kMciErrTimeout = 305;      // the device did not answer in time
inline constexpr int kMciErrUnsupported = 306;  // the device type or status item is unknown
inline constexpr int kMciErrDevice = 307;       // the device failed while playing
inline constexpr int kMciErrAccess = 308;       // the file may not be read

// The text of an error code, as shown to the user.
std::string MciErrorText(int code);

// A rectangle of a video: source (the film's own size) or destination (where
// it is shown in the window).
struct MciRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A media device that plays a file (the opening video): the video layer of
// the program implements it. Every call answers 0 or an error code that
// ErrorText describes; Play never waits, and the end of a play is reported
// through the notify target on the UI thread. Positions are milliseconds.
// A video shows in the window the device was made for.
class IMciBackend
{
public:
    virtual ~IMciBackend() = default;
    // Where the end of each play is reported (none: not reported).
    virtual void SetNotifyTarget(std::function<void(MciNotify)> target) = 0;
    // Waits until the file is loaded (or refused).
    virtual int Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable) = 0;
    // The film's own size at (0, 0).
    virtual int GetSource(MciRect& source) = 0;
    // Where in the window the film is shown, scaled to the rectangle.
    virtual int PutDestination(const MciRect& destination) = 0;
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
    int GetSource(MciRect& source);
    int PutDestination(const MciRect& destination);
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
    explicit CMciWnd(IMciBackend& backend);
    virtual ~CMciWnd();
    CMciWnd(const CMciWnd&) = delete;
    CMciWnd& operator=(const CMciWnd&) = delete;

    bool Create();
    bool IsCreated() const { return m_created; }
    CMciDevice& Device() { return m_device; }

    int Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable = false);
    // Starts playing and returns at once; the end comes through OnNotify.
    int Play(bool loop, std::optional<uint32_t> from = std::nullopt,
             std::optional<uint32_t> to = std::nullopt);
    int Seek(uint32_t position, bool toStart);
    int GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result);
    int GetSource(MciRect& source);
    int PutDestination(const MciRect& destination);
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
    IMciBackend& m_backend;
    CMciDevice m_device;
    bool m_created = false;
    bool m_looping = false;
    std::optional<uint32_t> m_from;
    std::optional<uint32_t> m_to;
};
} // namespace sound
