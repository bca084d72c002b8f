/*
 * Controls one OpenAL source per sound and turns pan and volume in hundredths of a decibel into
 * positions and gains. The setters refuse an empty buffer, then run their OpenAL call through
 * Accepted, whose error check becomes the answer. Duplicates share the samples, and the last to
 * let go deletes the OpenAL buffer.
 */
#include "sound/SoundBuffer.h"

#include "sound/SampleData.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace sound
{
namespace
{
// Runs one source call and tells whether OpenAL accepted it.
template <typename Call> bool Accepted(Call call)
{
    // Clears an older error, which would otherwise be blamed on this call.
    alGetError();
    call();
    return alGetError() == AL_NO_ERROR;
}
} // namespace

// m_output is still held while this runs, so the delete comes before the output can close.
CSampleData::~CSampleData()
{
    alDeleteBuffers(1, &m_buffer);
}

float PanToPosition(int32_t pan)
{
    pan = std::clamp<int32_t>(pan, -10000, 10000);
    // The quieter side is lowered by |pan| / 100 decibels.
    const double quiet = std::pow(10.0, -std::abs(pan) / 2000.0);
    // Solves (1 - x) / (1 + x) = quiet for x. A pan of 2000 gives quiet = 0.1 and x = 0.9 / 1.1,
    // about 0.82.
    const double x = (1.0 - quiet) / (1.0 + quiet);
    return static_cast<float>(pan < 0 ? -x : x);
}

CSoundBuffer::~CSoundBuffer()
{
    Release();
}

WaveFormat CSoundBuffer::GetFormat() const
{
    return m_samples ? m_samples->Wave().Format() : WaveFormat{};
}

std::size_t CSoundBuffer::GetSize() const
{
    return m_samples ? m_samples->Wave().Size() : 0;
}

bool CSoundBuffer::Play(uint32_t flags)
{
    if (IsEmpty())
        return false;
    return Accepted(
        [&]
        {
            alSourcei(m_source, AL_LOOPING, (flags & kPlayLooping) ? AL_TRUE : AL_FALSE);
            alSourcePlay(m_source);
        });
}

bool CSoundBuffer::Stop()
{
    if (IsEmpty())
        return false;
    return Accepted([&] { alSourceStop(m_source); });
}

bool CSoundBuffer::GetStatus(uint32_t& status) const
{
    status = 0;
    if (IsEmpty())
        return false;
    ALint state = AL_STOPPED;
    if (!Accepted([&] { alGetSourcei(m_source, AL_SOURCE_STATE, &state); }))
        return false;
    if (state == AL_PLAYING)
        status |= kStatusPlaying;
    return true;
}

bool CSoundBuffer::IsPlaying() const
{
    uint32_t status = 0;
    return GetStatus(status) && (status & kStatusPlaying) != 0;
}

bool CSoundBuffer::SetPan(int32_t pan)
{
    if (IsEmpty())
        return false;
    const float x = PanToPosition(pan);
    // Keeps the source at distance 1 in front of the listener: x = 0.82 gives z of about -0.57.
    // The max guards the root against rounding below 0.
    const float z = -std::sqrt(std::max(0.0f, 1.0f - x * x));
    return Accepted([&] { alSource3f(m_source, AL_POSITION, x, 0.0f, z); });
}

bool CSoundBuffer::SetVolume(int32_t volume)
{
    if (IsEmpty())
        return false;
    volume = std::clamp<int32_t>(volume, -10000, 0);
    // -2000 gives 0.1; the lowest value is true silence, not the 0.00001 of the formula.
    const float gain = volume <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
    return Accepted([&] { alSourcef(m_source, AL_GAIN, gain); });
}

bool CSoundBuffer::SetCurrentPosition(uint32_t offset)
{
    if (IsEmpty() || offset > GetSize())
        return false;
    return Accepted([&] { alSourcei(m_source, AL_BYTE_OFFSET, static_cast<ALint>(offset)); });
}

bool CSoundBuffer::GetCurrentPosition(uint32_t& offset) const
{
    offset = 0;
    if (IsEmpty())
        return false;
    ALint value = 0;
    if (!Accepted([&] { alGetSourcei(m_source, AL_BYTE_OFFSET, &value); }))
        return false;
    offset = static_cast<uint32_t>(std::max<ALint>(value, 0));
    return true;
}

bool CSoundBuffer::Restore()
{
    return !IsEmpty();
}

void CSoundBuffer::Release()
{
    if (m_source != 0)
    {
        // The source goes before the samples, as OpenAL does not delete a buffer that a source
        // still uses.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        m_source = 0;
    }
    m_samples.reset();
}
} // namespace sound
