#pragma once

#include "net/GamePayloads.h"

#include <filesystem>

// Adds the four results of a network match to the vs-human record file: a
// missing file starts a new set; a file that cannot be read otherwise, or a
// set that cannot be written, answers false and leaves the file as it was.
bool AddVsHumanRecord(const NetPersonalResult& result, const std::filesystem::path& recordPath);
