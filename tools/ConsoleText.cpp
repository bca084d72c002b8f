#include "tools/ConsoleText.h"

#include "platform/Cp932.h"

namespace console
{
std::string FitToColumns(const std::string& utf8, std::size_t columns)
{
    std::string cut = platform::Cp932Truncate(utf8, columns);
    // A full-width character that did not fit leaves one column short.
    const std::size_t used = platform::Cp932Length(cut);
    if (used < columns)
        cut.append(columns - used, ' ');
    return cut;
}
} // namespace console
