#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// Shared steps of the small fixed-size record files (rule and settings files).
namespace recordfile
{
// Reads at most maxBytes from the start of a regular file; what follows is
// left unread.
bool ReadHead(const std::filesystem::path& path, std::size_t maxBytes, std::vector<uint8_t>& bytes,
              std::string* error);

// Replaces a file through a temporary file in its folder. An existing file the
// user may not write is left alone and the write fails, as it would where
// files are replaced in place.
bool Replace(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error);

// Compares a 16-byte magic field, as a NUL-terminated text, with a magic text.
bool MagicIs(std::span<const uint8_t> field, const char* magic);

void SetError(std::string* error, const std::string& what);
} // namespace recordfile
