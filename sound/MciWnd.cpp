#include "sound/MciWnd.h"

namespace sound
{
int CMciDevice::Check(int code)
{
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
    if (code == 0)
        m_open = true;
    return code;
}

int CMciDevice::Play(std::optional<uint32_t> from, std::optional<uint32_t> to)
{
    return Check(m_backend.Play(from, to));
}

int CMciDevice::Seek(std::optional<uint32_t> position)
{
    return Check(m_backend.Seek(position));
}

int CMciDevice::GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result)
{
    uint32_t answer = 0;
    const int code = Check(m_backend.GetStatus(item, track, answer));
    if (code == 0)
        result = answer;
    return code;
}

int CMciDevice::Stop()
{
    return Check(m_backend.Stop());
}

int CMciDevice::Close()
{
    const int code = Check(m_backend.Close());
    if (code == 0)
        m_open = false;
    return code;
}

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
    if (loop)
    {
        m_from = from;
        m_to = to;
    }
    return m_device.Play(from, to);
}

int CMciWnd::Seek(uint32_t position, bool toStart)
{
    return m_device.Seek(toStart ? std::nullopt : std::optional<uint32_t>(position));
}

int CMciWnd::GetStatus(MciStatusItem item, std::optional<uint32_t> track, uint32_t& result)
{
    return m_device.GetStatus(item, track, result);
}

int CMciWnd::Stop()
{
    return m_device.Stop();
}

int CMciWnd::Close()
{
    return m_device.Close();
}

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
    if (!m_from)
        m_device.Seek(std::nullopt);
    m_device.Play(m_from, m_to);
    return 0;
}
} // namespace sound
