// tvsounddemo: plays one effect and one MIDI file through the game's sound
// manager and music player on the default output.
//
//   tvsounddemo [effect.wav [music.mid]] [--soundfont FILE]
//
// Without files it plays a chime and a short tune of its own.

#include "platform/ByteIO.h"
#include "platform/SafeFile.h"
#include "sound/BgmPlayer.h"
#include "sound/SoundMgr.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Minimal host: one folder serves effects, voices and music, there is no installed data, and
// settings are fixed and not stored.
class CDemoHost : public sound::ISoundHost
{
public:
    CDemoHost(fs::path folder, fs::path soundFont) : m_folder(std::move(folder)), m_soundFont(std::move(soundFont))
    {
    }
    fs::path GetSystemDir() const override { return m_folder; }
    fs::path GetDiscSystemDir() const override { return {}; }
    fs::path GetVoiceDir() const override { return m_folder; }
    fs::path GetMidiDir() const override { return m_folder; }
    bool IsDataDiscFolder(const fs::path&) const override { return false; }
    int GetSoundSetting(sound::SoundSetting setting) const override
    {
        // All switches read as on; the disc check is off and the music number is 0.
        return setting == sound::SoundSetting::SECheckCD || setting == sound::SoundSetting::BGMNo ? 0 : 1;
    }
    void SetSoundSetting(sound::SoundSetting, int) override {}
    fs::path GetSoundFontSetting() const override { return m_soundFont; }
    std::string MakeVoiceFileName(const std::string&, int, int) const override { return {}; }
    bool RunSoundDialog(sound::SoundSwitches&) override { return false; }
    void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }

private:
    fs::path m_folder;
    fs::path m_soundFont;
};

// A two-note chime, 16-bit mono.
std::vector<uint8_t> MakeChime()
{
    constexpr int kRate = 22050;
    // Integer arithmetic: 22050 * 7 / 10 = 15435 frames, 0.7 seconds.
    constexpr int kFrames = kRate * 7 / 10;
    std::vector<uint8_t> image;
    platform::CByteWriter out(image);
    out.Bytes("RIFF", 4);
    // The RIFF length leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data header make 36, plus two bytes per frame.
    out.U32(36 + kFrames * 2);
    out.Bytes("WAVEfmt ", 8);
    out.U32(16);
    out.U16(1);
    out.U16(1);
    out.U32(kRate);
    out.U32(kRate * 2);
    out.U16(2);
    out.U16(16);
    out.Bytes("data", 4);
    out.U32(kFrames * 2);
    for (int i = 0; i < kFrames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double freq = i < kFrames / 2 ? 880.0 : 660.0;
        // The fade falls from 1 to about 0.12 at the end, and the peak of 9000 stays well inside
        // 16 bits.
        const double fade = std::exp(-3.0 * t);
        out.I16(static_cast<int16_t>(9000.0 * fade * std::sin(2.0 * M_PI * freq * t)));
    }
    return image;
}

// A short tune: a standard MIDI file of one track.
std::vector<uint8_t> MakeTune()
{
    std::vector<uint8_t> events;
    // Writes a MIDI variable-length number: seven bits per byte, high part first, with the top bit
    // set on all but the last byte. The bytes are collected low part first and pushed in reverse,
    // so 192 becomes 0x81 0x40.
    const auto delta = [&](uint32_t ticks)
    {
        uint8_t bytes[4];
        int n = 0;
        bytes[n++] = ticks & 0x7F;
        while ((ticks >>= 7) != 0)
            bytes[n++] = 0x80 | (ticks & 0x7F);
        while (n > 0)
            events.push_back(bytes[--n]);
    };
    delta(0);
    events.insert(events.end(), {0xC0, 11}); // vibraphone
    const int notes[] = {60, 64, 67, 72, 67, 64, 60, 55, 60};
    for (int note : notes)
    {
        delta(0);
        events.insert(events.end(), {0x90, static_cast<uint8_t>(note), 100});
        // One quarter note at the 192 ticks set in the header. No tempo is given, so the MIDI
        // default of 120 beats a minute applies and a note lasts half a second.
        delta(192);
        events.insert(events.end(), {0x80, static_cast<uint8_t>(note), 0});
    }
    delta(192);
    // The end-of-track event, which a MIDI track must finish with.
    events.insert(events.end(), {0xFF, 0x2F, 0x00});

    // MIDI files are big-endian.
    std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
    // Writes the low bytes of a value, highest first: be(192, 2) gives 0x00 0xC0.
    const auto be = [&](uint32_t value, int bytes)
    {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            file.push_back(static_cast<uint8_t>(value >> shift));
    };
    be(6, 4);
    be(0, 2);   // format 0
    be(1, 2);   // one track
    be(192, 2); // ticks per quarter note
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The track length precedes the events, so they are built in their own vector first.
    be(static_cast<uint32_t>(events.size()), 4);
    file.insert(file.end(), events.begin(), events.end());
    return file;
}
} // namespace

int main(int argc, char** argv)
{
    // With line buffering a message appears before the playback it announces, even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    fs::path effect;
    fs::path music;
    fs::path soundFont;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--soundfont") == 0 && i + 1 < argc)
            soundFont = argv[++i];
        else if (std::strcmp(argv[i], "--help") == 0)
        {
            std::printf("usage: tvsounddemo [effect.wav [music.mid]] [--soundfont FILE]\n");
            return 0;
        }
        else if (effect.empty())
            effect = argv[i];
        else
            music = argv[i];
    }

    // The process id keeps two running copies out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("tvsounddemo_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    if (effect.empty())
    {
        effect = folder / "CHIME.WAV";
        platform::ReplaceFileContents(effect, MakeChime());
    }
    // Track 0 is the one that plays once.
    const fs::path track = folder / sound::CBgmPlayer::TrackFileName(0, 0);
    // The player is asked for a track number, so the tune or the user's file is put into the
    // host's music folder under that track's name.
    if (music.empty())
        platform::ReplaceFileContents(track, MakeTune());
    else
        fs::copy_file(music, track, fs::copy_options::overwrite_existing);

    // Declared before the manager and the player, so it is destroyed after them.
    CDemoHost host(folder, soundFont);
    sound::CSoundMgr soundMgr(host);
    soundMgr.Create();
    // Create has no result, so IsReady tells whether an output was opened; if not, the folder is
    // removed before leaving.
    if (!soundMgr.IsReady())
    {
        fs::remove_all(folder);
        return 1;
    }
    std::printf("Playing %s\n", effect.c_str());
    // Returns when the effect has ended, so it does not overlap the music.
    soundMgr.PlayWaveSync(effect);

    sound::CBgmPlayer music_player(host);
    music_player.Open(&soundMgr);
    music_player.SetMode(1);
    int result = 0;
    // The mode is read back because the code goes on only if SetMode really took it.
    if (music_player.GetMode() != 1 || !music_player.Activate())
    {
        std::fprintf(stderr, "No music: no General MIDI sound font was found (use --soundfont FILE).\n");
        result = 1;
    }
    else if (!music_player.Play(0))
    {
        std::fprintf(stderr, "Cannot play %s\n", music.empty() ? "the tune" : music.c_str());
        result = 1;
    }
    else
    {
        std::printf("Playing %s with %s\n", music.empty() ? "a tune" : music.c_str(),
                    sound::CMidiMusic::FindSoundFont(soundFont).c_str());
        // Update is polled every 50 ms until it reports the end of the track.
        while (music_player.Update())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Let the last notes ring.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    // The failure branches above also come through here. The player is closed while the manager it
    // was opened with still has its device, and the folder with the track goes last.
    music_player.Stop(true);
    music_player.Deactivate();
    music_player.Close();
    soundMgr.Release();
    fs::remove_all(folder);
    return result;
}
