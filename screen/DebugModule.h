#pragma once

#include "engine/EngineHost.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CYama;

// The optional debug module: a shared library beside the program that can
// edit the dora indicators, the deal, the first dealer and the draw order.
// It is loaded only from the program's folder and only when its string 1 is
// the identity text below. Whatever it hands back is checked: every tile a
// kind 0-33, red only where a red copy exists, and the wall still the
// game's tile set; an edit that fails the check is refused.
class CDebugModule
{
public:
    static constexpr const char* kFileName = "libtvdebug.so";
    static constexpr std::string_view kIdentity = "Tilvar debug module 6.0";
    // A tile value passed to the module: the kind, plus this for the red copy.
    static constexpr int32_t kRedValue = 0x8000;

    CDebugModule() = default;
    ~CDebugModule();
    CDebugModule(const CDebugModule&) = delete;
    CDebugModule& operator=(const CDebugModule&) = delete;

    // Loads the module from an absolute folder; false (and nothing loaded)
    // when it is missing, does not load or carries another identity.
    bool Load(const std::string& folder);
    void Free();
    bool IsLoaded() const { return m_pHandle != nullptr; }

    // The module's menu (menu 224): the text of the menu it describes in the
    // program's menu form, empty when the module is not loaded or has none.
    static constexpr int kMenuId = 224;
    const std::string& GetMenuText() const { return m_strMenu; }

    // The switches; `loaded` reflects the module.
    EngineDebugState GetState() const;
    void SetSwitches(const EngineDebugState& state);

    // Each edit runs only while the module is loaded, its switch is on and
    // its entry point exists; true when the wall (or dealer) was changed.
    bool DoraEdit(CYama& wall);
    // names by table seat; dealer the dealer's seat.
    bool HaipaiEdit(CYama& wall, int dealer, const std::array<std::string, 4>& names);
    // names by display position; pos becomes the chosen display position.
    bool OyaEdit(const std::array<std::string, 4>& names, int& pos);
    bool TsumoEdit(CYama& wall, const std::string& name);
    void Tsumikomi(void* table);

    // A tile value of the module for a tile code and back; false for a value
    // that is no tile of the game.
    static int32_t ToValue(uint8_t code);
    static bool FromValue(int32_t value, uint8_t& code);

private:
    using DoraEditFn = int (*)(void*, int32_t*);
    using HaipaiEditFn = int (*)(void*, int32_t*, const char*);
    using OyaEditFn = int (*)(void*, const char*, const char*, const char*, const char*);
    using TsumoEditFn = int (*)(void*, int32_t*, const char*);
    using TsumikomiFn = int (*)(void*);
    using DispYakuFn = int (*)(void*);

    // Writes the values at the wall positions when every value is a tile and
    // the wall keeps its tiles; false (wall unchanged) otherwise.
    static bool WriteBack(CYama& wall, const int* positions, const int32_t* values, int count);

    void* m_pHandle = nullptr;
    std::string m_strMenu;
    EngineDebugState m_State;
    DoraEditFn m_pDoraEdit = nullptr;
    HaipaiEditFn m_pHaipaiEdit = nullptr;
    OyaEditFn m_pOyaEdit = nullptr;
    TsumoEditFn m_pTsumoEdit = nullptr;
    TsumikomiFn m_pTsumikomi = nullptr;
    DispYakuFn m_pDispYaku = nullptr;
};
