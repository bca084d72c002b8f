#pragma once

#include "sound/SoundBuffer.h"
#include "sound/WaveFile.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sound
{
class COpenAlOutput;

// The sound output: opens the default output device (or the first listed
// device that opens) and makes sound buffers from WAV files.
class CSoundDevice
{
public:
    // How long opening may wait for a sound server that does not answer.
    static constexpr std::chrono::milliseconds kOpenTimeout{5000};

    CSoundDevice() = default;
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Lists the output devices and opens the first that opens; shares the
    // output when one is open already. False leaves the device unusable;
    // GetError says why.
    bool Create();
    void Release();
    bool IsCreated() const { return m_output != nullptr; }
    const std::string& GetError() const { return m_error; }

    // The devices listed by the last Create, default first (an empty name).
    int GetDeviceCount() const { return static_cast<int>(m_deviceNames.size()); }
    const std::vector<std::string>& GetDeviceNames() const { return m_deviceNames; }
    const std::shared_ptr<COpenAlOutput>& GetOutput() const { return m_output; }

    // Uploads a WAV file's samples and gives the buffer a source of its own.
    // Only PCM files of 8 or 16 bits with one or two channels play; a
    // failure leaves the buffer empty.
    bool CreateBuffer(CSoundBuffer& buffer, std::shared_ptr<const CWaveFile> wave);
    // A second source on the samples of source, so one sound can play twice
    // at once; failure leaves target empty.
    bool DuplicateBuffer(const CSoundBuffer& source, CSoundBuffer& target);
    // LoadWaveFile then CreateBuffer.
    bool LoadWave(CSoundBuffer& buffer, const std::filesystem::path& path);

private:
    std::shared_ptr<COpenAlOutput> m_output;
    std::vector<std::string> m_deviceNames;
    std::string m_error;
};
} // namespace sound
