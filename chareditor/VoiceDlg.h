#pragma once

#include "widgets/PalDialog.h"
#include "chareditor/VoiceList.h"

#include "characters/SerifuDoc.h"

#include <functional>
#include <string>
#include <vector>

class CBmpButton;
class CTransStatic;
class QListWidget;
class QPushButton;

// Dialog 218 "声": chooses a character's voice set among the sets of the
// local and the disc voice folders, by default those that fit the
// character's age and sex; it shows a set's description and plays its sample.
class CVoiceDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 218;
    static constexpr int kListId = 1005;
    static constexpr int kPlayId = 1001;
    static constexpr int kShowAllId = 1426;
    static constexpr int kDescriptionId = 1218;

    explicit CVoiceDlg(QWidget* parent = nullptr);

    // In: the character's voice name; out: the chosen title, empty for "(なし)".
    std::string m_strVoiceName;
    int m_nAge = -1;
    int m_nSex = 2;
    // The local and the disc voice folders (rescanned at every filling; an empty folder gives no sets) and
    // how a sample is played; the opener sets them. Without a player "再生(&P)" stays disabled.
    std::string m_strVoiceDir;
    std::string m_strDiscVoiceDir;
    bool m_bSoundReady = false;
    std::function<void(const std::string& path)> m_Play;

    void FillList(bool showAll);
    const CVoiceList& GetVoiceList() const { return m_List; }

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void OnSelChange();
    void OnShowAll();
    void OnPlay();
    void ShowDescription();
    // Selects a row and scrolls it to the top.
    void SelectRow(int row);

    CSerifuDoc m_Serifu;
    std::vector<CSerifuSet> m_LocalSets;
    std::vector<CSerifuSet> m_DiscSets;
    CVoiceList m_List;
    QListWidget* m_pList;
    QPushButton* m_pPlay;
    CBmpButton* m_pShowAll;
    CTransStatic* m_pDescription;
};
