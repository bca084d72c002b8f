#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CTvCom;

// What the network lobby shows beside its picture: the people of the
// session (in the lobby, at a table or watching one) and its computer
// players; on the host also its key's fingerprint, which its players
// compare at their first visit, and the joins it refused lately with why.
struct CLobbyBoard
{
    struct Person
    {
        std::string name; // UTF-8, one line
        bool self = false;
        bool playing = false;
        bool watching = false;
        bool operator==(const Person&) const = default;
    };
    struct Refusal
    {
        std::string name;
        uint32_t verdict = 0;
        std::time_t when = 0;
        bool operator==(const Refusal&) const = default;
    };
    std::vector<Person> people;
    int computers = 0;
    std::string hostKey; // readable form; empty on a guest
    std::vector<Refusal> refusals;
    bool operator==(const CLobbyBoard&) const = default;
};

// The board as the session's library and records know it now.
CLobbyBoard ReadLobbyBoard(CTvCom& com);
// Its text, one line per entry (UTF-8); people beyond a screenful are counted.
std::string LobbyBoardText(const CLobbyBoard& board);
