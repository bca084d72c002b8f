/*
 * Loads the program's settings from a settings store into records kept in memory, and writes them
 * back. Load fills in a default for what is missing and brings some values into range; Save writes
 * the same value names, so a setting added to one needs its line in the other. The getters and
 * setters for window and panel positions work on the records alone, and a changed position reaches
 * the store with the next Save. The last user's password goes its own way: it is read and written
 * directly, sealed by a data protector, and is no part of Load or Save.
 */
#include "records/AppSettings.h"

#include "platform/Cp932.h"
#include "platform/DataProtector.h"
#include "platform/SettingsStore.h"
#include "records/Profile.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace
{
// Indexed by size: 0 is L, 1 is M, 2 is S. DefaultSize, the picture names and the frame key names
// use the same order, so they have to change together.
constexpr char kSizeLetters[CAppSettings::kSizeCount] = {'L', 'M', 'S'};

// The sealed form of LastUserPass: this prefix, then the sealed bytes in hex.
// Decimal texts never start with a letter, so the two forms cannot be mixed up.
const char kSealedPrefix[] = "TVP1:";
// Sealing and unsealing must pass the same purpose text; changing it would cut the program off
// from passwords already stored.
const char kPassPurpose[] = "Software\\Corvandel\\TILVAR\\6.0\\Net\\LastUserPass";
// The older form takes at most this many characters.
constexpr std::size_t kMaxDecimalPass = 19;
// A password longer than this is not one a user typed.
constexpr std::size_t kMaxPassLength = 1024;

bool ValidSize(int size) { return size >= 0 && size < CAppSettings::kSizeCount; }

bool ValidSlot(int slot) { return slot >= 0 && slot < CAppSettings::kLayoutSlots; }

// Replaces a value outside low to high with the fallback, not with the nearer limit: a StretchL of
// 150 becomes 100, not 120.
int32_t InRangeOr(int32_t value, int32_t low, int32_t high, int32_t fallback)
{
    return value < low || value > high ? fallback : value;
}

// Two lower-case digits for each byte, high half first: 0x4A becomes "4a".
std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes)
    {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// The reverse of ToHex, which also takes upper-case digits. An odd length or any other character
// refuses the whole text, so no partly decoded bytes get out; an empty text gives no bytes.
std::optional<std::vector<uint8_t>> FromHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        int value = 0;
        for (std::size_t j = i; j < i + 2; ++j)
        {
            const char c = text[j];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            // "4a" goes from 4 to 4 * 16 + 10 = 74; two digits never exceed 255, so the cast to a
            // byte loses nothing.
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

// A window position list of two values; invalid (-1, -1) when missing or short.
LayoutPos ReadPos(const platform::CSettingsStore& store, const std::string& name)
{
    int32_t values[2];
    if (!GetProfileIntList(store, regkey::kLayout, name, values, 2))
        return LayoutPos{};
    return LayoutPos{1, values[0], values[1]};
}

bool WritePos(platform::CSettingsStore& store, const std::string& name, const LayoutPos& pos)
{
    // An invalid position is deleted instead of written, so that the next ReadPos finds nothing
    // and gives an invalid one again. Writing its numbers would turn it into a valid position.
    if (!pos.Valid)
        return DeleteProfileValue(store, regkey::kLayout, name);
    const int32_t values[2] = {pos.X, pos.Y};
    return WriteProfileIntList(store, regkey::kLayout, name, values, 2);
}
} // namespace

bool IsRiichiTileDesign(int32_t design) { return design != 1 && design != 2 && design != 3; }

// Drops designs 1, 2 and 3 and keeps the others in their order: {1, 4, 2, 0} becomes {4, 0}. When
// nothing is left the default list steps in, so a caller gets an empty list only if that default
// is empty.
std::vector<int32_t> RiichiTileDesigns(const std::vector<int32_t>& designs)
{
    std::vector<int32_t> kept;
    std::copy_if(designs.begin(), designs.end(), std::back_inserter(kept), IsRiichiTileDesign);
    return kept.empty() ? kDefaultTileDesigns : kept;
}

// A screen 1024 wide or more gives 0 (L), 800 to 1023 gives 1 (M), anything narrower 2 (S). The
// result is always a valid index for the tables ordered by size.
int32_t CAppSettings::DefaultSize(int screenWidth)
{
    return screenWidth >= 1024 ? 0 : screenWidth >= 800 ? 1 : 2;
}

std::string CAppSettings::DefaultBackground(int screenWidth)
{
    static const char* const kPictures[] = {"Wall_00l.jpg", "Wall_00m.jpg", "Wall_00s.jpg"};
    return kPictures[DefaultSize(screenWidth)];
}

// The order matters in places: the size is settled first, since the first start writes values that
// are read further down, and m_loaded is set last to let Save through.
void CAppSettings::Load(platform::CSettingsStore& store, const SettingsEnvironment& env)
{
    using namespace regkey;
    const std::string S = kSystem;
    auto Int = [&](const char* name, int32_t def) { return GetProfileInt(store, S, name, def); };

    m_options.FreeMenu = Int("FreeMenu", 0);

    const int32_t defSize = DefaultSize(env.ScreenWidth);
    const std::string defBackground = DefaultBackground(env.ScreenWidth);
    const bool wide = env.ScreenWidth >= 800;
    const int32_t defScore = wide ? 1 : 0;
    const int32_t defFace = wide ? 0 : 1;

    // -1 is no valid size, so a missing value takes the same path as a broken one.
    m_display.Size = Int("Size", -1);
    if (!ValidSize(m_display.Size))
    {
        // First start (or a broken value): the screen's defaults are written
        // at once, so that size, picture, score and face stay in step.
        m_display.Size = defSize;
        WriteProfileInt(store, S, "Size", defSize);
        WriteProfileString(store, S, "BGBmp", defBackground);
        WriteProfileInt(store, S, "Score", defScore);
        WriteProfileInt(store, S, "Face", defFace);
    }
    // Read after the block above, so a first start finds the picture just written there. With a
    // valid Size, a missing picture still gets the default for this screen width.
    m_display.BGBmp = GetProfileString(store, S, "BGBmp", defBackground);
    m_display.BGPos = Int("BGPos", 0);
    m_display.Face = Int("Face", defFace);
    m_display.HideMenu = Int("HideMenu", 0);
    m_display.StretchL = InRangeOr(Int("StretchL", 100), 20, 120, 100);
    m_display.StretchM = InRangeOr(Int("StretchM", 75), 20, 120, 75);
    m_display.StretchS = InRangeOr(Int("StretchS", 60), 20, 120, 60);
    m_display.PBMul = Int("PBMul", 1);
    int32_t designCount = Int("PBNum", 0);
    // With PBMul at 0 only the first design of the list is read, whatever PBNum says.
    if (designCount < 1 || m_display.PBMul == 0)
        designCount = 1;
    // The count is only trusted as far as the list text holds values: the
    // parser finds one blank per value before anything is kept.
    std::vector<int32_t> designs;
    const std::string designText = GetProfileString(store, S, "PBList", "");
    // Each value takes at least one character, so a count above the text's length cannot be right.
    // The test comes before resize: a PBNum of 2000000000 beside a short list allocates nothing.
    // An empty list text fails it too, since the count is at least 1.
    if (static_cast<std::size_t>(designCount) <= designText.size())
    {
        designs.resize(static_cast<std::size_t>(designCount));
        // The set drops duplicates, so a smaller set means that a design was given twice: 0, 4, 4
        // makes a set of two against three values. Such a list, or one that does not parse, is
        // dropped whole, and the default designs take its place below.
        if (!ParseIntList(designText, designs.data(), designCount) ||
            std::set<int32_t>(designs.begin(), designs.end()).size() != designs.size())
            designs.clear();
    }
    m_display.PBList = RiichiTileDesigns(designs);
    m_display.PBRnd = Int("PBRnd", 0);
    // These four are pulled to the nearer limit, unlike the stretch values: a WCR of 300 becomes
    // 255, not the default 83.
    m_display.WCR = std::clamp(Int("WCR", 83), 0, 255);
    m_display.WCG = std::clamp(Int("WCG", 65), 0, 255);
    m_display.WCB = std::clamp(Int("WCB", 58), 0, 255);
    m_display.WCT = std::clamp(Int("WCT", 50), 0, 100);

    m_sysGame.SelMentsu = Int("SelMentsu", 0);
    m_sysGame.ShowTenbou = Int("ShowTenbou", 0);
    m_sysGame.Automatic = Int("Automatic", 1);
    m_sysGame.ScoreStatShow = Int("ScoreStatShow", 0);
    m_sysGame.ShowGamePass = Int("ShowGamePass", 1);
    m_options.Assist = Int("Assist", 1);
    m_sysGame.OpenRepeat = Int("OpenRepeat", 0);
    // When the list cannot be read, fill sets every entry to 1, so nothing that a failed read may
    // have left in the array stays. ShowChar below works the same way.
    if (!GetProfileIntList(store, S, "EvtSetting", m_sysGame.EvtSetting.data(), SysGameRecord::kEvtCount))
        m_sysGame.EvtSetting.fill(1);
    m_sysGame.Score = Int("Score", defScore);
    m_sysGame.HideKawaNakare = Int("HideKawaNakare", 0);
    m_sysGame.ShowDiceGuide = Int("ShowDiceGuide", 0);
    m_sysGame.ShowKeyGuide = Int("ShowKeyGuide", 0);
    m_sysGame.OpenNotShowYama = Int("OpenNotShowYama", 0);
    if (!GetProfileIntList(store, S, "ShowChar", m_sysGame.ShowChar.data(), SysGameRecord::kCharCount))
        m_sysGame.ShowChar.fill(1);
    m_options.ShowKyokuStatus = Int("ShowKyokuStatus", 1);
    m_options.GameSpeed = Int("GameSpeed", 2);
    m_options.SEEffect = Int("SEEffect", 1);
    m_options.SEGuide = Int("SEGuide", 1);
    m_options.SEVoice = Int("SEVoice", 1);
    m_options.SE = Int("SE", env.HasWaveOut ? 1 : 0);
    // With all three kinds of sound off, the main switch goes off too, whatever was stored. Save
    // applies the same rule.
    if (!m_options.SEEffect && !m_options.SEGuide && !m_options.SEVoice)
        m_options.SE = 0;
    m_options.SECheckCD = Int("SECheckCD", 0);
    m_options.BGM = Int("BGM", env.HasMidiOut ? 1 : 0);
    m_options.BGMNo = Int("BGMNo", 1);
    m_options.User = GetProfileString(store, S, "User", "");
    m_options.Tutorial = Int("Tutorial", 1);
    m_options.Expert = Int("Expert", 1);

    // A lone backslash stands for "no rule chosen", whether it is the default given here or was
    // stored so; both become DEFAULT.
    m_ruleName = GetProfileString(store, kRule, "RuleCurrent", "\\");
    if (m_ruleName == "\\")
        m_ruleName = "DEFAULT";
    m_localRuleName = GetProfileString(store, kRule, "LocalRuleCurrent", "");
    // A freshly made RuleRecord supplies the default of each field. Field(i) and kFieldNames[i]
    // must stay in the same order, or values would be stored under another field's name.
    const RuleRecord defaults;
    for (int i = 0; i < RuleRecord::kFieldCount; ++i)
        m_rule.Field(i) = GetProfileInt(store, kRule, RuleRecord::kFieldNames[static_cast<std::size_t>(i)],
                                        defaults.Field(i));

    for (int size = 0; size < kSizeCount; ++size)
    {
        m_framePos[static_cast<std::size_t>(size)] = ReadPos(store, GetFrameLayoutKey(size));
        // Only slot 0 of the chat position is used, the value ending in "Cur".
        m_chatPos[static_cast<std::size_t>(size)] = ReadPos(store, GetChatLayoutKey(0, size));
    }
    for (int size = 0; size < kSizeCount; ++size)
    {
        for (int slot = 0; slot < kLayoutSlots; ++slot)
        {
            PanelLayout& layout = m_panels[static_cast<std::size_t>(size)][static_cast<std::size_t>(slot)];
            // Filled by the read below and used only when that succeeded. The values are X and Y
            // in turn: panel 0 takes values 0 and 1, panel 3 takes 6 and 7.
            int32_t values[kLayoutPanelCount * 2];
            // A missing or short layout keeps the positions it had.
            layout.Valid = GetProfileIntList(store, kLayout, GetPanelLayoutKey(slot, size), values,
                                             kLayoutPanelCount * 2)
                               ? 1
                               : 0;
            if (layout.Valid)
                for (std::size_t i = 0; i < layout.Pos.size(); ++i)
                    layout.Pos[i] = PanelPos{values[2 * i], values[2 * i + 1]};
        }
    }
    m_priority = GetProfileString(store, kLayout, "Priority", "");

    m_lastDisc = GetProfileString(store, S, "CDROM", "");
    m_loaded = true;
}

// Writes everything Load reads and goes on after a failed write, so one bad value does not hold
// back the rest; the result is false if any write failed. It does not call Flush itself, so true
// says nothing about the disk.
bool CAppSettings::Save(platform::CSettingsStore& store) const
{
    // Before Load the records hold no stored settings, and saving them would write over the user's
    // own.
    if (!m_loaded)
        return false;
    using namespace regkey;
    const std::string S = kSystem;
    bool ok = true;
    // The write stands to the left of && ok on purpose: the other way round, the first failure
    // would skip every later write. The same order is kept throughout Save.
    auto Int = [&](const char* name, int32_t value) { ok = WriteProfileInt(store, S, name, value) && ok; };
    auto Text = [&](const char* name, const std::string& value)
    { ok = WriteProfileString(store, S, name, value) && ok; };

    Int("FreeMenu", m_options.FreeMenu);
    Int("Size", m_display.Size);
    Text("BGBmp", m_display.BGBmp);
    Int("BGPos", m_display.BGPos);
    Int("Face", m_display.Face);
    Int("HideMenu", m_display.HideMenu);
    Int("StretchL", m_display.StretchL);
    Int("StretchM", m_display.StretchM);
    Int("StretchS", m_display.StretchS);
    Int("PBMul", m_display.PBMul);
    // Count and list come from the same vector, so PBNum matches the number of values in PBList
    // when Load compares them.
    Int("PBNum", static_cast<int32_t>(m_display.PBList.size()));
    Text("PBList", FormatIntList(m_display.PBList));
    Int("PBRnd", m_display.PBRnd);
    Int("WCR", m_display.WCR);
    Int("WCG", m_display.WCG);
    Int("WCB", m_display.WCB);
    Int("WCT", m_display.WCT);
    Int("SelMentsu", m_sysGame.SelMentsu);
    Int("ShowTenbou", m_sysGame.ShowTenbou);
    Int("Automatic", m_sysGame.Automatic);
    Int("ScoreStatShow", m_sysGame.ScoreStatShow);
    Int("ShowGamePass", m_sysGame.ShowGamePass);
    Int("Assist", m_options.Assist);
    Int("OpenRepeat", m_sysGame.OpenRepeat);
    Text("EvtSetting", FormatIntList(m_sysGame.EvtSetting.data(), SysGameRecord::kEvtCount));
    Int("Score", m_sysGame.Score);
    Int("HideKawaNakare", m_sysGame.HideKawaNakare);
    Int("ShowDiceGuide", m_sysGame.ShowDiceGuide);
    Int("ShowKeyGuide", m_sysGame.ShowKeyGuide);
    Int("OpenNotShowYama", m_sysGame.OpenNotShowYama);
    Text("ShowChar", FormatIntList(m_sysGame.ShowChar.data(), SysGameRecord::kCharCount));
    Int("ShowKyokuStatus", m_options.ShowKyokuStatus);
    Int("GameSpeed", m_options.GameSpeed);
    Int("SEEffect", m_options.SEEffect);
    Int("SEGuide", m_options.SEGuide);
    Int("SEVoice", m_options.SEVoice);
    Int("SE", !m_options.SEEffect && !m_options.SEGuide && !m_options.SEVoice ? 0 : m_options.SE);
    Int("SECheckCD", m_options.SECheckCD);
    Int("BGM", m_options.BGM);
    Int("BGMNo", m_options.BGMNo);
    Text("User", m_options.User);
    Int("Tutorial", m_options.Tutorial);
    Int("Expert", m_options.Expert);

    ok = WriteProfileString(store, kRule, "RuleCurrent", m_ruleName) && ok;
    ok = WriteProfileString(store, kRule, "LocalRuleCurrent", m_localRuleName) && ok;
    for (int i = 0; i < RuleRecord::kFieldCount; ++i)
        ok = WriteProfileInt(store, kRule, RuleRecord::kFieldNames[static_cast<std::size_t>(i)],
                             m_rule.Field(i)) &&
             ok;

    for (int size = 0; size < kSizeCount; ++size)
    {
        ok = WritePos(store, GetFrameLayoutKey(size), m_framePos[static_cast<std::size_t>(size)]) && ok;
        ok = WritePos(store, GetChatLayoutKey(0, size), m_chatPos[static_cast<std::size_t>(size)]) && ok;
    }
    for (int size = 0; size < kSizeCount; ++size)
    {
        for (int slot = 0; slot < kLayoutSlots; ++slot)
        {
            const PanelLayout& layout =
                m_panels[static_cast<std::size_t>(size)][static_cast<std::size_t>(slot)];
            const std::string name = GetPanelLayoutKey(slot, size);
            // A layout that is not valid is removed from the store, so the next Load finds it
            // missing and marks it invalid again.
            if (!layout.Valid)
            {
                ok = DeleteProfileValue(store, kLayout, name) && ok;
                continue;
            }
            int32_t values[kLayoutPanelCount * 2];
            for (std::size_t i = 0; i < layout.Pos.size(); ++i)
            {
                values[2 * i] = layout.Pos[i].X;
                values[2 * i + 1] = layout.Pos[i].Y;
            }
            ok = WriteProfileIntList(store, kLayout, name, values, kLayoutPanelCount * 2) && ok;
        }
    }
    ok = WriteProfileString(store, kLayout, "Priority", m_priority) && ok;

    Text("CDROM", m_lastDisc);
    return ok;
}

// A size out of range leaves x and y alone. With a valid size they are filled even when the result
// is false, so a caller must go by the result, not by the numbers. GetChatPos does the same.
bool CAppSettings::GetFramePos(int size, int32_t& x, int32_t& y) const
{
    if (!ValidSize(size))
        return false;
    const LayoutPos& pos = m_framePos[static_cast<std::size_t>(size)];
    x = pos.X;
    y = pos.Y;
    return pos.Valid != 0;
}

// Storing a position also makes it valid, so the next Save writes it instead of deleting it. A
// size out of range stores nothing.
void CAppSettings::SetFramePos(int size, int32_t x, int32_t y)
{
    if (ValidSize(size))
        m_framePos[static_cast<std::size_t>(size)] = LayoutPos{1, x, y};
    Changed();
}

bool CAppSettings::GetChatPos(int size, int32_t& x, int32_t& y) const
{
    if (!ValidSize(size))
        return false;
    const LayoutPos& pos = m_chatPos[static_cast<std::size_t>(size)];
    x = pos.X;
    y = pos.Y;
    return pos.Valid != 0;
}

void CAppSettings::SetChatPos(int size, int32_t x, int32_t y)
{
    if (ValidSize(size))
        m_chatPos[static_cast<std::size_t>(size)] = LayoutPos{1, x, y};
    Changed();
}

// positions is left as it was when the layout is not valid, unlike the coordinates in GetFramePos.
bool CAppSettings::GetPanelLayout(int size, int slot, PanelPositions& positions) const
{
    if (!IsPanelLayoutValid(size, slot))
        return false;
    positions = m_panels[static_cast<std::size_t>(size)][static_cast<std::size_t>(slot)].Pos;
    return true;
}

void CAppSettings::SetPanelLayout(int size, int slot, const PanelPositions& positions)
{
    if (ValidSize(size) && ValidSlot(slot))
        m_panels[static_cast<std::size_t>(size)][static_cast<std::size_t>(slot)] = PanelLayout{1, positions};
    Changed();
}

// Checks the range before the arrays are indexed, so any size and slot may be asked for;
// GetPanelLayout relies on this for its own access.
bool CAppSettings::IsPanelLayoutValid(int size, int slot) const
{
    return ValidSize(size) && ValidSlot(slot) &&
           m_panels[static_cast<std::size_t>(size)][static_cast<std::size_t>(slot)].Valid != 0;
}

// The result is always true; a priority missing from the store comes out as an empty text.
bool CAppSettings::GetLayoutPriority(std::string& priority) const
{
    priority = m_priority;
    return true;
}

// Slot 0 of size 0 gives "PatLCur", slot 1 of size 1 would give "PatM1". The arguments run slot,
// size, while GetPanelLayout takes size, slot; both are int, so the compiler does not notice a
// swap. An invalid pair gives an empty name, which to a store means the key's default value.
std::string CAppSettings::GetPanelLayoutKey(int slot, int size)
{
    if (!ValidSize(size) || !ValidSlot(slot))
        return {};
    return std::string("Pat") + kSizeLetters[size] + (slot == 0 ? std::string("Cur") : std::to_string(slot));
}

std::string CAppSettings::GetChatLayoutKey(int slot, int size)
{
    if (!ValidSize(size) || !ValidSlot(slot))
        return {};
    return std::string("Chat") + kSizeLetters[size] + (slot == 0 ? std::string("Cur") : std::to_string(slot));
}

std::string CAppSettings::GetFrameLayoutKey(int size)
{
    static const char* const kNames[] = {"mfl", "mfm", "mfs"};
    return ValidSize(size) ? kNames[size] : std::string();
}

// Reads the older stored form, three decimal digits to a character: "065066" gives the bytes 65
// and 66, "AB". Anything but digits, or an empty text, is nullopt.
std::optional<std::string> CAppSettings::DecodeDecimalPass(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Three digits per character code; a code that ends the text early (0)
    // ends the password, as the old reader's text did.
    std::string bytes;
    // The digit check above and groups of at most three digits mean that stoi cannot throw. A last
    // group of one or two digits is read as it stands.
    for (std::size_t i = 0; i < text.size() && bytes.size() < kMaxDecimalPass; i += 3)
    {
        const int code = std::stoi(text.substr(i, 3));
        if (code == 0)
            break;
        // Codes run up to 999 but only the low eight bits count: 321 gives 65. The zero test looks
        // at the whole code, so 256 gives a zero byte and does not end the password.
        bytes += static_cast<char>(code & 0xFF);
    }
    return platform::ToUtf8(bytes);
}

// The prefix decides which form is read. A missing value, broken hex, a failed unseal and a text
// in neither form all give defaultText, so the caller cannot tell them apart.
std::string CAppSettings::LoadLastUserPass(const platform::CSettingsStore& store,
                                           const platform::CDataProtector& protector,
                                           const std::string& defaultText)
{
    const std::optional<std::string> text =
        store.ReadString(regkey::SectionKey(regkey::kNet), "LastUserPass");
    if (!text)
        return defaultText;
    if (text->starts_with(kSealedPrefix))
    {
        // sizeof counts the closing zero of the array, hence the - 1, which leaves the five
        // characters of the prefix. Were kSealedPrefix a pointer, sizeof would give the pointer's
        // size.
        const auto sealed = FromHex(text->substr(sizeof kSealedPrefix - 1));
        if (!sealed)
            return defaultText;
        const auto plain = protector.Unprotect(*sealed, kPassPurpose);
        if (!plain)
            return defaultText;
        return std::string(plain->begin(), plain->end());
    }
    return DecodeDecimalPass(*text).value_or(defaultText);
}

// Writes only the sealed form, so a password still stored as decimal text is replaced by the first
// successful save. On false from the length check or the seal, the stored value stays as it was.
bool CAppSettings::SaveLastUserPass(platform::CSettingsStore& store, platform::CDataProtector& protector,
                                    const std::string& password)
{
    // size() counts bytes, not characters, so a password outside ASCII reaches the limit with
    // fewer characters. Exactly 1024 bytes still pass.
    if (password.size() > kMaxPassLength)
        return false;
    const std::vector<uint8_t> plain(password.begin(), password.end());
    const auto sealed = protector.Protect(plain, kPassPurpose);
    // Without a seal nothing is written: the password is never stored in the
    // clear.
    if (!sealed)
        return false;
    return store.WriteString(regkey::SectionKey(regkey::kNet), "LastUserPass",
                             kSealedPrefix + ToHex(*sealed));
}
