#pragma once

#include "records/RuleRecord.h"
#include "records/SysGameRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class CDataProtector;
class CSettingsStore;
} // namespace platform

// The tile designs used in turn when none are stored: the shipped sets whose
// faces a riichi player reads at a glance at every table size (the numerals
// with 萬, circles, bamboos, winds and dragons as written: default and
// traditional). Jade (4) is offered but not among them: on the small table
// its thin white strokes on marbled red leave the numerals over 萬 and the
// bamboo counts hard to tell apart.
inline const std::vector<int32_t> kDefaultTileDesigns = {0, 5};

// Whether a shipped tile design is offered for riichi play: the letter set
// (1), the cursive set (2, its characters without 萬 and its dragons as
// pictures) and the picture set (3) replace the faces with other symbols and
// are not.
bool IsRiichiTileDesign(int32_t design);
// A stored design list as it is used: the refused designs are left out, and
// the default designs take the place of a list that had only refused ones.
std::vector<int32_t> RiichiTileDesigns(const std::vector<int32_t>& designs);

// The display values of the System section, which travel together.
struct CDisplaySettings
{
    std::string BGBmp = "Wall_00l.jpg"; // table background picture
    int32_t BGPos = 0;                  // 0 whole, 1 centre
    int32_t Size = 0;                   // table size: 0 large, 1 medium, 2 small
    int32_t Face = 0;                   // faces: 0 always, 1 when needed, 2 none
    int32_t HideMenu = 0;
    int32_t StretchL = 100; // face size in percent per table size
    int32_t StretchM = 75;
    int32_t StretchS = 60;
    int32_t PBMul = 1;                                 // several tile designs are used
    std::vector<int32_t> PBList = kDefaultTileDesigns; // the tile designs in use
    int32_t PBRnd = 0;                                 // tile designs used at random
    int32_t WCR = 83;                                  // window background colour and transparency
    int32_t WCG = 65;
    int32_t WCB = 58;
    int32_t WCT = 50;

    bool operator==(const CDisplaySettings&) const = default;
};

// The other values of the System section.
struct SystemOptions
{
    int32_t FreeMenu = 0; // the opening leads to the menu-bar screen
    int32_t Assist = 1;
    int32_t ShowKyokuStatus = 1;
    int32_t GameSpeed = 2; // 0 fastest to 4 slowest
    int32_t SEEffect = 1;
    int32_t SEGuide = 1;
    int32_t SEVoice = 1;
    int32_t SE = 1;
    int32_t SECheckCD = 0; // use the data disc's sounds and voices
    int32_t BGM = 1;
    int32_t BGMNo = 1;    // 0 random, 1-5 a fixed piece
    std::string User;     // the user character who plays
    int32_t Tutorial = 1; // first visit of the beginner parlour still ahead
    int32_t Expert = 1;   // first visit of the expert parlour still ahead

    bool operator==(const SystemOptions&) const = default;
};

// What the defaults depend on.
struct SettingsEnvironment
{
    int ScreenWidth = 1024;
    bool HasWaveOut = true;
    bool HasMidiOut = true;
};

// A window position kept per table size.
struct LayoutPos
{
    int32_t Valid = 0;
    int32_t X = -1;
    int32_t Y = -1;
};

// The positions of the 22 movable screen panels.
constexpr int kLayoutPanelCount = 22;
struct PanelPos
{
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const PanelPos&) const = default;
};
using PanelPositions = std::array<PanelPos, kLayoutPanelCount>;
struct PanelLayout
{
    int32_t Valid = 0;
    PanelPositions Pos{};
};

// Every setting that outlives a run: read once at start-up from the user's
// settings (sections System, Rule and Layout below the program's key) and
// written back, only when they were read: soon after they change (the owner
// learns of changes through the change handler) and at exit.
class CAppSettings
{
public:
    // Table sizes: 944 x 704, 760 x 540 and 640 x 480.
    static constexpr int kSizeLarge = 0;
    static constexpr int kSizeMedium = 1;
    static constexpr int kSizeSmall = 2;
    static constexpr int kSizeCount = 3;
    static constexpr int kLayoutSlots = 4; // the current panel layout and saved slots 1-3

    // Reads every value, with its default and check. A Size outside 0..2 is
    // replaced by the screen's default and written back at once, with the
    // matching background picture, Score and Face.
    void Load(platform::CSettingsStore& store, const SettingsEnvironment& env);
    // Writes every value back; does nothing and answers false unless the
    // settings were loaded. Layout slots that are not valid are deleted.
    bool Save(platform::CSettingsStore& store) const;
    bool IsLoaded() const { return m_loaded; }
    // Called after every setter, so that the owner can have the settings
    // written soon after they change and not only at the end; an empty
    // handler stops the calls. A copy of the settings has no handler.
    void SetChangeHandler(std::function<void()> handler) { m_onChange.handler = std::move(handler); }

    const CDisplaySettings& GetDisplaySettings() const { return m_display; }
    void SetDisplaySettings(const CDisplaySettings& display)
    {
        m_display = display;
        Changed();
    }
    const SysGameRecord& GetSysGameRecord() const { return m_sysGame; }
    void SetSysGameRecord(const SysGameRecord& record)
    {
        m_sysGame = record;
        Changed();
    }
    const SystemOptions& GetSystemOptions() const { return m_options; }
    void SetSystemOptions(const SystemOptions& options)
    {
        m_options = options;
        Changed();
    }
    const RuleRecord& GetRule() const { return m_rule; }
    void SetRule(const RuleRecord& rule)
    {
        m_rule = rule;
        Changed();
    }

    std::string GetCurrentUser() const { return m_options.User; }
    void SetCurrentUser(const std::string& name)
    {
        m_options.User = name;
        Changed();
    }
    // Rule values RuleCurrent and LocalRuleCurrent.
    std::string GetRuleName() const { return m_ruleName; }
    void SetRuleName(const std::string& name)
    {
        m_ruleName = name;
        Changed();
    }
    std::string GetLocalRuleName() const { return m_localRuleName; }
    void SetLocalRuleName(const std::string& name)
    {
        m_localRuleName = name;
        Changed();
    }
    // System value CDROM: the data disc last found.
    std::string GetLastDiscDrive() const { return m_lastDisc; }
    void SetLastDiscDrive(const std::string& disc)
    {
        m_lastDisc = disc;
        Changed();
    }

    // Layout slots. The getters answer whether the slot is valid; the setters
    // mark it valid. Sizes 0-2, slots 0-3; anything else is refused.
    bool GetFramePos(int size, int32_t& x, int32_t& y) const;
    void SetFramePos(int size, int32_t x, int32_t y);
    bool GetChatPos(int size, int32_t& x, int32_t& y) const;
    void SetChatPos(int size, int32_t x, int32_t y);
    bool GetPanelLayout(int size, int slot, PanelPositions& positions) const;
    void SetPanelLayout(int size, int slot, const PanelPositions& positions);
    bool IsPanelLayoutValid(int size, int slot) const;
    bool GetLayoutPriority(std::string& priority) const;
    void SetLayoutPriority(const std::string& priority)
    {
        m_priority = priority;
        Changed();
    }

    // Layout value names: "Pat" or "Chat", then "L", "M" or "S", then "Cur"
    // for slot 0 or the digit 1-3; the main window's are "mfl", "mfm", "mfs".
    static std::string GetPanelLayoutKey(int slot, int size);
    static std::string GetChatLayoutKey(int slot, int size);
    static std::string GetFrameLayoutKey(int size);

    // Defaults that depend on the screen width.
    static int32_t DefaultSize(int screenWidth);
    static std::string DefaultBackground(int screenWidth);

    // Net value LastUserPass, the password last used to join a network game.
    // It is stored sealed (CDataProtector) and never in the clear; the older
    // decimal form (three digits per character code) is still read.
    static std::string LoadLastUserPass(const platform::CSettingsStore& store,
                                        const platform::CDataProtector& protector,
                                        const std::string& defaultText);
    static bool SaveLastUserPass(platform::CSettingsStore& store, platform::CDataProtector& protector,
                                 const std::string& password);
    // The older decimal form's text, or nullopt when text is not of that form.
    static std::optional<std::string> DecodeDecimalPass(const std::string& text);

private:
    void Changed() const
    {
        if (m_onChange.handler)
            m_onChange.handler();
    }
    // A handler that stays with its object: copies start without one.
    struct ChangeHandler
    {
        ChangeHandler() = default;
        ChangeHandler(const ChangeHandler&) {}
        ChangeHandler& operator=(const ChangeHandler&) { return *this; }
        std::function<void()> handler;
    };

    ChangeHandler m_onChange;
    bool m_loaded = false;
    CDisplaySettings m_display;
    SysGameRecord m_sysGame;
    SystemOptions m_options;
    std::string m_localRuleName;
    std::string m_ruleName = "DEFAULT";
    RuleRecord m_rule;
    std::array<LayoutPos, kSizeCount> m_framePos{};
    std::array<LayoutPos, kSizeCount> m_chatPos{};
    std::array<std::array<PanelLayout, kLayoutSlots>, kSizeCount> m_panels{};
    std::string m_priority;
    std::string m_lastDisc;
};
