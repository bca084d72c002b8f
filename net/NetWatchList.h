#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the spectator selection needs of the session: the groups whose game
// may be watched and the players seated in one of them. Names are CP932, as
// the library keeps them.
class INetWatchList
{
public:
    struct Entry
    {
        uint32_t id = 0;
        std::string name;
    };

    virtual ~INetWatchList() = default;
    virtual std::vector<Entry> WatchableGroups() = 0;
    virtual std::vector<Entry> SeatedPlayers(uint32_t group) = 0;
};
