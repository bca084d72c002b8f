#pragma once

struct CDisplaySettings;
struct SysGameRecord;

// What the system settings sheet reads of the game and changes in it: the
// game options and the look of the table take effect in the running game as
// soon as the sheet applies them.
class IEngineSettingsSink
{
public:
    virtual ~IEngineSettingsSink() = default;

    // A network game runs: its face animation and round repeat are the
    // network game's, not the user's.
    virtual bool IsNetworkGameRunning() const = 0;
    // The game options of the system settings.
    virtual void ApplySystemGameOptions(const SysGameRecord& record) = 0;
    // The background, face size, tile designs, stretch and window colour.
    virtual void ApplyDisplaySettings(const CDisplaySettings& display) = 0;
};
