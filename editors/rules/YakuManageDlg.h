#pragma once

#include "widgets/PalDialog.h"

#include <filesystem>
#include <vector>

#include "editors/rules/ImportYakuDlg.h"
#include "editors/rules/YakuWorkingCopy.h"

class CBmpButton;
class CToggleCheckListBox;
class CYakuData;

// Dialog 183 "役の管理": the editor of the yaku set. It works on a copy of
// the 255 slot records; OK commits the copy into the yaku data and saves the
// default yaku file, Cancel drops it. The two yakuman switches act on the
// yaku table at once and Cancel puts them back.
class CYakuManageDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 183;
    static constexpr int kListLabelId = 1527;
    static constexpr int kListId = 1201;
    static constexpr int kPropertiesId = 1202;
    static constexpr int kClearId = 1200;
    static constexpr int kWizardId = 1000;
    static constexpr int kImportId = 1001;
    static constexpr int kLoadId = 1002;
    static constexpr int kSaveId = 1003;
    static constexpr int kTestId = 1004;
    static constexpr int kDoubleId = 1220;
    static constexpr int kCountedId = 1219;

    struct Context
    {
        CYakuData* m_pData = nullptr;
        // Read-only while the engine holds a game; locked while the
        // document runs one.
        bool m_bEditable = true;
        bool m_bLocked = false;
        std::filesystem::path m_UserDataDir;
        CImportYakuDlg::Sources m_ImportSources;
    };

    explicit CYakuManageDlg(const Context& context, QWidget* parent = nullptr);

    // The import dialog's view of the working copy.
    int GetRecordType(int slot) const;
    QString GetRecordName(int slot) const;
    const yakuwork::Rows& GetRows() const { return m_Rows; }
    bool IsRecordsModified() const { return m_bRecordsModified; }
    bool IsSwitchesModified() const { return m_bSwitchesModified; }
    CToggleCheckListBox* GetList() const { return m_pList; }

    void PressButton(int id);

public slots:
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void FillYakuList(int row);
    void UpdateButtons();
    void RefreshTestButton();
    void OnSelChange();
    void OnCheckChange(int row);
    void OnClear();
    void OnProperties();
    void OnWizard();
    void OnTest();
    void OnImport();
    void OnLoad();
    void OnSave();
    void OnSwitch(int id);
    void MarkRecordsModified();
    void MarkSwitchesModified();
    // Saves with the retry loop; false when the user gave up.
    bool SaveWithRetry(CYakuData& yaku, const std::filesystem::path& path, bool useGivenPath);
    // Commits the working records into the yaku data; false, after telling
    // the user which yaku were refused, when any was (the data is then as
    // it was before).
    bool CommitRows(CYakuData& yaku);
    bool IsTestable(const CYakuData& test, int row) const;
    int SelectedRow() const;
    int SlotOfRow(int row) const;

    Context m_Context;
    bool m_bRecordsModified = false;
    bool m_bSwitchesModified = false;
    uint8_t m_nInitialDouble = 0;
    uint8_t m_nInitialCounted = 0;
    yakuwork::Rows m_Rows;
    std::vector<int> m_Marks;

    CToggleCheckListBox* m_pList;
    QPushButton* m_pOk;
    QPushButton* m_pProperties;
    QPushButton* m_pClear;
    QPushButton* m_pWizard;
    QPushButton* m_pImport;
    QPushButton* m_pLoad;
    QPushButton* m_pSave;
    QPushButton* m_pTest;
    CBmpButton* m_pDouble;
    CBmpButton* m_pCounted;
    QString m_strPropertiesCaption;
};
