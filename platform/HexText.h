#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform
{
// Bytes as lower-case hex digits, two per byte.
std::string ToHexText(std::span<const uint8_t> bytes);
// The bytes of exactly 2 * out.size() lower-case hex digits; false (out
// partly written) for any other text.
bool FromHexText(const std::string& text, std::span<uint8_t> out);
} // namespace platform
