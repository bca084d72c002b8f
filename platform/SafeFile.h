#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform
{
// Replaces a file without ever leaving it half-written: the bytes go to a
// temporary file in the same folder, are flushed to disk, and the temporary
// file is renamed over the target. On any failure the old file stays as it
// was, the temporary file is removed and the reason is stored in *error.
bool ReplaceFileContents(const std::filesystem::path& target, std::span<const uint8_t> data,
                         std::string* error = nullptr);

// Reads a whole file; one larger than maxBytes is refused (reading stops as
// soon as it passes the limit) and data is left as it was.
bool ReadFileContents(const std::filesystem::path& source, std::size_t maxBytes, std::vector<uint8_t>& data,
                      std::string* error = nullptr);
} // namespace platform
