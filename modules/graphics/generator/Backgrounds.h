#pragma once

#include <string>

namespace gfxgen
{
// Writes the table backgrounds into folder as JPEG: our felt at the three
// table sizes (Wall_00l.jpg 944 x 704, Wall_00m.jpg 760 x 540, Wall_00s.jpg
// 640 x 480) and each kmahjongglib background at the large size.
bool WriteBackgrounds(const std::string& folder);
} // namespace gfxgen
