/*
 * Mixes synthetic sounds into a buffer of doubles and saves it as a mono WAV file. The Add methods
 * sum onto what the buffer already holds, so sounds may overlap; clacks and bells are built from
 * AddMode's decaying sines. Sums can pass 1, so Normalize belongs after the last Add call and
 * before WriteWav, which gets its samples from Pcm16, where any excess is clipped.
 */
#include "data/generators/WavWriter.h"

#include "platform/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    // WAV stores numbers low byte first: 0x1234 goes out as 34 12.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

constexpr double kTwoPi = 2.0 * std::numbers::pi;
} // namespace

double NextUnit(uint32_t& seed)
{
    seed = seed * 214013u + 2531011u;
    // Bits 16 to 30 give 0 to 32767, so both 0.0 and 1.0 can come out. From seed 0 the step gives
    // 2531011, whose upper bits are 38, hence about 0.00116.
    return static_cast<double>((seed >> 16) & 0x7FFF) / 32767.0;
}

CSoundCanvas::CSoundCanvas(double seconds) : m_samples(static_cast<std::size_t>(seconds * kRate), 0.0) {}

void CSoundCanvas::AddMode(double start, double freq, double amp, double tau)
{
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * kRate);
    for (std::size_t i = first; i < m_samples.size(); ++i)
    {
        const double t = static_cast<double>(i - first) / kRate;
        const double env = std::exp(-t / tau);
        // Reached after about 9.2 tau, so a tau of 0.018 s ends after some 0.17 s.
        if (env < 1e-4)
            break;
        // A 1 ms attack keeps the start free of a click of its own.
        const double attack = std::min(1.0, t * 1000.0);
        m_samples[i] += amp * env * attack * std::sin(kTwoPi * freq * t);
    }
}

void CSoundCanvas::AddClack(double start, double amp, double brightness, uint32_t& seed)
{
    // The transient: 4 ms of noise, high-passed by a first difference.
    const auto first = static_cast<std::size_t>(start * kRate);
    double last = 0.0;
    // 176 samples at most, fewer at the canvas end. Each one draws from the seed, so a clack cut
    // short leaves a different seed for the next sound.
    for (std::size_t k = 0; k < kRate / 250 && first + k < m_samples.size(); ++k)
    {
        const double n = NextUnit(seed) * 2.0 - 1.0;
        const double env = std::exp(-static_cast<double>(k) / (kRate * 0.0012));
        m_samples[first + k] += amp * 0.9 * env * (n - last);
        last = n;
    }
    // The tile's ring and the table's thud; a little random detune makes
    // repeated clacks differ.
    const double detune = 0.94 + 0.12 * NextUnit(seed);
    AddMode(start, 2150.0 * brightness * detune, amp * 0.55, 0.018);
    AddMode(start, 3420.0 * brightness * detune, amp * 0.35, 0.012);
    AddMode(start, 5230.0 * brightness * detune, amp * 0.20, 0.007);
    AddMode(start, 190.0 * detune, amp * 0.35, 0.030);
}

void CSoundCanvas::AddBell(double start, double freq, double amp, double length)
{
    static constexpr double kPartials[][3] = {
        // ratio, relative amplitude, relative decay
        {1.0, 1.0, 1.0}, {2.0, 0.5, 0.7}, {2.76, 0.25, 0.45}, {4.07, 0.12, 0.3}, {5.4, 0.06, 0.2},
    };
    // The fundamental's tau is a third of length, leaving about 5% of its level at that time; the
    // tail rings on until AddMode's cutoff.
    for (const auto& p : kPartials)
        AddMode(start, freq * p[0], amp * p[1], length * p[2] / 3.0);
}

void CSoundCanvas::AddBeep(double start, double freq, double amp, double length)
{
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t k = 0; k < count && first + k < m_samples.size(); ++k)
    {
        const double t = static_cast<double>(k) / kRate;
        // Rises over 5 ms and falls over the last 10 ms; the smallest term wins, so a very short
        // beep never reaches full level.
        const double fade = std::min({1.0, t / 0.005, (length - t) / 0.01});
        // Odd harmonics of falling strength: a soft square.
        double v = 0.0;
        for (int h = 1; h <= 7; h += 2)
            v += std::sin(kTwoPi * freq * h * t) / (h * h);
        m_samples[first + k] += amp * fade * v;
    }
}

void CSoundCanvas::Normalize(double peak)
{
    double max = 0.0;
    for (const double s : m_samples)
        max = std::max(max, std::abs(s));
    // A silent canvas has no peak to divide by and stays as it is.
    if (max <= 0.0)
        return;
    for (double& s : m_samples)
        s *= peak / max;
}

std::vector<int16_t> CSoundCanvas::Pcm16() const
{
    std::vector<int16_t> pcm;
    pcm.reserve(m_samples.size());
    for (const double s : m_samples)
        pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)));
    // Scaling by 32767 keeps the range symmetric: -1.0 becomes -32767, and 0.5 rounds to 16384.
    return pcm;
}

bool CSoundCanvas::WriteWav(const std::string& path, int rate) const
{
    const auto dataBytes = static_cast<uint32_t>(m_samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header: 44100 samples make
    // 88200 data bytes and a size of 88236.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    // Nothing is resampled; the rate only tells players how fast to play the samples.
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, static_cast<uint32_t>(rate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (const int16_t v : Pcm16())
        PutU16(out, static_cast<uint16_t>(v));
    return platform::ReplaceFileContents(path, out);
}
