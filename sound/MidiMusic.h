#pragma once

#include <filesystem>
#include <memory>

namespace sound
{
class CSoundDevice;

// Plays standard MIDI files: FluidSynth renders them with a General MIDI
// sound font into a streaming source of the sound output, so music shares
// one device with effects and voices. A feeder thread keeps the stream
// filled; the caller only starts, polls and stops.
class CMidiMusic
{
public:
    // Largest MIDI file read.
    static constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;

    CMidiMusic();
    ~CMidiMusic();
    CMidiMusic(const CMidiMusic&) = delete;
    CMidiMusic& operator=(const CMidiMusic&) = delete;

    // The sound font to use: the chosen one when it exists, else the first
    // General MIDI font the distribution installs; empty when there is none.
    static std::filesystem::path FindSoundFont(const std::filesystem::path& chosen);

    // Loads the sound font into a synthesizer and opens the stream on the
    // device's output (none: an output of its own, shared with any open one).
    // Any failure closes everything and answers false.
    bool Init(CSoundDevice* device, const std::filesystem::path& soundFont);
    bool IsInitialised() const;
    // Stops playback and releases the stream, the synthesizer and the font.
    void CloseAll();

    // Plays a file once or repeating until stopped; false when the file
    // cannot be read or is not a standard MIDI file.
    bool Play(const std::filesystem::path& path, bool loop);
    // Stops at once and forgets the file.
    void Unload();
    // Whether the file still plays; a file that has ended is let go (its
    // last notes ring out).
    bool IsPlaying();
    bool Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
} // namespace sound
