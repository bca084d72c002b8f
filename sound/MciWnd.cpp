/*
 * Drives a media backend through two layers. CMciWnd keeps the looping state and receives the
 * notices, while CMciDevice sends the commands and passes each result through Check, which may
 * show an error and returns the code unchanged. The end of a play comes back through OnNotify,
 * which picks a virtual handler. For a looping play the success handler starts the stored range
 * again.
 */
#include "sound/MciWnd.h"

namespace sound
{
std::string MciErrorText(int code)
{
    switch (code)
    {
    case kMciErrNone:
        return {};
    case kMciErrNoService:
        return "動画を再生できるメディアサービスがありません。";
    case kMciErrFileNotFound:
        return "指定されたファイルが見つかりません。";
    case kMciErrBadFile:
        return "このファイルは再生できない形式か、壊れています。";
    case kMciErrNotOpen:
        return "デバイスが開かれていません。";
    case kMciErrTimeout:
        return "デバイスが応答しません。";
    case kMciErrUnsupported:
        return "このデバイスはその機能を持っていません。";
    case kMciErrDevice:
        return "再生中にデバイスでエラーが発生しました。";
    case kMciErrAccess:
        return "ファイルを読み込む権限がありません。";
    default:
        return "不明なエラーが発生しました (" + std::to_string(code) + ")。";
    }
}

int CMciDevice::Check(int code)
{
    // Showing the error does not handle it: the caller still gets the code and must test it.
    if (code != 0 && m_showErrors && m_errorSink)
    {
        std::string text = m_backend.ErrorText(code);
        if (text.size() > kMaxErrorText)
            text.resize(kMaxErrorText);
        m_errorSink(text);
    }
    return code;
}

int CMciDevice::Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable)
{
    const int code = Check(m_backend.Open(deviceType, element, shareable));
    // A failed Open leaves m_open as it was, just as a failed Close does.
    if (code == 0)
        m_open = true;
    return code;
}

int CMciDevice::Play(std::optional<uint32_t> from, std::optional<uint32_t> to)
{
    return Check(m_backend.Play(from, to));
}

int CMciDevice::Seek(std::optional<uint32_t> position) { return Check(m_backend.Seek(position)); }

int CMciDevice::GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result)
{
    // The backend writes to a local, so the caller's result stays untouched on an error.
    uint32_t answer = 0;
    const int code = Check(m_backend.GetStatus(item, track, answer));
    if (code == 0)
        result = answer;
    return code;
}

int CMciDevice::GetSource(MciRect& source)
{
    MciRect answer;
    const int code = Check(m_backend.GetSource(answer));
    if (code == 0)
        source = answer;
    return code;
}

int CMciDevice::PutDestination(const MciRect& destination)
{
    return Check(m_backend.PutDestination(destination));
}

int CMciDevice::Stop() { return Check(m_backend.Stop()); }

int CMciDevice::Close()
{
    const int code = Check(m_backend.Close());
    if (code == 0)
        m_open = false;
    return code;
}

CMciWnd::CMciWnd(IMciBackend& backend) : m_backend(backend), m_device(backend)
{
    // The lambda holds this, so the target is valid only while the window lives; the destructor
    // clears it through m_backend, which must therefore outlive the window.
    m_backend.SetNotifyTarget([this](MciNotify code) { OnNotify(code); });
}

// The backend may outlive the window: it must not call a window that is gone.
CMciWnd::~CMciWnd() { m_backend.SetNotifyTarget({}); }

bool CMciWnd::Create()
{
    m_created = true;
    return true;
}

int CMciWnd::Open(const std::string& deviceType, const std::filesystem::path& element, bool shareable)
{
    return m_device.Open(deviceType, element, shareable);
}

int CMciWnd::Play(bool loop, std::optional<uint32_t> from, std::optional<uint32_t> to)
{
    m_looping = loop;
    // Without looping the old range may stay stored, because OnNotifySuccess returns before
    // reading it.
    if (loop)
    {
        m_from = from;
        m_to = to;
    }
    return m_device.Play(from, to);
}

int CMciWnd::Seek(uint32_t position, bool toStart)
{
    // With toStart the position is ignored, and the missing value tells the backend to go back to
    // the start.
    return m_device.Seek(toStart ? std::nullopt : std::optional<uint32_t>(position));
}

int CMciWnd::GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result)
{
    return m_device.GetStatus(item, track, result);
}

int CMciWnd::GetSource(MciRect& source) { return m_device.GetSource(source); }

int CMciWnd::PutDestination(const MciRect& destination) { return m_device.PutDestination(destination); }

int CMciWnd::Stop() { return m_device.Stop(); }

int CMciWnd::Close() { return m_device.Close(); }

void CMciWnd::OnNotify(MciNotify code)
{
    switch (code)
    {
    case MciNotify::Successful:
        OnNotifySuccess();
        break;
    case MciNotify::Superseded:
        OnNotifySuperseded();
        break;
    case MciNotify::Aborted:
        OnNotifyAborted();
        break;
    case MciNotify::Failure:
        OnNotifyFailure();
        break;
    }
}

int CMciWnd::OnNotifySuccess()
{
    if (!m_looping)
        return 0;
    // Without a stored start the device is rewound before it plays again. With from 2000 and to
    // 5000 no seek is needed, since Play is given 2000 itself. The codes of both calls are dropped
    // here, so their errors can surface only through Check.
    if (!m_from)
        m_device.Seek(std::nullopt);
    m_device.Play(m_from, m_to);
    return 0;
}
} // namespace sound
