/*
 * Turns WAV data into playable sounds on the shared output. CreateBuffer checks the format,
 * uploads the samples into an OpenAL buffer and gives them a source; LoadWave reads the file
 * first, and DuplicateBuffer adds only a source to samples already uploaded. All three need a
 * successful Create before them, and they empty the target before they fill it.
 */
#include "sound/SoundDevice.h"

#include "sound/OpenAlOutput.h"
#include "sound/SampleData.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <climits>

namespace sound
{
namespace
{
// The OpenAL format of a WAV format, or 0 when OpenAL cannot play it.
ALenum AlFormatOf(const WaveFormat& format)
{
    if (format.formatTag != kWaveFormatPcm || format.samplesPerSec == 0 || format.samplesPerSec > INT_MAX)
        return 0;
    if (format.channels == 1 && format.bitsPerSample == 8)
        return AL_FORMAT_MONO8;
    if (format.channels == 1 && format.bitsPerSample == 16)
        return AL_FORMAT_MONO16;
    if (format.channels == 2 && format.bitsPerSample == 8)
        return AL_FORMAT_STEREO8;
    if (format.channels == 2 && format.bitsPerSample == 16)
        return AL_FORMAT_STEREO16;
    return 0;
}

// A source on the samples, placed as a sound in front of the listener that
// pan moves from side to side, without any fall-off by distance.
unsigned int MakeSource(const CSampleData& samples)
{
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    // Without this, OpenAL plays stereo samples as they are and ignores the position that carries
    // the pan.
    if (samples.Output()->CanSpatializeStereo())
        alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(samples.Buffer()));
    // OpenAL keeps an error until it is read, so one check covers all the settings above.
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteSources(1, &source);
        return 0;
    }
    return source;
}
} // namespace

CSoundDevice::~CSoundDevice()
{
    Release();
}

bool CSoundDevice::Create()
{
    m_deviceNames.clear();
    m_error.clear();
    // m_output still holds an earlier output during the call, so a second Create gets that one
    // back.
    m_output = COpenAlOutput::Open(kOpenTimeout, &m_deviceNames, &m_error);
    return m_output != nullptr;
}

// Sounds already made stay playable, as their samples hold the output themselves.
void CSoundDevice::Release()
{
    m_output.reset();
    m_deviceNames.clear();
}

bool CSoundDevice::CreateBuffer(CSoundBuffer& buffer, std::shared_ptr<const CWaveFile> wave)
{
    buffer.Release();
    if (!m_output || !wave)
        return false;
    const WaveFormat& format = wave->Format();
    const ALenum alFormat = AlFormatOf(format);
    if (alFormat == 0)
        return false;
    // OpenAL takes whole sample frames only; a cut-off last frame is dropped.
    const std::size_t frameSize = static_cast<std::size_t>(format.channels) * (format.bitsPerSample / 8);
    // Stereo at 16 bits has frames of 4 bytes, so 1003 bytes become 1000. The format check above
    // rules out a frame size of 0.
    const std::size_t size = wave->Size() - wave->Size() % frameSize;
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return false;

    alGetError();
    ALuint alBuffer = 0;
    alGenBuffers(1, &alBuffer);
    if (alGetError() != AL_NO_ERROR)
        return false;
    alBufferData(alBuffer, alFormat, wave->Samples().data(), static_cast<ALsizei>(size),
                 static_cast<ALsizei>(format.samplesPerSec));
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &alBuffer);
        return false;
    }
    // From here samples owns alBuffer, so the return below frees it without a delete of its own.
    auto samples = std::make_shared<CSampleData>(m_output, std::move(wave), alBuffer);
    const unsigned int source = MakeSource(*samples);
    if (source == 0)
        return false;
    buffer.m_samples = std::move(samples);
    buffer.m_source = source;
    return true;
}

bool CSoundDevice::DuplicateBuffer(const CSoundBuffer& source, CSoundBuffer& target)
{
    // Tested before Release, which would free the very sound that is to be copied.
    if (&source == &target)
        return false;
    target.Release();
    if (!m_output || source.IsEmpty())
        return false;
    // The new source starts centred and at full volume; the original's pan, volume and position
    // are not carried over.
    const unsigned int alSource = MakeSource(*source.m_samples);
    if (alSource == 0)
        return false;
    target.m_samples = source.m_samples;
    target.m_source = alSource;
    return true;
}

bool CSoundDevice::LoadWave(CSoundBuffer& buffer, const std::filesystem::path& path)
{
    buffer.Release();
    if (!m_output)
        return false;
    std::shared_ptr<const CWaveFile> wave = LoadWaveFile(path);
    if (!wave)
        return false;
    return CreateBuffer(buffer, std::move(wave));
}
} // namespace sound
