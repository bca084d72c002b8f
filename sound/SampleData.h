#pragma once

#include "sound/OpenAlOutput.h"
#include "sound/WaveFile.h"

#include <memory>

namespace sound
{
// Samples uploaded to the output (see SoundBuffer.h). Keeps the output open
// for as long as any source may play them.
class CSampleData
{
public:
    CSampleData(std::shared_ptr<COpenAlOutput> output, std::shared_ptr<const CWaveFile> wave, unsigned int buffer)
        : m_output(std::move(output)), m_wave(std::move(wave)), m_buffer(buffer)
    {
    }
    ~CSampleData();
    CSampleData(const CSampleData&) = delete;
    CSampleData& operator=(const CSampleData&) = delete;

    const std::shared_ptr<COpenAlOutput>& Output() const { return m_output; }
    const CWaveFile& Wave() const { return *m_wave; }
    unsigned int Buffer() const { return m_buffer; }

private:
    std::shared_ptr<COpenAlOutput> m_output;
    std::shared_ptr<const CWaveFile> m_wave;
    unsigned int m_buffer;
};
} // namespace sound
