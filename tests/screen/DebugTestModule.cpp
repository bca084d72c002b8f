// A debug module for the tests: its identity comes from the build, and its
// edits are fixed moves that a test can check. TVDBG_TEST_BAD in the
// environment makes every edit hand back a tile that is no tile of the game
// (kind 40) and the dealer edit a position outside 0-3.

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
bool Bad() { return std::getenv("TVDBG_TEST_BAD") != nullptr; }
} // namespace

extern "C"
{
    __attribute__((visibility("default"))) int TVDBG_String(int id, char* buffer, int size)
    {
        if (id != 1 || buffer == nullptr || size <= 0)
            return -1;
        const int length = static_cast<int>(std::strlen(TVDBG_TEST_IDENTITY));
        if (length >= size)
            return -1;
        std::memcpy(buffer, TVDBG_TEST_IDENTITY, static_cast<std::size_t>(length) + 1);
        return length;
    }

    // Swaps the first dora indicator with the first live draw.
    __attribute__((visibility("default"))) int TVDBG_DoraEdit(void*, int32_t* data)
    {
        if (data[0] != 83)
            return 0;
        if (Bad())
        {
            data[1] = 40;
            return 1;
        }
        const int32_t t = data[1];
        data[1] = data[11];
        data[11] = t;
        return 1;
    }

    // The dealer's call swaps the dealer's first two tiles.
    __attribute__((visibility("default"))) int TVDBG_HaipaiEdit(void*, int32_t* data, const char*)
    {
        const int32_t count = data[0];
        if (data[count + 1] != 1)
            return 0;
        const int32_t t = data[1];
        data[1] = data[2];
        data[2] = t;
        return 1;
    }

    __attribute__((visibility("default"))) int TVDBG_OyaEdit(void*, const char*, const char*, const char*,
                                                             const char*)
    {
        return Bad() ? 7 : 2;
    }

    // Reverses the coming draws and switches itself off.
    __attribute__((visibility("default"))) int TVDBG_TsumoEdit(void*, int32_t* data, const char*)
    {
        const int32_t count = data[0];
        for (int32_t i = 0; i < count / 2; ++i)
        {
            const int32_t t = data[1 + i];
            data[1 + i] = data[count - i];
            data[count - i] = t;
        }
        return 2;
    }
}

// Menu 224: one popup with two switches and a separator.
extern "C" __attribute__((visibility("default"))) int TVDBG_Menu(int id, char* buffer, int size)
{
    static const char kMenu[] = R"({"id": 224, "items": [{"text": "Debug", "items": [)"
                                R"({"id": 39873, "text": "Open hands"}, {"separator": true},)"
                                R"({"id": 39872, "text": "Save as..."}]}]})";
    if (id != 224 || buffer == nullptr || size < static_cast<int>(sizeof kMenu))
        return -1;
    std::memcpy(buffer, kMenu, sizeof kMenu);
    return static_cast<int>(sizeof kMenu) - 1;
}
