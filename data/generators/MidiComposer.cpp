// tvmusic: composes the background music as standard MIDI files.
//
//   tvmusic OUT_DIR
//
// writes OUT_DIR/TIL6_01.MID to TIL6_22.MID: format 1, 480 ticks a quarter
// note, General MIDI, a conductor track and four parts (melody, harmony,
// bass, drums on channel 10). Each piece follows a chord progression in its
// key; the melody is built from motifs that repeat and answer each other over
// the chords, phrases end on chord tones, the bass and drums keep the style's
// pattern. A looping piece ends exactly at the end of its last bar, with its
// last chord leading back to the first, so that the loop joins without a
// gap; the others end on a held tonic chord. Every choice comes from a fixed
// seed per piece.

#include "platform/SafeFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kTicks = 480; // per quarter note
constexpr int kBar = 4 * kTicks;

enum class Style
{
    Pop,     // straight eighths, backbeat
    Calm,    // soft, sparse: the hands of a game
    Swing,   // jazz: walking bass, ride cymbal, seventh chords
    Tension, // driving minor: riichi
    Fanfare, // short and bright: wins and the opening
    Ballad,  // slow, held chords
};

struct Piece
{
    int number;
    int tempo; // quarter notes a minute
    int root;  // MIDI note of the tonic near middle C
    bool minor;
    const char* progression; // scale degrees 0-6, one chord a bar
    int bars;
    bool loop;
    Style style;
    int melody, harmony, bass; // General MIDI programs
    uint32_t seed;
};

// By use: 01 opening; 02-07 menus, parlours, demonstration and selection;
// 08-12 the hands; 13-16 after a win and riichi; 17-19 win, loss, yakuman;
// 20-22 characters, pause, final result.
constexpr Piece kPieces[] = {
    {1, 104, 62, false, "0 3 4 0 5 3 1 4", 16, false, Style::Fanfare, 56, 48, 33, 101},
    {2, 112, 60, false, "0 5 3 4", 16, true, Style::Pop, 4, 0, 33, 102},
    {3, 96, 67, false, "0 3 0 4 5 1 4 4", 16, true, Style::Calm, 73, 24, 32, 103},
    {4, 100, 57, true, "0 5 3 4", 16, true, Style::Swing, 26, 0, 32, 104},
    {5, 108, 65, false, "0 4 5 2 3 0 3 4", 16, true, Style::Pop, 11, 4, 33, 105},
    {6, 92, 64, true, "0 3 6 2 5 1 4 4", 16, true, Style::Ballad, 107, 48, 32, 106},
    {7, 116, 62, false, "0 5 1 4", 16, true, Style::Pop, 81, 89, 38, 107},
    {8, 88, 62, true, "0 5 2 6", 16, true, Style::Calm, 77, 89, 32, 108},
    {9, 92, 60, false, "0 3 1 4", 16, true, Style::Calm, 0, 48, 32, 109},
    {10, 96, 65, true, "0 6 5 4", 16, true, Style::Calm, 107, 49, 33, 110},
    {11, 90, 67, false, "3 4 2 5 1 4 0 4", 16, true, Style::Calm, 73, 88, 32, 111},
    {12, 100, 57, true, "0 3 4 0 5 3 1 4", 16, true, Style::Swing, 4, 0, 32, 112},
    {13, 120, 64, false, "0 4 5 3", 16, true, Style::Pop, 80, 4, 38, 113},
    {14, 132, 60, true, "0 5 6 4", 16, true, Style::Tension, 81, 48, 38, 114},
    {15, 138, 62, true, "0 0 5 4", 16, true, Style::Tension, 61, 48, 38, 115},
    {16, 126, 59, true, "0 6 5 6", 16, true, Style::Tension, 80, 89, 38, 116},
    {17, 126, 65, false, "0 3 4 0", 4, false, Style::Fanfare, 56, 61, 33, 117},
    {18, 76, 57, true, "0 3 4 0", 4, false, Style::Ballad, 71, 49, 32, 118},
    {19, 112, 63, false, "0 5 3 4 0 3 4 0", 8, false, Style::Fanfare, 61, 48, 33, 119},
    {20, 104, 60, false, "0 5 3 4", 16, true, Style::Swing, 11, 0, 32, 120},
    {21, 80, 62, false, "0 3 0 4", 8, true, Style::Ballad, 88, 89, 32, 121},
    {22, 108, 67, false, "0 3 4 0 5 1 4 4", 16, true, Style::Pop, 0, 48, 33, 122},
};

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

struct Note
{
    int tick;
    int length;
    int pitch;
    int velocity;
};

class CRandom
{
public:
    explicit CRandom(uint32_t seed) : m_state(seed) {}
    int Below(int n)
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF) % n;
    }

private:
    uint32_t m_state;
};

class CComposer
{
public:
    explicit CComposer(const Piece& p) : m_p(p), m_rng(p.seed)
    {
        for (const char* c = p.progression; *c; ++c)
            if (*c >= '0' && *c <= '6')
                m_chords.push_back(*c - '0');
        m_scale = p.minor ? kMinor : kMajor;
    }

    std::vector<uint8_t> Compose()
    {
        m_end = m_p.bars * kBar;
        Melody();
        Harmony();
        Bass();
        Drums();
        std::vector<uint8_t> file;
        const auto put = [&file](const char* tag)
        {
            for (int i = 0; i < 4; ++i)
                file.push_back(static_cast<uint8_t>(tag[i]));
        };
        put("MThd");
        PutBig(file, 6, 4);
        PutBig(file, 1, 2); // format 1
        PutBig(file, 5, 2); // tracks
        PutBig(file, kTicks, 2);
        AppendTrack(file, ConductorTrack());
        AppendTrack(file, NoteTrack(0, m_p.melody, 100, 64, m_melody));
        AppendTrack(file, NoteTrack(1, m_p.harmony, 72, 44, m_harmony));
        AppendTrack(file, NoteTrack(2, m_p.bass, 96, 64, m_bass));
        AppendTrack(file, NoteTrack(9, 0, 90, 64, m_drums));
        return file;
    }

private:
    int ChordAt(int bar) const { return m_chords[static_cast<std::size_t>(bar) % m_chords.size()]; }

    // The pitch of scale step s (steps above the tonic, any integer).
    int Pitch(int step) const
    {
        const int octave = step >= 0 ? step / 7 : (step - 6) / 7;
        return m_p.root + 12 * octave + m_scale[static_cast<std::size_t>(step - 7 * octave)];
    }

    bool IsChordStep(int step, int chord) const
    {
        const int d = ((step - chord) % 7 + 7) % 7;
        return d == 0 || d == 2 || d == 4;
    }

    // The nearest chord tone to step (preferring upwards on a tie).
    int NearestChordStep(int step, int chord) const
    {
        for (int d = 0; d < 4; ++d)
        {
            if (IsChordStep(step + d, chord))
                return step + d;
            if (IsChordStep(step - d, chord))
                return step - d;
        }
        return step;
    }

    // Rhythms of two bars, in eighths; each sums to 16.
    std::vector<int> MotifRhythm()
    {
        static const std::vector<std::vector<int>> kRhythms[] = {
            // Pop, Calm, Swing, Tension, Fanfare, Ballad
            {{2, 1, 1, 2, 2, 3, 1, 4}, {1, 1, 2, 1, 1, 2, 2, 2, 4}, {2, 2, 1, 1, 2, 4, 4}},
            {{4, 2, 2, 6, 2}, {3, 1, 4, 4, 4}, {2, 2, 4, 8}},
            {{3, 1, 2, 2, 3, 1, 4}, {1, 2, 1, 2, 2, 2, 2, 4}, {2, 1, 1, 4, 2, 2, 4}},
            {{1, 1, 1, 1, 2, 2, 1, 1, 2, 4}, {2, 1, 1, 2, 2, 1, 1, 1, 1, 4}, {1, 1, 2, 1, 1, 2, 4, 4}},
            {{3, 1, 2, 2, 4, 4}, {2, 2, 2, 2, 8}, {1, 1, 2, 4, 8}},
            {{4, 4, 8}, {6, 2, 8}, {4, 2, 2, 8}},
        };
        const auto& set = kRhythms[static_cast<int>(m_p.style)];
        return set[static_cast<std::size_t>(m_rng.Below(static_cast<int>(set.size())))];
    }

    // Step moves of a motif: small steps and leaps, one per note.
    std::vector<int> MotifContour(std::size_t notes)
    {
        static constexpr int kMoves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3, 1};
        std::vector<int> moves;
        for (std::size_t i = 0; i < notes; ++i)
            moves.push_back(kMoves[m_rng.Below(10)]);
        return moves;
    }

    void Melody()
    {
        const int eighth = kTicks / 2;
        const bool fanfare = m_p.style == Style::Fanfare;
        // Two motifs: A opens the eight-bar phrase and comes back, B answers.
        std::array<std::vector<int>, 2> rhythm = {MotifRhythm(), MotifRhythm()};
        std::array<std::vector<int>, 2> contour = {MotifContour(rhythm[0].size()),
                                                   MotifContour(rhythm[1].size())};
        static constexpr int kPlan[4] = {0, 0, 1, 0}; // motif of each two-bar unit of a phrase
        int step = 7 + 2;                             // the third above the tonic, an octave up
        for (int unit = 0; unit * 2 < m_p.bars; ++unit)
        {
            const int barStart = unit * 2;
            const bool phraseEnd = unit % 4 == 3;
            const int m = kPlan[unit % 4];
            int tick = barStart * kBar;
            for (std::size_t i = 0; i < rhythm[static_cast<std::size_t>(m)].size(); ++i)
            {
                int length = rhythm[static_cast<std::size_t>(m)][i] * eighth;
                const int bar = tick / kBar;
                const int chord = ChordAt(bar);
                const bool lastNote = i + 1 == rhythm[static_cast<std::size_t>(m)].size();
                // The line turns back towards the middle of its range instead
                // of leaping an octave at its edges.
                int move = contour[static_cast<std::size_t>(m)][i];
                if ((step > 10 && move > 0) || (step < 6 && move < 0))
                    move = -move;
                step += move;
                // Strong beats and phrase ends sit on chord tones; the line
                // stays within an octave and a half above the tonic.
                if (tick % kTicks == 0 || lastNote)
                    step = NearestChordStep(step, chord);
                if (phraseEnd && lastNote)
                    step = NearestChordStep(7 + chord, chord);
                // A piece that ends closes on the tonic, held to the end.
                const bool finalNote = lastNote && barStart + 2 >= m_p.bars && !m_p.loop;
                if (finalNote)
                {
                    step = 7;
                    length = m_end - tick;
                }
                step = std::clamp(step, 4, 13);
                if (tick + length > m_end)
                    length = m_end - tick;
                const int velocity = (tick % kBar == 0 ? 100 : 86) + (fanfare ? 10 : 0);
                // Notes are played slightly short, as a player would.
                m_melody.push_back({tick, finalNote ? length : length * 9 / 10, Pitch(step), velocity});
                tick += length;
            }
        }
    }

    void Harmony()
    {
        for (int bar = 0; bar < m_p.bars; ++bar)
        {
            const int chord = ChordAt(bar);
            std::vector<int> tones = {Pitch(chord) - 12, Pitch(chord + 2) - 12, Pitch(chord + 4) - 12};
            if (m_p.style == Style::Swing)
                tones.push_back(Pitch(chord + 6) - 12);
            const int start = bar * kBar;
            if (bar + 1 == m_p.bars && !m_p.loop)
            {
                for (const int t : tones)
                    m_harmony.push_back({start, kBar, t, 76});
                continue;
            }
            if (m_p.style == Style::Pop || m_p.style == Style::Tension)
            {
                // Comping on the beats, the last one held to the bar line.
                for (int beat = 0; beat < 4; ++beat)
                    for (const int t : tones)
                        m_harmony.push_back({start + beat * kTicks, kTicks * 3 / 4, t, beat == 0 ? 80 : 64});
            }
            else if (m_p.style == Style::Swing)
            {
                for (const int t : tones)
                {
                    m_harmony.push_back({start, kTicks * 2 / 3, t, 70});
                    m_harmony.push_back({start + 2 * kTicks + kTicks * 2 / 3, kTicks, t, 66});
                }
            }
            else
            {
                for (const int t : tones)
                    m_harmony.push_back({start, kBar, t, 64});
            }
        }
    }

    void Bass()
    {
        for (int bar = 0; bar < m_p.bars; ++bar)
        {
            const int chord = ChordAt(bar);
            const int next = ChordAt(bar + 1);
            const int root = Pitch(chord) - 24;
            const int fifth = Pitch(chord + 4) - 24;
            const int start = bar * kBar;
            const bool last = bar + 1 == m_p.bars && !m_p.loop;
            if (last)
            {
                m_bass.push_back({start, kBar, root, 96});
                continue;
            }
            switch (m_p.style)
            {
            case Style::Swing:
            {
                // A walking line: root, third, fifth, and a step towards the next root.
                const int approach = Pitch(next) - 24 + (Pitch(next) > Pitch(chord) ? -1 : 1);
                const int line[4] = {root, Pitch(chord + 2) - 24, fifth, approach};
                for (int b = 0; b < 4; ++b)
                    m_bass.push_back({start + b * kTicks, kTicks * 9 / 10, line[b], 90});
                break;
            }
            case Style::Pop:
            case Style::Tension:
                for (int e = 0; e < 8; ++e)
                    m_bass.push_back({start + e * kTicks / 2, kTicks / 2 - 20, e == 6 ? fifth : root,
                                      e % 2 == 0 ? 96 : 80});
                break;
            case Style::Fanfare:
                m_bass.push_back({start, kTicks * 3 / 2, root, 100});
                m_bass.push_back({start + kTicks * 3 / 2, kTicks / 2, root, 88});
                m_bass.push_back({start + 2 * kTicks, kTicks * 2, fifth, 92});
                break;
            case Style::Calm:
            case Style::Ballad:
                m_bass.push_back({start, kTicks * 2, root, 84});
                m_bass.push_back({start + 2 * kTicks, kTicks * 2, fifth, 76});
                break;
            }
        }
    }

    void Drum(int tick, int note, int velocity) { m_drums.push_back({tick, kTicks / 4, note, velocity}); }

    void Drums()
    {
        constexpr int kKick = 36, kSnare = 38, kRim = 37, kHat = 42, kOpenHat = 46, kRide = 51, kCrash = 49,
                      kTomHigh = 50, kTomMid = 47, kTomLow = 45, kShaker = 70;
        for (int bar = 0; bar < m_p.bars; ++bar)
        {
            const int s = bar * kBar;
            const bool fill = bar % 8 == 7 && bar + 1 < m_p.bars;
            const bool last = bar + 1 == m_p.bars && !m_p.loop;
            if (bar == 0 || (bar % 8 == 0) || last)
                Drum(s, kCrash, 100);
            if (last)
            {
                Drum(s, kKick, 110);
                continue;
            }
            switch (m_p.style)
            {
            case Style::Pop:
            case Style::Fanfare:
                for (int e = 0; e < 8; ++e)
                    Drum(s + e * kTicks / 2, e == 7 && bar % 2 == 1 ? kOpenHat : kHat, e % 2 == 0 ? 80 : 60);
                Drum(s, kKick, 100);
                Drum(s + 2 * kTicks, kKick, 96);
                Drum(s + 2 * kTicks + kTicks / 2, kKick, 70);
                if (fill)
                {
                    Drum(s + kTicks, kSnare, 96);
                    const int toms[4] = {kTomHigh, kTomHigh, kTomMid, kTomLow};
                    for (int i = 0; i < 4; ++i)
                        Drum(s + 3 * kTicks + i * kTicks / 4, toms[i], 90 + 4 * i);
                }
                else
                {
                    Drum(s + kTicks, kSnare, 96);
                    Drum(s + 3 * kTicks, kSnare, 100);
                }
                break;
            case Style::Tension:
                for (int e = 0; e < 16; ++e)
                    Drum(s + e * kTicks / 4, kHat, e % 4 == 0 ? 84 : 56);
                for (int e = 0; e < 8; e += 2)
                    Drum(s + e * kTicks / 2, kKick, 104);
                Drum(s + 3 * kTicks / 2, kKick, 80);
                Drum(s + kTicks, kSnare, 100);
                Drum(s + 3 * kTicks, kSnare, 104);
                if (fill)
                    for (int i = 0; i < 8; ++i)
                        Drum(s + 2 * kTicks + i * kTicks / 4, i < 4 ? kSnare : kTomLow, 80 + 3 * i);
                break;
            case Style::Swing:
                for (int b = 0; b < 4; ++b)
                {
                    Drum(s + b * kTicks, kRide, 76);
                    if (b % 2 == 1)
                        Drum(s + b * kTicks + kTicks * 2 / 3, kRide, 60);
                    if (b % 2 == 1)
                        Drum(s + b * kTicks, kHat, 70);
                }
                Drum(s, kKick, 64);
                if (fill)
                    Drum(s + 3 * kTicks + kTicks * 2 / 3, kSnare, 90);
                break;
            case Style::Calm:
                Drum(s, kKick, 70);
                Drum(s + 2 * kTicks, kKick, 60);
                Drum(s + kTicks, kRim, 60);
                Drum(s + 3 * kTicks, kRim, 64);
                for (int e = 0; e < 8; ++e)
                    Drum(s + e * kTicks / 2, kShaker, e % 2 == 0 ? 56 : 40);
                break;
            case Style::Ballad:
                Drum(s, kKick, 64);
                Drum(s + 2 * kTicks, kRim, 50);
                for (int b = 0; b < 4; ++b)
                    Drum(s + b * kTicks, kRide, 48);
                break;
            }
        }
    }

    static void PutBig(std::vector<uint8_t>& out, uint32_t v, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    }

    static void PutVarLen(std::vector<uint8_t>& out, uint32_t v)
    {
        uint8_t bytes[5];
        int n = 0;
        bytes[n++] = static_cast<uint8_t>(v & 0x7F);
        while ((v >>= 7) != 0)
            bytes[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
        while (n > 0)
            out.push_back(bytes[--n]);
    }

    static void AppendTrack(std::vector<uint8_t>& file, const std::vector<uint8_t>& track)
    {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        PutBig(file, static_cast<uint32_t>(track.size()), 4);
        file.insert(file.end(), track.begin(), track.end());
    }

    struct Event
    {
        int tick;
        int order; // note-offs before note-ons at the same tick
        std::vector<uint8_t> bytes;
    };

    // Events in time order, with delta times, closed by the end-of-track
    // event at exactly the end of the last bar.
    std::vector<uint8_t> Serialize(std::vector<Event> events) const
    {
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b)
                         { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
        std::vector<uint8_t> out;
        int now = 0;
        for (const Event& e : events)
        {
            PutVarLen(out, static_cast<uint32_t>(e.tick - now));
            out.insert(out.end(), e.bytes.begin(), e.bytes.end());
            now = e.tick;
        }
        PutVarLen(out, static_cast<uint32_t>(m_end - now));
        out.insert(out.end(), {0xFF, 0x2F, 0x00});
        return out;
    }

    std::vector<uint8_t> ConductorTrack() const
    {
        const uint32_t microseconds = 60000000u / static_cast<uint32_t>(m_p.tempo);
        std::vector<Event> events;
        events.push_back(
            {0,
             0,
             {0xFF, 0x51, 0x03, static_cast<uint8_t>(microseconds >> 16),
              static_cast<uint8_t>((microseconds >> 8) & 0xFF), static_cast<uint8_t>(microseconds & 0xFF)}});
        events.push_back({0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});
        return Serialize(events);
    }

    std::vector<uint8_t> NoteTrack(int channel, int program, int volume, int pan,
                                   const std::vector<Note>& notes) const
    {
        const auto ch = static_cast<uint8_t>(channel);
        std::vector<Event> events;
        events.push_back({0, -3, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(program)}});
        events.push_back({0, -2, {static_cast<uint8_t>(0xB0 | ch), 7, static_cast<uint8_t>(volume)}});
        events.push_back({0, -2, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(pan)}});
        events.push_back({0, -2, {static_cast<uint8_t>(0xB0 | ch), 91, 40}});
        for (const Note& n : notes)
        {
            // Every note ends by the end of the piece: a loop starts clean.
            const int off = std::min(n.tick + std::max(1, n.length), m_end);
            if (n.tick >= off)
                continue;
            const auto pitch = static_cast<uint8_t>(std::clamp(n.pitch, 0, 127));
            events.push_back({n.tick,
                              1,
                              {static_cast<uint8_t>(0x90 | ch), pitch,
                               static_cast<uint8_t>(std::clamp(n.velocity, 1, 127))}});
            events.push_back({off, 0, {static_cast<uint8_t>(0x80 | ch), pitch, 0}});
        }
        return Serialize(events);
    }

    const Piece& m_p;
    CRandom m_rng;
    std::vector<int> m_chords;
    std::array<int, 7> m_scale{};
    int m_end = 0;
    std::vector<Note> m_melody, m_harmony, m_bass, m_drums;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tvmusic OUT_DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    for (const Piece& p : kPieces)
    {
        char name[32];
        std::snprintf(name, sizeof name, "TIL6_%02d.MID", p.number);
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!platform::ReplaceFileContents(path, CComposer(p).Compose()))
        {
            std::fprintf(stderr, "tvmusic: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
