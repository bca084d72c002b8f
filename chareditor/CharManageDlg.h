#pragma once

#include "widgets/PalDialog.h"

#include <string>

class CCharListBox;
class CCharListHeader;
class CRadioBtn;

// Dialog 173 "キャラクターの管理": the characters of the character folder by kind (user, remote,
// computer) with their faces and figures, sorted by a clicked column header; creates, edits, deletes,
// transfers and adds characters.
class CCharManageDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 173;
    static constexpr int kListId = 1062;
    static constexpr int kUserId = 1056;
    static constexpr int kRemoteId = 1057;
    static constexpr int kComputerId = 1058;
    static constexpr int kCreateId = 1012;
    static constexpr int kEditId = 1013;
    static constexpr int kDeleteId = 1014;
    static constexpr int kTransferId = 1026;
    static constexpr int kAddId = 1015;
    static constexpr int kFileNotFound = 4740;
    static constexpr int kAttributesNotChanged = 4745;

    explicit CCharManageDlg(QWidget* parent = nullptr);

    // Handed to the profile editors for the hands' names.
    int m_nHanchanType = 0;

    // The sort direction and key the later fills use (the program's stored "Updown" and "Subitem"); the
    // first fill is always by name, ascending.
    void LoadSortSettings(int descending, int key);
    // Refills the list of the current kind with the remembered key and direction.
    void FillList();
    // Deletes a file, asking before a read-only one; a missing character file or face picture is reported.
    void DeleteFileAsked(const std::string& path);

    // Shows the characters of a kind as its radio button does (kUserId, kRemoteId, kComputerId).
    void SetKind(int id);

    CCharListBox* GetList() const { return m_pList; }
    CCharListHeader* GetHeader() const { return m_pHeader; }
    int GetSortKey() const { return m_nSortKey; }
    bool IsDescending() const { return m_nDescending != 0; }

protected:
    bool OnInitDialog() override;

private:
    void OnKind(int id);
    void OnHeaderDown(int key);
    void UpdateButtons();
    void SelectName(const std::string& name);
    void ReloadCatalog();
    void OnCreate();
    void OnEdit();
    void OnDelete();
    void OnMove(bool add);

    CCharListHeader* m_pHeader;
    CCharListBox* m_pList;
    CRadioBtn* m_pUser;
    CRadioBtn* m_pRemote;
    CRadioBtn* m_pComputer;
    QPushButton* m_pCreate;
    QPushButton* m_pEdit;
    QPushButton* m_pDelete;
    QPushButton* m_pTransfer;
    QPushButton* m_pAdd;
    int m_nDescending = 0;
    int m_nSortKey = 0;
    bool m_bUserSide = true;
    bool m_bRemote = false;
};
