#pragma once

#include "widgets/PalDialog.h"

#include <functional>
#include <string>
#include <vector>

class CLabelStatic;
class CPdatDoc;
class CRadioBtn;
class QComboBox;
class QPushButton;

// What the assistant selection needs of a network session: its players
// with their names, a player's face name and character record.
class IAssistSession
{
public:
    virtual ~IAssistSession() = default;
    virtual int GetPlayerCount() = 0;
    virtual int GetPlayerIdAt(int index) = 0;
    // The player's name; empty for a player without one.
    virtual std::string GetPlayerNameById(int id) = 0;
    // The face name of the player's character; false when the session does
    // not have it.
    virtual bool GetPlayerFaceName(int id, std::string& face) = 0;
    virtual bool GetUserDataDoc(int id, CPdatDoc& doc) = 0;
};

// Dialog 275 "ｱｼｽﾀﾝﾄ選択": the assistant who advises the user during a game
// and how it is shown. The candidates are the computer characters of the
// catalogue or, in a network game, the players the session lists. OK leaves
// the chosen name (empty for none), its player id and the display mode in
// the members.
class CAssistSelectDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 275;
    static constexpr int kAssistantId = 1027;
    static constexpr int kFaceId = 1034;
    static constexpr int kPropertyId = 1021;
    static constexpr int kAlwaysId = 1301;
    static constexpr int kSometimesId = 1302;
    static constexpr int kWhenNeededId = 1303;

    explicit CAssistSelectDlg(QWidget* parent = nullptr);

    std::string m_strName;
    int m_nGameType = 0;
    IAssistSession* m_pSession = nullptr;
    int m_nPlayerId = 0;
    // 0 "常時(&A)", 1 "随時(&S)", 2 "必要時のみ(&N)"; -1 until set.
    int m_nMode = -1;
    // Opens the property sheet of a character record (the program sets it).
    std::function<void(CPdatDoc& doc, int gameType, QWidget* parent)> m_ShowProperties;

    QComboBox* GetCombo() const { return m_pCombo; }

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void OnSelChange();
    void OnProperty();
    void ShowFace();

    QComboBox* m_pCombo;
    CLabelStatic* m_pFace;
    CRadioBtn* m_pAlways;
    CRadioBtn* m_pSometimes;
    CRadioBtn* m_pWhenNeeded;
    QPushButton* m_pProperty;
};

// The names of a sorted list box: the order Windows lists sort in (ASCII
// letters without case, then bytes).
bool ListSortsBefore(const std::string& a, const std::string& b);
