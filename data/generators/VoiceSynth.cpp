// tvvoices: speaks the voice lines with the espeak-ng speech synthesiser.
//
//   tvvoices LIST OUT_DIR [LIST OUT_DIR ...]
//
// Each LIST holds one voice file a line: file name, voice variant, pitch
// (0-99), speed (words a minute) and the text in kana, separated by tabs;
// "#" starts a comment line. Every file is written into the OUT_DIR that
// follows its list as 16-bit PCM WAV, its leading and trailing silence cut
// and its level evened out. One process speaks every line: the synthesiser
// starts once per build.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <espeak-ng/speak_lib.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/generators/WavWriter.h"

namespace
{
std::vector<short> g_samples;

int Collect(short* wav, int count, espeak_EVENT*)
{
    if (wav && count > 0)
        g_samples.insert(g_samples.end(), wav, wav + count);
    return 0;
}

// The samples between the first and the last one above the noise floor, with
// a few milliseconds kept on either side.
std::vector<short> Trimmed(const std::vector<short>& in, int rate)
{
    constexpr int kFloor = 300;
    const auto loud = [](short s) { return std::abs(static_cast<int>(s)) > kFloor; };
    const auto first = std::find_if(in.begin(), in.end(), loud);
    const auto last = std::find_if(in.rbegin(), in.rend(), loud);
    if (first == in.end())
        return {};
    const long margin = rate / 50;
    const long from = std::max(0L, static_cast<long>(first - in.begin()) - margin);
    const long to = std::min(static_cast<long>(in.size()), static_cast<long>(in.rend() - last) + margin);
    return {in.begin() + from, in.begin() + to};
}

bool Speak(const std::string& text, const std::string& variant, int pitch, int speed, int rate,
           const std::string& path)
{
    const std::string voice = std::string("ja+") + variant;
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK)
    {
        std::fprintf(stderr, "tvvoices: no voice %s\n", voice.c_str());
        return false;
    }
    espeak_SetParameter(espeakPITCH, pitch, 0);
    espeak_SetParameter(espeakRATE, speed, 0);
    espeak_SetParameter(espeakRANGE, 60, 0);
    g_samples.clear();
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr) != EE_OK ||
        espeak_Synchronize() != EE_OK)
    {
        std::fprintf(stderr, "tvvoices: cannot speak %s\n", text.c_str());
        return false;
    }
    const std::vector<short> spoken = Trimmed(g_samples, rate);
    if (spoken.empty())
    {
        std::fprintf(stderr, "tvvoices: %s came out silent\n", path.c_str());
        return false;
    }
    CSoundCanvas canvas(static_cast<double>(spoken.size()) / CSoundCanvas::kRate);
    // The synthesiser speaks at its own rate; the canvas takes the samples
    // as they are and the file states that rate.
    for (std::size_t i = 0; i < spoken.size() && i < canvas.Size(); ++i)
        canvas.At(i) = spoken[i] / 32768.0;
    canvas.Normalize(0.8);
    return canvas.WriteWav(path, rate);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
    {
        std::fprintf(stderr, "usage: tvvoices LIST OUT_DIR [LIST OUT_DIR ...]\n");
        return 2;
    }
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 500, nullptr, 0);
    if (rate <= 0)
    {
        std::fprintf(stderr, "tvvoices: the speech synthesiser does not start\n");
        return 1;
    }
    espeak_SetSynthCallback(Collect);
    for (int a = 1; a + 1 < argc; a += 2)
    {
        std::ifstream in(argv[a]);
        if (!in)
        {
            std::fprintf(stderr, "tvvoices: cannot read %s\n", argv[a]);
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(argv[a + 1], ec);
        std::string line;
        int number = 0;
        while (std::getline(in, line))
        {
            ++number;
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> fields;
            std::stringstream s(line);
            std::string field;
            while (std::getline(s, field, '\t'))
                fields.push_back(field);
            int pitch = 0, speed = 0;
            if (fields.size() != 5 || std::sscanf(fields[2].c_str(), "%d", &pitch) != 1 ||
                std::sscanf(fields[3].c_str(), "%d", &speed) != 1 || fields[0].find('/') != std::string::npos)
            {
                std::fprintf(stderr, "tvvoices: %s:%d: not a voice line\n", argv[a], number);
                return 1;
            }
            if (!Speak(fields[4], fields[1], pitch, speed, rate, std::string(argv[a + 1]) + "/" + fields[0]))
                return 1;
        }
    }
    espeak_Terminate();
    return 0;
}
