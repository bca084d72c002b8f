// tveffects: synthesises the table's twelve sound effects.
//
//   tveffects OUT_DIR
//
// writes OUT_DIR/S_*.WAV, 16-bit PCM at 44.1 kHz, mono: tile clacks for
// drawing, discarding, sorting and dealing, the automatic table raising the
// wall, two dice rolls, the riichi stick, and chimes for the dora, the score,
// the turn and the alarm. Every random choice comes from a fixed seed.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

#include "data/generators/WavWriter.h"

namespace
{
// Bounces of one die: ever shorter gaps and ever softer hits.
void AddDice(CSoundCanvas& c, double start, uint32_t seed, double brightness)
{
    double t = start;
    double gap = 0.11;
    double amp = 0.9;
    for (int hit = 0; hit < 14 && amp > 0.05; ++hit)
    {
        c.AddClack(t, amp, brightness + 0.2 * NextUnit(seed), seed);
        t += gap * (0.7 + 0.6 * NextUnit(seed));
        gap *= 0.82;
        amp *= 0.78;
    }
}

struct Effect
{
    const char* file;
    double seconds;
    std::function<void(CSoundCanvas&)> make;
    double peak = 0.7; // a steady tone sounds louder than a clack at the same peak
};

const Effect kEffects[] = {
    {"S_ALARM.WAV", 1.0,
     [](CSoundCanvas& c)
     {
         for (int i = 0; i < 3; ++i)
             c.AddBeep(0.02 + 0.3 * i, 1760.0, 0.5, 0.16);
     },
     0.3},
    {"S_DICE1.WAV", 1.3,
     [](CSoundCanvas& c)
     {
         AddDice(c, 0.01, 11u, 1.25);
         AddDice(c, 0.04, 23u, 1.35);
     }},
    {"S_DICE2.WAV", 1.3,
     [](CSoundCanvas& c)
     {
         AddDice(c, 0.01, 37u, 1.3);
         AddDice(c, 0.07, 41u, 1.2);
     }},
    {"S_DORA.WAV", 1.4,
     [](CSoundCanvas& c)
     {
         uint32_t seed = 5;
         c.AddClack(0.01, 0.8, 1.0, seed);
         const double notes[] = {1318.5, 1661.2, 1975.5, 2637.0};
         for (int i = 0; i < 4; ++i)
             c.AddBell(0.08 + 0.07 * i, notes[i], 0.35, 1.0);
     }},
    {"S_HAIPAI.WAV", 0.35,
     [](CSoundCanvas& c)
     {
         uint32_t seed = 7;
         for (int i = 0; i < 4; ++i)
             c.AddClack(0.01 + 0.012 * i + 0.006 * NextUnit(seed), 0.6, 0.95, seed);
     }},
    {"S_REACH.WAV", 1.8,
     [](CSoundCanvas& c)
     {
         // The stick: a wooden tap, lower and duller than a tile.
         c.AddMode(0.01, 880.0, 0.6, 0.03);
         c.AddMode(0.01, 1530.0, 0.35, 0.02);
         c.AddMode(0.01, 2390.0, 0.2, 0.012);
         c.AddMode(0.01, 160.0, 0.4, 0.05);
         c.AddBell(0.12, 1046.5, 0.45, 1.6);
         c.AddBell(0.12, 1568.0, 0.25, 1.4);
     }},
    {"S_SCORE.WAV", 1.5,
     [](CSoundCanvas& c)
     {
         for (int i = 0; i < 16; ++i)
             c.AddMode(0.01 + 0.045 * i, 2400.0 + 40.0 * i, 0.35, 0.012);
         c.AddBell(0.78, 1567.98, 0.5, 0.8);
         c.AddBell(0.78, 2093.0, 0.3, 0.7);
     }},
    {"S_SORT.WAV", 0.5,
     [](CSoundCanvas& c)
     {
         uint32_t seed = 13;
         for (int i = 0; i < 6; ++i)
             c.AddClack(0.01 + 0.06 * i + 0.015 * NextUnit(seed), 0.35 + 0.1 * NextUnit(seed), 1.1, seed);
     }},
    {"S_SUTE.WAV", 0.3,
     [](CSoundCanvas& c)
     {
         uint32_t seed = 17;
         c.AddClack(0.005, 1.0, 1.0, seed);
     }},
    {"S_TSUMO.WAV", 0.25,
     [](CSoundCanvas& c)
     {
         uint32_t seed = 19;
         c.AddClack(0.005, 0.5, 1.2, seed);
         c.AddClack(0.05, 0.25, 1.3, seed);
     }},
    {"S_TURN.WAV", 0.8,
     [](CSoundCanvas& c)
     {
         c.AddBell(0.01, 1318.5, 0.45, 0.7);
         c.AddBell(0.16, 1760.0, 0.45, 0.7);
     }},
    {"S_TAKU.WAV", 2.0,
     [](CSoundCanvas& c)
     {
         // The motor of the automatic table, swelling and fading, under the
         // clatter of the wall coming up.
         for (std::size_t i = 0; i < c.Size(); ++i)
         {
             const double t = static_cast<double>(i) / CSoundCanvas::kRate;
             const double env = t < 0.3 ? t / 0.3 : (t > 1.6 ? (2.0 - t) / 0.4 : 1.0);
             double v = 0.0;
             for (int h = 1; h <= 5; ++h)
                 v += std::sin(2.0 * std::numbers::pi * 92.0 * h * t) / h;
             c.At(i) += 0.12 * env * v;
         }
         uint32_t seed = 29;
         for (int i = 0; i < 24; ++i)
             c.AddClack(0.2 + 1.3 * NextUnit(seed), 0.2 + 0.3 * NextUnit(seed), 0.9, seed);
         c.AddClack(1.55, 0.9, 0.85, seed);
     }},
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tveffects OUT_DIR\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    for (const Effect& e : kEffects)
    {
        CSoundCanvas canvas(e.seconds);
        e.make(canvas);
        canvas.Normalize(e.peak);
        if (!canvas.WriteWav(out + e.file))
        {
            std::fprintf(stderr, "tveffects: cannot write %s%s\n", out.c_str(), e.file);
            return 1;
        }
    }
    return 0;
}
