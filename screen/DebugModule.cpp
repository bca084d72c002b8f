/*
 * Loads a debug module from a shared library and lets it rearrange the wall, choose the dealer or
 * act on the table. Load binds the module's functions after checking its identity string; each
 * call then needs a loaded module, its switch turned on and its function found. The wall edits
 * share one path: tiles become integers in a chosen position order, the module changes the array
 * in place, and WriteBack puts it into the wall only if it holds the same tiles as before.
 */
#include "screen/DebugModule.h"

#include "platform/Cp932.h"
#include "rules/Yama.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <vector>

namespace
{
// The module's strings: string id, buffer, buffer size -> the text's length,
// -1 when it has no such string.
using StringFn = int (*)(int, char*, int);
constexpr int kIdentityString = 1;
constexpr int kMaxIdentityBytes = 127;
// The module's menus: menu id, buffer, buffer size -> the text's length, -1
// when it has no such menu or the buffer is too small.
using MenuFn = int (*)(int, char*, int);
constexpr int kMaxMenuBytes = 65536;

constexpr int kWallSize = 136;
// The deal uses positions 0-52 (4 x 13 tiles plus the dealer's extra one), and 122-135 hold the
// indicators and replacement tiles, which leaves 53-121 for draws.
constexpr int kFirstDraw = 53;
constexpr int kLastDraw = 121;
constexpr int kNoChange = -1;
// The debug module's result of a draw edit that also switches itself off.
constexpr int kTsumoEditOnce = 2;

// Kinds with a red copy: the red 3s and 5s and the red white dragon.
bool HasRedCopy(int kind)
{
    // Kinds run in nines from 0, so 13 = 9 + 4 is the 5 of the second suit.
    static constexpr int kRed[] = {2, 4, 11, 13, 20, 22, 31};
    return std::find(std::begin(kRed), std::end(kRed), kind) != std::end(kRed);
}

// Gives null when the module has no such symbol. The cast is unchecked, so Fn must match the
// module's real signature.
template <typename Fn> Fn Bind(void* handle, const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(handle, name));
}

// The dora edit's wall positions: the five indicators, the five hidden
// indicators, the live draws 53-121 and the four replacement tiles.
std::vector<int> DoraPositions()
{
    // The module sees only this order, not the positions: 5 + 5 + 69 + 4 = 83 tiles, starting with
    // 122, 124 up to 130, then 123 up to 131.
    std::vector<int> positions;
    for (int i = 0; i < 5; ++i)
        positions.push_back(122 + 2 * i);
    for (int i = 0; i < 5; ++i)
        positions.push_back(123 + 2 * i);
    for (int p = kFirstDraw; p <= kLastDraw; ++p)
        positions.push_back(p);
    for (int p = 132; p < kWallSize; ++p)
        positions.push_back(p);
    return positions;
}

// The whole wall in dealing order: the dealer's 14 tiles, 13 for each
// following seat, then positions 53-135.
std::vector<int> DealPositions()
{
    std::vector<int> positions;
    for (int k = 0; k < 4; ++k)
    {
        // Three rounds of four tiles, 16 positions apart: seat k = 1 gets 4-7, 20-23 and 36-39,
        // then 49 as its single tile.
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 4; ++i)
                positions.push_back(16 * row + 4 * k + i);
        positions.push_back(48 + k);
        if (k == 0)
            positions.push_back(52);
    }
    for (int p = kFirstDraw; p < kWallSize; ++p)
        positions.push_back(p);
    return positions;
}
} // namespace

CDebugModule::~CDebugModule() { Free(); }

// Any earlier module is unloaded and the switches are cleared first, so a failed load leaves no
// module and no switch on.
bool CDebugModule::Load(const std::string& folder)
{
    Free();
    m_State = EngineDebugState{};
    const std::filesystem::path dir(folder);
    // Only an absolute folder: never a search path.
    if (!dir.is_absolute())
        return false;
    const std::filesystem::path path = dir / kFileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    // RTLD_NOW makes a library with unresolved functions fail here instead of in the middle of a
    // later edit.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
    const auto text = Bind<StringFn>(handle, "TVDBG_String");
    char buffer[kMaxIdentityBytes + 1] = {};
    const int length = text ? text(kIdentityString, buffer, static_cast<int>(sizeof buffer)) : -1;
    // The length is checked before the view is built, so a wrong length from the module can't lead
    // to reading past the buffer. A missing string function counts as -1 and is refused too.
    if (length < 0 || length > kMaxIdentityBytes ||
        std::string_view(buffer, static_cast<std::size_t>(length)) != kIdentity)
    {
        ::dlclose(handle);
        return false;
    }
    // From here on Free closes the handle. Exports that are missing stay null and only disable
    // their own edit.
    m_pHandle = handle;
    m_pDoraEdit = Bind<DoraEditFn>(handle, "TVDBG_DoraEdit");
    m_pHaipaiEdit = Bind<HaipaiEditFn>(handle, "TVDBG_HaipaiEdit");
    m_pOyaEdit = Bind<OyaEditFn>(handle, "TVDBG_OyaEdit");
    m_pTsumoEdit = Bind<TsumoEditFn>(handle, "TVDBG_TsumoEdit");
    m_pTsumikomi = Bind<TsumikomiFn>(handle, "TVDBG_Tsumikomi");
    m_pDispYaku = Bind<DispYakuFn>(handle, "TVDBG_DispYaku");
    if (const auto menu = Bind<MenuFn>(handle, "TVDBG_Menu"))
    {
        // The menu is optional: without a usable text m_strMenu stays empty and the load still
        // succeeds.
        std::vector<char> menuText(kMaxMenuBytes + 1, '\0');
        const int size = menu(kMenuId, menuText.data(), static_cast<int>(menuText.size()));
        if (size > 0 && size <= kMaxMenuBytes)
            m_strMenu.assign(menuText.data(), static_cast<std::size_t>(size));
    }
    return true;
}

void CDebugModule::Free()
{
    if (m_pHandle != nullptr)
        ::dlclose(m_pHandle);
    m_pHandle = nullptr;
    m_strMenu.clear();
    // These pointed into the library just closed, so they must not outlive it. The null handle and
    // pointers also make a second Free harmless.
    m_pDoraEdit = nullptr;
    m_pHaipaiEdit = nullptr;
    m_pOyaEdit = nullptr;
    m_pTsumoEdit = nullptr;
    m_pTsumikomi = nullptr;
    m_pDispYaku = nullptr;
}

EngineDebugState CDebugModule::GetState() const
{
    EngineDebugState state = m_State;
    // The loaded flag comes from the module itself, whatever SetSwitches stored in it.
    state.loaded = IsLoaded();
    return state;
}

void CDebugModule::SetSwitches(const EngineDebugState& state) { m_State = state; }

int32_t CDebugModule::ToValue(uint8_t code)
{
    const CPai tile = CPai::FromCode(code);
    return tile.GetKind() + (tile.IsFlagged() ? kRedValue : 0);
}

bool CDebugModule::FromValue(int32_t value, uint8_t& code)
{
    const bool red = (value & kRedValue) != 0;
    const int kind = value & ~kRedValue;
    // Refuses values that name no tile, such as kind 34, or a red mark on a kind without a red
    // copy, such as 5.
    if (kind < 0 || kind > 33 || (red && !HasRedCopy(kind)))
        return false;
    code = CPai(kind, red).GetCode();
    return true;
}

// Works in two passes: everything is converted and compared before the first SetAt, so a refused
// edit leaves the wall untouched. The positions must be distinct and in the same order as the
// values.
bool CDebugModule::WriteBack(CYama& wall, const int* positions, const int32_t* values, int count)
{
    std::vector<uint8_t> before, after;
    std::vector<uint8_t> codes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        if (!FromValue(values[i], codes[static_cast<std::size_t>(i)]))
            return false;
        before.push_back(wall.GetAt(positions[i]).GetCode());
        after.push_back(codes[static_cast<std::size_t>(i)]);
    }
    // The edit may only move tiles about: the wall keeps the game's tile set.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    // Sorted codes compare as multisets: swapping a 4 and a 9 passes, turning the 9 into a second
    // 4 doesn't.
    if (before != after)
        return false;
    for (int i = 0; i < count; ++i)
    {
        // The state belongs to the position and stays there; only the tile changes.
        const CYamaPai old = wall.GetAt(positions[i]);
        wall.SetAt(positions[i],
                   CYamaPai(CPai::FromCode(codes[static_cast<std::size_t>(i)]), old.GetState()));
    }
    return true;
}

bool CDebugModule::DoraEdit(CYama& wall)
{
    if (!IsLoaded() || !m_State.doraEdit || m_pDoraEdit == nullptr)
        return false;
    const std::vector<int> positions = DoraPositions();
    const int count = static_cast<int>(positions.size());
    std::vector<int32_t> data(static_cast<std::size_t>(count) + 1);
    // The array starts with the tile count, and the tiles follow from index 1.
    data[0] = count;
    for (int i = 0; i < count; ++i)
        data[static_cast<std::size_t>(i) + 1] =
            ToValue(wall.GetAt(positions[static_cast<std::size_t>(i)]).GetCode());
    if (m_pDoraEdit(m_pHandle, data.data()) == 0)
        return false;
    return WriteBack(wall, positions.data(), data.data() + 1, count);
}

bool CDebugModule::HaipaiEdit(CYama& wall, int dealer, const std::array<std::string, 4>& names)
{
    if (!IsLoaded() || !m_State.dealEdit || m_pHaipaiEdit == nullptr)
        return false;
    const std::vector<int> positions = DealPositions();
    std::vector<int32_t> values(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        values[i] = ToValue(wall.GetAt(positions[i]).GetCode());
    std::size_t offset = 0;
    for (int k = 0; k < 4; ++k)
    {
        // Each seat is shown its own tiles and everything after them: 136, 122, 109, then 96
        // tiles.
        const std::size_t remaining = values.size() - offset;
        std::vector<int32_t> data(remaining + 2);
        data[0] = static_cast<int32_t>(remaining);
        std::copy(values.begin() + static_cast<std::ptrdiff_t>(offset), values.end(), data.begin() + 1);
        // The last element tells the module whether this is the dealer's hand, the one with 14
        // tiles.
        data[remaining + 1] = k == 0 ? 1 : 0;
        const std::string name = platform::ToCp932(names[static_cast<std::size_t>((dealer + k) & 3)]);
        // An accepted edit goes back into values, so later seats see it; any other result drops
        // this seat's changes only.
        if (m_pHaipaiEdit(m_pHandle, data.data(), name.c_str()) == 1)
            std::copy(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(remaining),
                      values.begin() + static_cast<std::ptrdiff_t>(offset));
        offset += k == 0 ? 14 : 13;
    }
    // The tile check comes once, after the four seats, so one bad value discards the edits of them
    // all.
    return WriteBack(wall, positions.data(), values.data(), static_cast<int>(positions.size()));
}

bool CDebugModule::OyaEdit(const std::array<std::string, 4>& names, int& pos)
{
    if (!IsLoaded() || !m_State.dealerEdit || m_pOyaEdit == nullptr)
        return false;
    // Holds the converted names so that the c_str pointers stay valid during the call.
    std::array<std::string, 4> cp932;
    for (std::size_t i = 0; i < 4; ++i)
        cp932[i] = platform::ToCp932(names[i]);
    const int chosen =
        m_pOyaEdit(m_pHandle, cp932[0].c_str(), cp932[1].c_str(), cp932[2].c_str(), cp932[3].c_str());
    // A dealer outside 0-3 changes nothing.
    if (chosen == kNoChange || chosen < 0 || chosen > 3)
        return false;
    pos = chosen;
    return true;
}

bool CDebugModule::TsumoEdit(CYama& wall, const std::string& name)
{
    if (!IsLoaded() || !m_State.drawEdit || m_pTsumoEdit == nullptr)
        return false;
    const int first = wall.GetLiveIndex();
    // Stops at the last draw position: with first = 100 and 30 tiles remaining, min(30, 22) gives
    // 22. Past position 121 the count becomes 0, and the module is still called.
    const int count = std::clamp(std::min(wall.GetRemaining(), kLastDraw + 1 - first), 0, kWallSize);
    std::vector<int> positions(static_cast<std::size_t>(count));
    std::vector<int32_t> data(static_cast<std::size_t>(count) + 1);
    data[0] = count;
    for (int i = 0; i < count; ++i)
    {
        positions[static_cast<std::size_t>(i)] = first + i;
        data[static_cast<std::size_t>(i) + 1] = ToValue(wall.GetAt(first + i).GetCode());
    }
    const std::string cp932 = platform::ToCp932(name);
    const int result = m_pTsumoEdit(m_pHandle, data.data(), cp932.c_str());
    if (result == 0)
        return false;
    // Switched off before the write-back, so the single use is spent even if the edit is then
    // refused.
    if (result == kTsumoEditOnce)
        m_State.drawEdit = 0;
    return WriteBack(wall, positions.data(), data.data() + 1, count);
}

// Hands the table pointer straight to the module, without the conversion and tile check that the
// wall edits go through.
void CDebugModule::Tsumikomi(void* table)
{
    if (IsLoaded() && m_State.stacking && m_pTsumikomi != nullptr)
        m_pTsumikomi(table);
}
