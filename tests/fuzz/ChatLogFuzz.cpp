#include "net/NetChatLog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The text of a chat log file as a reopened log takes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CNetChatLog log;
    log.TakeText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t total = 0;
    for (const auto& line : log.Lines())
        total += line.size() + 1;
    if (total != log.Total() || (log.Total() >= CNetChatLog::kLimit && !log.Lines().empty()))
        __builtin_trap(); // the count must match and stay below the limit
    return 0;
}
