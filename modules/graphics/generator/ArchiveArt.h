#pragma once

#include "modules/graphics/generator/ArtContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gfxgen
{
// The archives of the module: the riichi cut-ins ("REACH") and the parlour
// hosts' speaking faces ("EXPERT_MASTER", "TUTORIAL_MASTER"), as BAF bytes.
std::vector<uint8_t> MakeArchive(const CArtContext& art, const std::string& name);
} // namespace gfxgen
