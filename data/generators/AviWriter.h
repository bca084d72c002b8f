#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// A film to be written as an AVI file: Motion-JPEG frames (each a complete
// JPEG image of the film's size) and a mono 16-bit PCM sound track.
struct AviFilm
{
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    std::vector<std::vector<uint8_t>> frames;
    int sampleRate = 0;
    std::vector<int16_t> samples;
};

// The bytes of the AVI file (RIFF "AVI " with a header list, a movie list that
// interleaves each frame with its share of the sound, and an index).
std::vector<uint8_t> BuildAvi(const AviFilm& film);

// Writes the film through a temporary file; false when it cannot be written.
bool WriteAvi(const std::filesystem::path& path, const AviFilm& film);
