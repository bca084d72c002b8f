#include "sound/WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A WAV file of a voice or an effect (voices come from users and peers): the
// samples found must lie inside the image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    auto wave = sound::MakeWaveFile(std::vector<uint8_t>(data, data + size));
    if (!wave)
        return 0;
    const auto samples = wave->Samples();
    if (samples.data() < wave->Image().data() ||
        samples.data() + samples.size() > wave->Image().data() + wave->Image().size())
        __builtin_trap();
    return 0;
}
