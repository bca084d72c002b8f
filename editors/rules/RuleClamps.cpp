#include "editors/rules/RuleClamps.h"

#include <algorithm>

namespace ruleedit
{
namespace
{
// Down to a multiple of step (the boxes take digits only, so the value is not
// negative; a negative one is floored all the same).
int RoundDown(int value, int step)
{
    const int rest = value % step;
    return rest < 0 ? value - rest - step : value - rest;
}
} // namespace

int ClampYakitoriTen(int points) { return std::min(RoundDown(points, 1000), 50000); }

int ClampYakibutaTen(int points) { return std::clamp(points, 1, 99); }

int ClampTopTen(int points) { return std::clamp(RoundDown(points, 100), 30000, 40000); }

int ClampTsumiTen(int points) { return std::min(RoundDown(points, 100), 9900); }

int ClampYakumanShugiTen(int points) { return std::min(RoundDown(points, 1000), 300000); }
} // namespace ruleedit
