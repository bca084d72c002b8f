#pragma once

#include "sound/WaveFile.h"

#include <cstdint>
#include <memory>

namespace sound
{
class COpenAlOutput;
class CSoundDevice;

// Samples uploaded to the output: one OpenAL buffer and the WAV file it was
// filled from. Shared by a sound buffer and its duplicates, so a duplicate
// that still plays keeps the samples alive after the original is released.
class CSampleData;

// One playable sound: an OpenAL source on the samples of one WAV file.
// Empty until a device fills it (CSoundDevice::CreateBuffer, LoadWave or
// DuplicateBuffer). Every operation answers false on an empty buffer.
class CSoundBuffer
{
public:
    // Status bits of GetStatus.
    static constexpr uint32_t kStatusPlaying = 1;
    // OpenAL never takes samples away from a buffer, so this bit is never
    // set here; callers still test it like any other output's.
    static constexpr uint32_t kStatusLost = 2;
    // Play flag: repeat until stopped.
    static constexpr uint32_t kPlayLooping = 1;

    CSoundBuffer() = default;
    ~CSoundBuffer();
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    bool IsEmpty() const { return m_source == 0; }
    // The WAV file's format and sample size (zero when empty).
    WaveFormat GetFormat() const;
    std::size_t GetSize() const;

    // Plays from the current position, once (flags 0) or repeating.
    bool Play(uint32_t flags = 0);
    bool Stop();
    bool GetStatus(uint32_t& status) const;
    bool IsPlaying() const;
    // Pan in hundredths of a decibel by which the other side is lowered:
    // -10000 (left only) .. 0 (centre) .. 10000 (right only).
    bool SetPan(int32_t pan);
    // Volume in hundredths of a decibel: -10000 (silent) .. 0 (as recorded).
    bool SetVolume(int32_t volume);
    // Play position in bytes of sample data.
    bool SetCurrentPosition(uint32_t offset);
    bool GetCurrentPosition(uint32_t& offset) const;
    // Makes a buffer the output has lost playable again. OpenAL keeps its
    // samples for as long as the buffer lives, so there is nothing to refill:
    // true whenever the buffer exists.
    bool Restore();
    // Frees the source and lets go of the samples (the samples themselves
    // go when no duplicate uses them any more).
    void Release();

private:
    friend class CSoundDevice;

    std::shared_ptr<CSampleData> m_samples;
    unsigned int m_source = 0;
};

// The stereo position OpenAL gets for a pan value: x from -1 (left) to 1
// (right), chosen so that the louder side keeps full level and the other is
// lowered by the pan's decibels.
float PanToPosition(int32_t pan);
} // namespace sound
