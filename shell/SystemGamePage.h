#pragma once

#include "records/SysGameRecord.h"
#include "widgets/PalPropertyPage.h"

#include <array>

class CBmpButton;
class QPushButton;
struct SystemSheetContext;

// The system settings page "ｹﾞｰﾑ": nineteen game options, saving them to a
// settings file and loading them from one. During a network game the face
// animation and the round repeat are the network game's: they are shown
// unchecked and locked, and their stored values stay as they were.
class CSystemGamePage : public CPalPropertyPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 163;
    static constexpr int kOptionCount = 19;
    static constexpr int kSave = 1000;
    static constexpr int kLoad = 1001;
    static constexpr int kFirstGroup = 1723;

    explicit CSystemGamePage(SystemSheetContext& context, QWidget* parent = nullptr);

    // Writes the page's options into the settings and the running game.
    void ApplyGameOptions();
    bool OnApply() override;
    void OnLoad();
    void OnSave();
    bool IsNetworkLocked() const { return m_bNetwork; }
    // The record the page would store now.
    SysGameRecord BuildRecord() const;

protected:
    bool OnInitDialog() override;

private:
    // Moves the values into the check boxes, or reads them back; reading
    // fails (after message 4802, with the focus on the first group) when no
    // character group is checked.
    bool Exchange(bool save);
    int32_t& Value(SysGameRecord& record, int option) const;

    SystemSheetContext& m_Context;
    SysGameRecord m_Values;
    std::array<CBmpButton*, kOptionCount> m_Checks{};
    QPushButton* m_pSave;
    QPushButton* m_pLoad;
    bool m_bNetwork = false;
    int32_t m_nKeptFace = 0;
    int32_t m_nKeptRepeat = 0;
};
