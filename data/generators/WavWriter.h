#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A mono sound being built as floating-point samples in -1..1, written as a
// 16-bit PCM WAV file.
class CSoundCanvas
{
public:
    static constexpr int kRate = 44100;

    explicit CSoundCanvas(double seconds);

    std::size_t Size() const { return m_samples.size(); }
    double& At(std::size_t i) { return m_samples[i]; }
    // A decaying sine (a struck mode) from start: amplitude amp, decay time
    // tau (seconds to 1/e).
    void AddMode(double start, double freq, double amp, double tau);
    // A struck tile: a short noise transient and a few bright modes over a
    // low thud; brightness scales the modes' pitch.
    void AddClack(double start, double amp, double brightness, uint32_t& seed);
    // A bell: a fundamental with inharmonic partials, each decaying.
    void AddBell(double start, double freq, double amp, double length);
    // A soft square-ish tone with short fades.
    void AddBeep(double start, double freq, double amp, double length);
    // Scales the whole sound so that its peak is peak (0-1).
    void Normalize(double peak);
    // The samples as 16-bit PCM, clipped to -1..1.
    std::vector<int16_t> Pcm16() const;
    // Writes the file through a temporary file, at the canvas's rate or at
    // another that the samples were made for; false when it cannot be written.
    bool WriteWav(const std::string& path, int rate = kRate) const;

private:
    std::vector<double> m_samples;
};

// A small deterministic generator (the generators must give the same files
// on every build): the classic linear congruential step, 0..1.
double NextUnit(uint32_t& seed);
