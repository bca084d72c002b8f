#pragma once

#include "characters/CharCatalog.h"
#include "chareditor/CharListBox.h"
#include "widgets/PalDialog.h"

#include <string>

class CBmpButton;
class CCharCopier;
class CRadioBtn;
class CTransStatic;
class QComboBox;
class QFileSystemModel;
class QTreeView;

// The character list of the transfer dialog: the characters of a folder, face and name.
class CCharFileListBox : public CCharListBox
{
    Q_OBJECT

public:
    using CCharListBox::CCharListBox;

    // The folder whose characters the list shows.
    std::string m_strFolder;

    std::string FacePathOf(const std::string& name, int row) const override;
    bool IsOlderFormFace(const std::string& name, int row) const override;
    bool NameOnly() const override { return true; }
};

// Transfer (characters of the character folder to another folder) and add (characters of another folder
// into the character folder, older forms converted, name clashes asked about). The folder tree chooses the
// destination or the source; the run copies each selected character with its faces and voices.
class CMoveDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr int kTransfer = 0;
    static constexpr int kAdd = 1;
    static constexpr int kListId = 1229;
    static constexpr int kUserId = 1231;
    static constexpr int kRemoteId = 1232;
    static constexpr int kComputerId = 1233;
    static constexpr int kOrderId = 1234;
    static constexpr int kReverseId = 1235;
    static constexpr int kFolderTreeId = 1121;

    CMoveDlg(int mode, QWidget* parent = nullptr);
    ~CMoveDlg() override;

    // 0 user, 1 remote, 2 computer: the management dialog's kind.
    int m_nInitialKind = 0;
    // An add run started: the character folder changed.
    bool m_bAdded = false;

    // The folder chosen in the tree (with a trailing "/"); tests set it directly.
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_strFolder; }
    CCharFileListBox* GetList() const { return m_pList; }
    bool IsIdle() const { return m_bIdle; }

public slots:
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void FillList(bool keepSelection);
    void OnKind(int id);
    void LoadCatalog();
    void EnableControls(bool enable);
    // The add run's name checks for one character; false to skip it.
    bool MayAdd(const std::string& name, const std::string& file, const CCharCatalog& existing);

    int m_nMode;
    bool m_bUser = true;
    bool m_bRemote = false;
    bool m_bIdle = true;
    bool m_bCancelRequested = false;
    bool m_bCloseAfterRun = false;
    bool m_bFolderChosen = false;
    std::string m_strFolder;
    CCharCatalog m_Catalog;
    CCharFileListBox* m_pList;
    CRadioBtn* m_pUser;
    CRadioBtn* m_pRemote;
    CRadioBtn* m_pComputer;
    QComboBox* m_pOrder;
    CBmpButton* m_pReverse;
    CTransStatic* m_pFolderLabel;
    CTransStatic* m_pFolderText;
    QTreeView* m_pTree;
    QFileSystemModel* m_pModel;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
