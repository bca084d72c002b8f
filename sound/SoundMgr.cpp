/*
 * Plays the game's sampled sounds: effects, announcer phrases and per-seat voices, with a state
 * (empty, loaded, started) kept beside the buffers. Create opens the device and copies the
 * settings from the host; the loaders then fill buffers from folders the host names. Effects and
 * voices go through PlayBuffer, which picks between a first start, a restart and an overlapping
 * copy, while the announcer has one channel that is reloaded when the phrase changes. Create has
 * to come first, since loading and playing return early until m_ready is set. Release undoes it
 * all and may be followed by another Create.
 */
#include "sound/SoundMgr.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace sound
{
namespace
{
// The effect number is the index here and in m_effects and m_effectStates, so reordering the names
// changes which sound PlayEffect gives for a number.
constexpr const char* kEffectFiles[CSoundMgr::kEffectCount] = {
    "S_ALARM.WAV", "S_DICE1.WAV", "S_DICE2.WAV", "S_DORA.WAV", "S_HAIPAI.WAV", "S_REACH.WAV",
    "S_SCORE.WAV", "S_SORT.WAV",  "S_SUTE.WAV",  "S_TSUMO.WAV", "S_TURN.WAV",  "S_TAKU.WAV",
};

// The phrases after the first three come in groups of four per wind and
// dragon (the hand number 1-4), then the parlour host's lines.
constexpr const char* kAnnounceHeads[3] = {"G_HSTART.WAV", "G_HEND.WAV", "G_BAGIME.WAV"};
// Seven prefixes times four hand numbers cover phrases 3 to 30; one more prefix would shift the
// ranges in AnnounceFileName and raise kAnnounceCount.
constexpr const char* kRoundPrefixes[7] = {"G_TON", "G_NAN", "G_SHA", "G_PEI", "G_HAK", "G_HAT", "G_CHU"};
// Phrases 48 to 53, the end of the list: 48 + 6 gives kAnnounceCount, 54.
constexpr const char* kHostPhrases[6] = {"M06_E0.WAV", "M06_F0.WAV", "M06_N0.WAV",
                                         "M06_R0.WAV", "M06_S0.WAV", "M06_L0.WAV"};

// Shared by all managers of the process and not cleared again, so a second Create without an
// output prints nothing.
std::atomic<bool> g_silenceReported{false};

void ReportSilence(const std::string& why)
{
    // exchange sets the flag and returns its old value in one step, so two threads cannot both get
    // past this line.
    if (g_silenceReported.exchange(true))
        return;
    std::fprintf(stderr, "Sound is off: %s.\n", why.empty() ? "no sound output" : why.c_str());
}

// A file name made from a voice name must stay inside the voice folder.
bool IsPlainFileName(const std::string& name)
{
    // A slash would let a name such as "../X.WAV" lead out of the folder, and a zero byte would
    // end the path early when it reaches the system as a C string. An empty name is the host's way
    // to say there is no such voice.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}
} // namespace

const char* CSoundMgr::EffectFileName(int n)
{
    return InRange(n, kEffectCount) ? kEffectFiles[n] : "";
}

// Maps a phrase number to its file by ranges: 0-2 heads, 3-30 rounds, 31-38 and 39-46 two numbered
// sets, 47 a single file, 48-53 host phrases. Phrase 8 gives (8 - 3) / 4 = 1 and (8 - 3) % 4 + 1 =
// 2, so "G_NAN2.WAV"; phrase 40 gives "F00_S1.WAV". A number out of range gives an empty name.
std::string CSoundMgr::AnnounceFileName(int n)
{
    if (!InRange(n, kAnnounceCount))
        return std::string();
    if (n < 3)
        return kAnnounceHeads[n];
    if (n < 31)
        return std::string(kRoundPrefixes[(n - 3) / 4]) + std::to_string((n - 3) % 4 + 1) + ".WAV";
    if (n < 39)
        return "F00_F" + std::to_string(n - 31) + ".WAV";
    if (n < 47)
        return "F00_S" + std::to_string(n - 39) + ".WAV";
    if (n == 47)
        return "F00_E0.WAV";
    return kHostPhrases[n - 48];
}

int CSoundMgr::SeatPan(int seatPos)
{
    if (seatPos == 1)
        return 5000;
    if (seatPos == 3)
        return -5000;
    return 0;
}

// The host is kept by reference and has to outlive the manager.
CSoundMgr::CSoundMgr(ISoundHost& host) : m_host(host) {}

CSoundMgr::~CSoundMgr()
{
    Release();
}

void CSoundMgr::Create()
{
    // A repeated Create starts over: the buffers and the device of the earlier one go first.
    Release();
    // These zeros stay when no device opens, so GetSwitches then reports everything off.
    m_switches = SoundSwitches{0, 0, 0, 0};
    m_disc = 0;
    m_effectStates.fill(kStateEmpty);
    m_duplicateStates.fill(kStateEmpty);

    auto device = std::make_unique<CSoundDevice>();
    if (!device->Create())
    {
        ReportSilence(device->GetError());
        return;
    }
    // The device is stored only once it has opened. m_ready therefore implies a non-null m_device,
    // and the loaders use it without a null test; keep the two in step.
    m_device = std::move(device);
    m_ready = true;
    m_created = true;

    m_switches.effects = m_host.GetSoundSetting(SoundSetting::SEEffect);
    m_switches.guide = m_host.GetSoundSetting(SoundSetting::SEGuide);
    m_switches.voices = m_host.GetSoundSetting(SoundSetting::SEVoice);
    m_switches.sound = m_host.GetSoundSetting(SoundSetting::SE);
    // With all three kinds off the master switch goes off too, but only in memory: a stored SE of
    // 1 is left as it is.
    if (!m_switches.effects && !m_switches.guide && !m_switches.voices)
        m_switches.sound = 0;
    m_disc = m_host.GetSoundSetting(SoundSetting::SECheckCD);
    ApplySettings();
}

void CSoundMgr::Release()
{
    // The buffers were filled through the device, so they are released while it still exists.
    FreeEffects();
    FreeAnnounce();
    FreeVoices();
    FreeDuplicates();
    m_duplicates.reset();
    if (m_device)
        m_device->Release();
    m_device.reset();
    m_created = false;
    // Without a device nothing may be played any more, until Create again.
    m_ready = false;
}

bool CSoundMgr::ApplySettings()
{
    if (!m_ready)
        return false;
    if (m_switches.sound)
    {
        // Existing channels are kept, so applying the settings again with sound on does not cut
        // off a running phrase.
        if (!m_announce)
            m_announce = std::make_unique<CSoundBuffer>();
        if (!m_duplicates)
        {
            m_duplicates = std::make_unique<std::array<CSoundBuffer, kDuplicateCount>>();
            m_duplicateStates.fill(kStateEmpty);
        }
    }
    else
    {
        FreeAnnounce();
        FreeDuplicates();
        // FreeDuplicates empties the channels but keeps the array; without the array PlayBuffer
        // skips its overlap branch.
        m_duplicates.reset();
    }
    return true;
}

void CSoundMgr::DoSoundDialog()
{
    // The dialog works on a copy, so Cancel leaves both the switches and the stored settings
    // alone.
    SoundSwitches chosen = m_switches;
    if (!m_host.RunSoundDialog(chosen))
        return;
    // The same rule as in Create, but here the cleared master switch is also stored, through the
    // lambda below.
    if (!chosen.effects && !chosen.guide && !chosen.voices)
        chosen.sound = 0;
    // Changes the switch in memory and in the host's settings together, and writes nothing for a
    // value that stayed the same.
    const auto store = [&](int& current, int value, SoundSetting setting)
    {
        if (current == value)
            return;
        current = value;
        m_host.SetSoundSetting(setting, value);
    };
    store(m_switches.sound, chosen.sound, SoundSetting::SE);
    store(m_switches.effects, chosen.effects, SoundSetting::SEEffect);
    store(m_switches.guide, chosen.guide, SoundSetting::SEGuide);
    store(m_switches.voices, chosen.voices, SoundSetting::SEVoice);
    if (!ApplySettings())
    {
        m_switches.sound = 0;
        ApplySettings();
    }
}

// Fills the effect slots that are still empty, so the second pass with fromDisc adds just what the
// system folder lacked. A true result means the pass was made, not that every file was found;
// GetEffectState tells that for one effect.
bool CSoundMgr::LoadEffects(bool fromDisc)
{
    if (!m_ready)
        return false;
    std::filesystem::path folder;
    if (!fromDisc)
    {
        if (!m_effects)
        {
            m_effects = std::make_unique<std::array<CSoundBuffer, kEffectCount>>();
            m_effectStates.fill(kStateEmpty);
        }
        folder = m_host.GetSystemDir();
    }
    else
    {
        // The fallback pass needs the disc switch on and an earlier normal pass, which makes the
        // array.
        if (!m_disc || !m_effects)
            return false;
        folder = m_host.GetDiscSystemDir();
        // No installed data: there is nothing to fall back on.
        if (folder.empty())
            return false;
    }
    for (int i = 0; i < kEffectCount; ++i)
    {
        // The state test comes first, so a slot that is loaded or playing is not read again.
        if (m_effectStates[i] == kStateEmpty && m_device->LoadWave((*m_effects)[i], folder / kEffectFiles[i]))
            m_effectStates[i] = kStateLoaded;
    }
    return true;
}

void CSoundMgr::FreeEffects()
{
    if (m_effects)
    {
        for (CSoundBuffer& buffer : *m_effects)
            buffer.Release();
    }
    m_effectStates.fill(kStateEmpty);
    m_effects.reset();
}

bool CSoundMgr::LoadAnnounce(int n)
{
    if (!m_ready || !m_announce || !InRange(n, kAnnounceCount))
        return false;
    const std::string name = AnnounceFileName(n);
    bool loaded = m_device->LoadWave(*m_announce, m_host.GetSystemDir() / name);
    // The installed data is tried only after the system folder failed and only with the disc
    // switch on.
    if (!loaded && m_disc)
    {
        const std::filesystem::path discFolder = m_host.GetDiscSystemDir();
        if (!discFolder.empty())
            loaded = m_device->LoadWave(*m_announce, discFolder / name);
    }
    if (!loaded)
    {
        // The channel counts as empty after a failed load, so the next PlayAnnounce tries the file
        // again.
        m_announceState = kStateEmpty;
        m_announceIndex = kNoAnnounce;
        return false;
    }
    m_announceState = kStateLoaded;
    m_announceIndex = n;
    return true;
}

void CSoundMgr::FreeAnnounce()
{
    if (m_announce && m_announceState != kStateEmpty)
        m_announce->Release();
    m_announceState = kStateEmpty;
    m_announceIndex = kNoAnnounce;
    m_announce.reset();
}

void CSoundMgr::PlayAnnounce(int n)
{
    if (!m_ready || !m_switches.sound || !m_switches.guide || !m_announce || !InRange(n, kAnnounceCount))
        return;
    // There is one channel for all phrases, so another number drops the old phrase even while it
    // sounds. After phrase 5, asking for 6 releases and loads; asking for 5 again reuses the
    // buffer and starts it from the beginning.
    if (m_announceIndex != kNoAnnounce && m_announceIndex != n)
    {
        m_announce->Release();
        m_announceState = kStateEmpty;
        m_announceIndex = kNoAnnounce;
    }
    // Phrases are loaded on first use; LoadAnnounce sets both the state and the index.
    if (m_announceState == kStateEmpty && !LoadAnnounce(n))
        return;
    if (m_announceState == kStateStarted)
    {
        uint32_t status = 0;
        m_announce->GetStatus(status);
        // A lost buffer has to be restored before it can play; if that fails the request is
        // dropped and the state stays started, so a later call tries again.
        if ((status & CSoundBuffer::kStatusLost) && !m_announce->Restore())
            return;
        if (status & CSoundBuffer::kStatusPlaying)
            m_announce->Stop();
    }
    m_announce->SetCurrentPosition(0);
    m_announce->SetPan(0);
    m_announce->Play();
    m_announceState = kStateStarted;
}

void CSoundMgr::StopAnnounce()
{
    if (m_ready && m_switches.sound && m_announce && m_announceState == kStateStarted && m_announce->IsPlaying())
        m_announce->Stop();
}

// True also when sound is off or no phrase was started, so a caller that waits for the end is not
// held up by silence.
bool CSoundMgr::IsAnnounceDone() const
{
    return !(m_ready && m_switches.sound && m_announce && m_announceState == kStateStarted &&
             m_announce->IsPlaying());
}

// Loads the variants of one seat that are still empty and returns how many it added. It uses
// m_voices[seat] and m_device unchecked, so callers test them first.
int CSoundMgr::LoadVoicesFrom(int seat, const std::string& voiceName, const std::filesystem::path& folder)
{
    int loaded = 0;
    VoiceBuffers& buffers = *m_voices[seat];
    for (int kind = 0; kind < kVoiceKinds; ++kind)
    {
        for (int variant = 0; variant < kVoiceVariants; ++variant)
        {
            int& state = m_voiceStates[seat][kind][variant];
            if (state != kStateEmpty)
                continue;
            const std::string name = m_host.MakeVoiceFileName(voiceName, kind, variant);
            if (!IsPlainFileName(name))
                continue;
            // The buffers lie flat, ten per kind: kind 5, variant 2 is slot 5 * 10 + 2 = 52. The
            // play, stop and query methods use the same formula.
            if (m_device->LoadWave(buffers[kind * kVoiceVariants + variant], folder / name))
            {
                state = kStateLoaded;
                // Counts add up over the voice folder and the installed data, and PlayVoice takes
                // zero to mean that the kind is silent.
                ++m_variantCounts[seat][kind];
                ++loaded;
            }
        }
    }
    return loaded;
}

// Returns true once the seat has a voice set, even if no file was found or the set was loaded
// under another name. To change a voice, call FreeVoices first, which empties all four seats.
bool CSoundMgr::LoadSeatVoices(int seat, const std::string& voiceName)
{
    if (!m_ready || !InRange(seat, kSeatCount))
        return false;
    // A seat keeps the voice set it has until FreeVoices.
    if (m_voices[seat])
        return true;
    m_voices[seat] = std::make_unique<VoiceBuffers>();
    m_variantCounts[seat].fill(0);
    for (auto& kind : m_voiceStates[seat])
        kind.fill(kStateEmpty);
    LoadVoicesFrom(seat, voiceName, m_host.GetVoiceDir());
    return true;
}

bool CSoundMgr::LoadSeatVoicesFromDisc(int seat, const std::string& voiceName,
                                       std::filesystem::path& discVoiceFolder)
{
    // The seat must have been through LoadSeatVoices, which makes the buffers this pass completes.
    if (!m_ready || !m_disc || !InRange(seat, kSeatCount) || !m_voices[seat] || discVoiceFolder.empty())
        return false;
    if (!m_host.IsDataDiscFolder(discVoiceFolder))
    {
        // Clearing the caller's path records the refusal: a further call with the same variable
        // ends at the empty test above.
        discVoiceFolder.clear();
        return false;
    }
    LoadVoicesFrom(seat, voiceName, discVoiceFolder);
    return true;
}

void CSoundMgr::FreeVoices()
{
    for (int seat = 0; seat < kSeatCount; ++seat)
    {
        if (!m_voices[seat])
            continue;
        for (CSoundBuffer& buffer : *m_voices[seat])
            buffer.Release();
        for (auto& kind : m_voiceStates[seat])
            kind.fill(kStateEmpty);
        m_variantCounts[seat].fill(0);
        m_voices[seat].reset();
    }
}

// Empties the channels but leaves the array in place; ApplySettings and Release drop it.
void CSoundMgr::FreeDuplicates()
{
    if (m_duplicates)
    {
        for (CSoundBuffer& buffer : *m_duplicates)
            buffer.Release();
    }
    m_duplicateStates.fill(kStateEmpty);
}

// Starts a sound according to its state: empty gives 0, loaded or finished starts the buffer
// itself, and one still playing is overlapped by a duplicate channel or, failing that, cut and
// restarted. noDuplicate forces the restart; PlayVoice sets it, so a voice does not overlap
// itself. The state stays started after the sound has ended, which is why the live status is read.
int CSoundMgr::PlayBuffer(CSoundBuffer& buffer, int& state, bool noDuplicate, int seatPos)
{
    const int pan = SeatPan(seatPos);
    const auto start = [pan](CSoundBuffer& target, int& targetState)
    {
        target.SetCurrentPosition(0);
        target.SetPan(pan);
        target.Play();
        targetState = kStateStarted;
    };
    if (state == kStateEmpty)
        return 0;
    if (state == kStateLoaded)
    {
        start(buffer, state);
        return 1;
    }

    uint32_t status = 0;
    buffer.GetStatus(status);
    if (status & CSoundBuffer::kStatusLost)
    {
        // After a successful restore the code goes on to the duplicate search and may start the
        // sound there.
        if (!buffer.Restore())
            return 0;
    }
    else if (!(status & CSoundBuffer::kStatusPlaying))
    {
        start(buffer, state);
        return 1;
    }

    // Still busy: let a duplicate channel play the sound over it.
    if (!noDuplicate && m_duplicates)
    {
        for (int i = 0; i < kDuplicateCount; ++i)
        {
            CSoundBuffer& channel = (*m_duplicates)[i];
            // A channel whose sound has ended still says started, so IsPlaying decides whether it
            // is free. With channels 0 and 1 sounding and 2 finished, 2 is released and reused.
            if (m_duplicateStates[i] == kStateStarted && channel.IsPlaying())
                continue;
            if (m_duplicateStates[i] != kStateEmpty)
            {
                channel.Release();
                m_duplicateStates[i] = kStateEmpty;
            }
            if (m_device->DuplicateBuffer(buffer, channel))
            {
                start(channel, m_duplicateStates[i]);
                return 1;
            }
            // A failed copy ends the search instead of trying further channels; the original is
            // then restarted below, as it is when all eight are busy.
            break;
        }
    }
    buffer.Stop();
    start(buffer, state);
    return 1;
}

void CSoundMgr::PlayEffect(int n, int seatPos)
{
    if (!m_ready || !m_switches.sound || !m_effects || !InRange(n, kEffectCount))
        return;
    PlayBuffer((*m_effects)[n], m_effectStates[n], false, seatPos);
}

// Stops the effect's own buffer; copies running on duplicate channels play to their end.
void CSoundMgr::StopEffect(int n)
{
    if (!m_ready || !m_switches.sound || !m_effects || !InRange(n, kEffectCount) ||
        m_effectStates[n] != kStateStarted)
        return;
    CSoundBuffer& buffer = (*m_effects)[n];
    uint32_t status = 0;
    buffer.GetStatus(status);
    if ((status & CSoundBuffer::kStatusLost) && !buffer.Restore())
        return;
    if (status & CSoundBuffer::kStatusPlaying)
        buffer.Stop();
}

bool CSoundMgr::ValidVoice(int seat, int kind, int variant) const
{
    return InRange(seat, kSeatCount) && InRange(kind, kVoiceKinds) && InRange(variant, kVoiceVariants) &&
           m_voices[seat] != nullptr;
}

int CSoundMgr::PlayVoice(int seat, int kind, int variant, int seatPos)
{
    if (!m_ready || !m_switches.sound || !InRange(seat, kSeatCount) || !InRange(kind, kVoiceKinds) ||
        !m_voices[seat] || m_variantCounts[seat][kind] == 0)
        return -1;
    const auto& states = m_voiceStates[seat][kind];
    if (!InRange(variant, kVoiceVariants) || states[variant] == kStateEmpty)
    {
        // Ron, tsumo and dealing in have three variants and fall back on the
        // highest of them; the other kinds on the lowest.
        variant = -1;
        if (kind == 0 || kind == 5 || kind == 7)
        {
            for (int v = 2; v >= 0 && variant < 0; --v)
                if (states[v] != kStateEmpty)
                    variant = v;
        }
        else
        {
            for (int v = 0; v <= 2 && variant < 0; ++v)
                if (states[v] != kStateEmpty)
                    variant = v;
        }
        // Possible even with a count above zero, when the loaded variants are all above 2.
        if (variant < 0)
            return -1;
    }
    PlayBuffer((*m_voices[seat])[kind * kVoiceVariants + variant], m_voiceStates[seat][kind][variant], true,
               seatPos);
    return variant;
}

bool CSoundMgr::IsVoiceDone(int seat, int kind, int variant) const
{
    if (!m_ready || !m_switches.sound || !ValidVoice(seat, kind, variant) ||
        m_voiceStates[seat][kind][variant] != kStateStarted)
        return true;
    return !(*m_voices[seat])[kind * kVoiceVariants + variant].IsPlaying();
}

void CSoundMgr::StopVoice(int seat, int kind, int variant)
{
    if (!m_ready || !m_switches.sound || !ValidVoice(seat, kind, variant) ||
        m_voiceStates[seat][kind][variant] != kStateStarted)
        return;
    CSoundBuffer& buffer = (*m_voices[seat])[kind * kVoiceVariants + variant];
    if (buffer.IsPlaying())
        buffer.Stop();
}

// Blocks the calling thread and uses a buffer of its own, so the loaded sounds are untouched. It
// needs an open device but does not look at the switches.
void CSoundMgr::PlayWaveSync(const std::filesystem::path& path)
{
    if (!m_ready)
        return;
    CSoundBuffer buffer;
    if (!m_device->LoadWave(buffer, path))
        return;
    const WaveFormat format = buffer.GetFormat();
    const uint64_t frameSize = static_cast<uint64_t>(format.channels) * (format.bitsPerSample / 8);
    // Whole frames times 1000 over the rate: 30870 bytes of 16-bit mono at 22050 Hz are 15435
    // frames, or 700 ms, which puts the deadline at 1700 ms.
    const uint64_t lengthMs = buffer.GetSize() / frameSize * 1000 / format.samplesPerSec;
    // The wait is bounded by the sound's own length: an output that stops
    // answering cannot hold the caller for longer than that and a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lengthMs + 1000);
    if (buffer.Play())
    {
        while (buffer.IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    buffer.Release();
}

int CSoundMgr::GetEffectState(int n) const
{
    return InRange(n, kEffectCount) ? m_effectStates[n] : kStateEmpty;
}

// Sees the effect's own buffer only; an overlapping copy shows up in IsDuplicatePlaying.
bool CSoundMgr::IsEffectPlaying(int n) const
{
    return m_effects && InRange(n, kEffectCount) && (*m_effects)[n].IsPlaying();
}

// The pointer is valid until FreeEffects or Release destroys the array.
const CSoundBuffer* CSoundMgr::GetEffectBuffer(int n) const
{
    return m_effects && InRange(n, kEffectCount) ? &(*m_effects)[n] : nullptr;
}

bool CSoundMgr::HasSeatVoices(int seat) const
{
    return InRange(seat, kSeatCount) && m_voices[seat] != nullptr;
}

int CSoundMgr::GetVariantCount(int seat, int kind) const
{
    return InRange(seat, kSeatCount) && InRange(kind, kVoiceKinds) ? m_variantCounts[seat][kind] : 0;
}

int CSoundMgr::GetVoiceState(int seat, int kind, int variant) const
{
    return ValidVoice(seat, kind, variant) ? m_voiceStates[seat][kind][variant] : kStateEmpty;
}

// Started means the channel was used, not that it still sounds; IsDuplicatePlaying answers that.
int CSoundMgr::GetDuplicateState(int channel) const
{
    return InRange(channel, kDuplicateCount) ? m_duplicateStates[channel] : kStateEmpty;
}

bool CSoundMgr::IsDuplicatePlaying(int channel) const
{
    return m_duplicates && InRange(channel, kDuplicateCount) && (*m_duplicates)[channel].IsPlaying();
}
} // namespace sound
