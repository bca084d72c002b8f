#pragma once

#include <AL/alc.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace sound
{
// The one OpenAL output of the process: a device with its context, made
// current for the whole process. Effects, voices and music all play through
// it; every sound buffer and the music stream hold a reference, so the
// device closes only after the last of them is gone.
class COpenAlOutput
{
public:
    COpenAlOutput(ALCdevice* device, ALCcontext* context);
    ~COpenAlOutput();
    COpenAlOutput(const COpenAlOutput&) = delete;
    COpenAlOutput& operator=(const COpenAlOutput&) = delete;

    ALCdevice* Device() const { return m_device; }
    // Whether sources can pan multi-channel samples (otherwise only mono
    // samples follow the pan).
    bool CanSpatializeStereo() const { return m_spatializeStereo; }
    int Frequency() const { return m_frequency; }
    int MonoSources() const { return m_monoSources; }
    int StereoSources() const { return m_stereoSources; }

    // The open output, or a new one: the output devices are listed (the
    // default device first, named by an empty text, then those OpenAL
    // reports) into *devices and tried in that order; the first that opens
    // is used, and when its context cannot be made the others are not tried.
    // Listing and opening run on a helper thread: a sound server that does
    // not answer within the timeout leaves the program without sound instead
    // of holding the caller (the helper closes whatever it opens late, and
    // no other opening starts while it still waits).
    static std::shared_ptr<COpenAlOutput> Open(std::chrono::milliseconds timeout,
                                               std::vector<std::string>* devices, std::string* error);
    // The open output, if any.
    static std::shared_ptr<COpenAlOutput> Current();

private:
    ALCdevice* m_device;
    ALCcontext* m_context;
    bool m_spatializeStereo = false;
    int m_frequency = 0;
    int m_monoSources = 0;
    int m_stereoSources = 0;
};
} // namespace sound
