/*
 * Renders MIDI files to 16-bit stereo blocks and queues them on one OpenAL source from a
 * background thread. Init builds the synthesizer, the source and its buffers and starts the thread
 * last; after Play the thread renders, queues and reuses buffers until the file has ended and its
 * notes have faded. Player, synthesizer and stream are shared by caller and thread, so one mutex
 * guards them while the thread runs. CloseAll joins the thread before it frees anything; failed
 * steps of Init and the destructor go through it too.
 */
#include "sound/MidiMusic.h"

#include "platform/SafeFile.h"
#include "sound/OpenAlOutput.h"
#include "sound/SoundDevice.h"

#include <AL/al.h>
#include <fluidsynth.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace sound
{
namespace
{
constexpr int kDefaultRate = 44100;
constexpr int kStreamBuffers = 4;
// 4096 frames are about 93 ms at 44.1 kHz: the queue holds more than a
// third of a second, so a busy moment of the machine does not break the music.
constexpr int kFramesPerBuffer = 4096;

// Where Debian and its derivatives put General MIDI sound fonts.
constexpr const char* kDistributionFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf3/FluidR3_GM.sf3", "/usr/share/soundfonts/default.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
};

std::once_flag g_quietLog;

// FluidSynth reports missing presets and the like as warnings on stderr;
// the game keeps only its errors.
void QuietFluidLog()
{
    std::call_once(g_quietLog,
                   []
                   {
                       fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
                       fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
                       fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
                   });
}
} // namespace

// The synthesizer chain, the OpenAL stream and the thread that joins them. A source or buffer name
// of 0 means not created, and CloseAll relies on that to free only what exists.
struct CMidiMusic::Impl
{
    std::mutex mutex;
    std::condition_variable wake;
    std::thread feeder;
    bool quit = false;

    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    bool loop = false;
    // The synthesizer's output still goes to the stream (a file plays, or
    // its last notes still ring).
    bool streaming = false;

    std::unique_ptr<CSoundDevice> ownDevice;
    std::shared_ptr<COpenAlOutput> output;
    ALuint source = 0;
    std::array<ALuint, kStreamBuffers> buffers{};
    // The buffers not queued on the source, ready to be filled.
    std::vector<ALuint> freeBuffers;
    std::vector<int16_t> scratch;
    int rate = kDefaultRate;

    void FeedLoop();
    void Pump();
    void DropPlayer();
    void ClearStream();
};

// Holds the mutex except while it waits, so the other methods get their turn between two pumps. A
// buffer lasts about 93 ms at 44.1 kHz, so with a wait of 15 ms the loop comes round some six
// times before one is used up.
void CMidiMusic::Impl::FeedLoop()
{
    std::unique_lock lock(mutex);
    while (!quit)
    {
        if (streaming)
            Pump();
        wake.wait_for(lock, std::chrono::milliseconds(15));
    }
}

// Refills the buffers the source has played and keeps the source running.
// Called with the mutex held.
void CMidiMusic::Impl::Pump()
{
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        freeBuffers.push_back(buffer);
    }
    // IsPlaying may have dropped the player already, which counts as done here. Voices still
    // sounding keep the stream going; once they are gone nothing more is rendered, and what is
    // queued plays out by itself.
    const bool fileDone = !player || fluid_player_get_status(player) == FLUID_PLAYER_DONE;
    if (fileDone && fluid_synth_get_active_voice_count(synth) == 0)
        streaming = false;
    while (streaming && !freeBuffers.empty())
    {
        const ALuint buffer = freeBuffers.back();
        // Both channels go to the same array, left from index 0 and right from index 1 with a step
        // of 2, which gives the interleaved order of AL_FORMAT_STEREO16. Rendering also moves the
        // player forward.
        fluid_synth_write_s16(synth, kFramesPerBuffer, scratch.data(), 0, 2, scratch.data(), 1, 2);
        alBufferData(buffer, AL_FORMAT_STEREO16, scratch.data(),
                     static_cast<ALsizei>(scratch.size() * sizeof(int16_t)), rate);
        alSourceQueueBuffers(source, 1, &buffer);
        freeBuffers.pop_back();
    }
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    // Also restarts the stream after it ran dry.
    if (state != AL_PLAYING && queued > 0)
        alSourcePlay(source);
}

// Needs the mutex while the feeder runs, since rendering calls into the player. Leaves streaming
// as it is, so notes already sounding can ring out.
void CMidiMusic::Impl::DropPlayer()
{
    if (player)
    {
        fluid_player_stop(player);
        delete_fluid_player(player);
        player = nullptr;
    }
}

// Takes back all the buffers at once, played or not: a stopped source lets go of its whole queue
// when its buffer is set to 0. On a playing source that call would fail, hence the stop first.
void CMidiMusic::Impl::ClearStream()
{
    streaming = false;
    if (source == 0)
        return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    freeBuffers.assign(buffers.begin(), buffers.end());
}

CMidiMusic::CMidiMusic() : m_impl(std::make_unique<Impl>()) {}

CMidiMusic::~CMidiMusic()
{
    CloseAll();
}

std::filesystem::path CMidiMusic::FindSoundFont(const std::filesystem::path& chosen)
{
    std::error_code ec;
    if (!chosen.empty() && std::filesystem::is_regular_file(chosen, ec))
        return chosen;
    for (const char* candidate : kDistributionFonts)
    {
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return {};
}

bool CMidiMusic::Init(CSoundDevice* device, const std::filesystem::path& soundFont)
{
    CloseAll();
    Impl& m = *m_impl;
    std::error_code ec;
    if (soundFont.empty() || !std::filesystem::is_regular_file(soundFont, ec))
        return false;

    if (device && device->IsCreated())
    {
        m.output = device->GetOutput();
    }
    else
    {
        m.ownDevice = std::make_unique<CSoundDevice>();
        if (!m.ownDevice->Create())
        {
            CloseAll();
            return false;
        }
        m.output = m.ownDevice->GetOutput();
    }
    // The synthesizer renders at the output's own rate; 0 means the output did not report one.
    m.rate = m.output->Frequency() > 0 ? m.output->Frequency() : kDefaultRate;

    QuietFluidLog();
    m.settings = new_fluid_settings();
    if (!m.settings)
    {
        CloseAll();
        return false;
    }
    fluid_settings_setnum(m.settings, "synth.sample-rate", m.rate);
    // The player keeps time by the samples rendered, so the music follows
    // the stream and not the wall clock.
    fluid_settings_setstr(m.settings, "player.timing-source", "sample");
    fluid_settings_setint(m.settings, "synth.cpu-cores", 1);
    m.synth = new_fluid_synth(m.settings);
    if (!m.synth || fluid_synth_sfload(m.synth, soundFont.c_str(), 1) == FLUID_FAILED)
    {
        CloseAll();
        return false;
    }

    // Clears any older error, so the check below speaks only for this call.
    alGetError();
    alGenSources(1, &m.source);
    if (alGetError() != AL_NO_ERROR)
    {
        // Keeps CloseAll from deleting a name that was never made.
        m.source = 0;
        CloseAll();
        return false;
    }
    alGenBuffers(kStreamBuffers, m.buffers.data());
    if (alGetError() != AL_NO_ERROR)
    {
        m.buffers.fill(0);
        CloseAll();
        return false;
    }
    alSourcei(m.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(m.source, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(m.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    m.freeBuffers.assign(m.buffers.begin(), m.buffers.end());
    m.scratch.assign(static_cast<std::size_t>(kFramesPerBuffer) * 2, 0);
    // CloseAll leaves quit set after an earlier run. The thread starts last, when everything it
    // reads is in place.
    m.quit = false;
    m.feeder = std::thread([&m] { m.FeedLoop(); });
    return true;
}

bool CMidiMusic::IsInitialised() const
{
    return m_impl->synth != nullptr;
}

void CMidiMusic::CloseAll()
{
    Impl& m = *m_impl;
    if (m.feeder.joinable())
    {
        {
            std::lock_guard lock(m.mutex);
            m.quit = true;
        }
        m.wake.notify_all();
        m.feeder.join();
    }
    // The thread is gone, so no lock is needed from here on. The order matters: the player before
    // the synthesizer it drives, the source before the buffers it holds, and the output last,
    // since dropping it may destroy the context the OpenAL calls need.
    m.DropPlayer();
    m.ClearStream();
    if (m.source != 0)
        alDeleteSources(1, &m.source);
    m.source = 0;
    if (m.buffers[0] != 0)
        alDeleteBuffers(kStreamBuffers, m.buffers.data());
    m.buffers.fill(0);
    m.freeBuffers.clear();
    if (m.synth)
        delete_fluid_synth(m.synth);
    m.synth = nullptr;
    if (m.settings)
        delete_fluid_settings(m.settings);
    m.settings = nullptr;
    m.output.reset();
    m.ownDevice.reset();
}

bool CMidiMusic::Play(const std::filesystem::path& path, bool loop)
{
    Unload();
    Impl& m = *m_impl;
    if (!m.synth)
        return false;
    // Read and checked before the lock is taken, so a slow disk does not hold up the feeder.
    std::vector<uint8_t> file;
    if (!platform::ReadFileContents(path, kMaxFileSize, file))
        return false;
    // 14 bytes make a full header chunk: 4 for the mark, 4 for the length and 6 of data.
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0)
        return false;

    std::lock_guard lock(m.mutex);
    m.player = new_fluid_player(m.synth);
    if (!m.player || fluid_player_add_mem(m.player, file.data(), file.size()) != FLUID_OK)
    {
        m.DropPlayer();
        return false;
    }
    fluid_player_set_loop(m.player, loop ? -1 : 1);
    m.loop = loop;
    if (fluid_player_play(m.player) != FLUID_OK)
    {
        m.DropPlayer();
        return false;
    }
    m.streaming = true;
    m.wake.notify_all();
    return true;
}

// Works before Init too, as each part is checked first. The voices live in the synthesizer and not
// in the player, so without silencing them they would sound on into the next file.
void CMidiMusic::Unload()
{
    Impl& m = *m_impl;
    std::lock_guard lock(m.mutex);
    m.DropPlayer();
    if (m.synth)
    {
        fluid_synth_all_sounds_off(m.synth, -1);
        fluid_synth_system_reset(m.synth);
    }
    m.ClearStream();
}

bool CMidiMusic::IsPlaying()
{
    Impl& m = *m_impl;
    std::lock_guard lock(m.mutex);
    if (!m.player)
        return false;
    // A file that plays once has ended with its last event; FluidSynth would
    // hold it a while longer for the reverb, which rings out all the same.
    bool playing = fluid_player_get_status(m.player) == FLUID_PLAYER_PLAYING;
    if (playing && !m.loop)
    {
        // The file is read on the first rendered block; until then it has no length.
        const int total = fluid_player_get_total_ticks(m.player);
        if (total > 0 && fluid_player_get_current_tick(m.player) >= total)
            playing = false;
    }
    if (playing)
        return true;
    // Only the player goes; streaming stays set, so the feeder renders on until the last voice
    // ends.
    m.DropPlayer();
    return false;
}

bool CMidiMusic::Stop()
{
    bool playing = false;
    {
        // This lock must end before Unload, which takes the same mutex. A file that IsPlaying has
        // let go has no player any more, so its last notes are not cut off.
        std::lock_guard lock(m_impl->mutex);
        playing = m_impl->player != nullptr;
    }
    if (playing)
        Unload();
    return true;
}
} // namespace sound
