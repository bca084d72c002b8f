#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

// Adds the four results of a network match (each player's name and result
// value) to the vs-human record file: a missing file starts a new set; a
// file that cannot be read otherwise, or a set that cannot be written,
// answers false and leaves the file as it was.
bool AddVsHumanResults(const std::array<std::string, 4>& names, const std::array<int32_t, 4>& values,
                       const std::filesystem::path& recordPath);
