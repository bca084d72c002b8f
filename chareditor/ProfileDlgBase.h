#pragma once

#include "widgets/PalDialog.h"

#include <string>

class CBmpButton;
class CCharCatalog;
class CLabelStatic;
class CPdatDoc;
class CTransGroupBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// What the three profile dialogs share: the face with its selection, the shadow check, name, profile,
// sex, age, the no-sort check and the voice. Every change goes into the record at once; the opener saves
// the record only when the dialog ends with IDOK.
class CProfileDlgBase : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr int kFaceId = 1059;
    static constexpr int kFaceSelectId = 1067;
    static constexpr int kShadowId = 1736;
    static constexpr int kNameId = 1019;
    static constexpr int kProfileId = 1020;
    static constexpr int kSexId = 1008;
    static constexpr int kAgeId = 1009;
    static constexpr int kNoSortId = 1071;
    static constexpr int kVoiceId = 1075;
    static constexpr int kDuplicateName = 4737;

    // The record edited (not owned) and whether it is a new character; the opener sets them.
    CPdatDoc* m_pDoc = nullptr;
    bool m_bNewChara = false;
    // The catalogue the name is checked against; the program's when not set.
    const CCharCatalog* m_pCatalog = nullptr;

    // The face file the dialog shows: empty without a face name.
    std::string FacePath() const;

public slots:
    void OnOK() override;

protected:
    struct Options
    {
        bool shadow = true;        // the dialog has the shadow check
        bool userFaces = false;    // faces of the user characters (UFACE), else CFACE
        bool faceNeeded = true;    // OK needs a face as well as a name
        bool checkExisting = true; // an existing character's new name is checked against the catalogue
    };
    CProfileDlgBase(unsigned templateId, const QString& caption, const Options& options, QWidget* parent);

    bool OnInitDialog() override;
    // The catalogue holds another character of the record's name; the message has been shown.
    bool NameTaken();
    const CCharCatalog& Catalog() const;
    void UpdateOk();

    // The face group (face, selection, shadow) and the fields, for the subclasses' layouts.
    CTransGroupBox* m_pFaceGroup;
    CLabelStatic* m_pFace;
    QPushButton* m_pFaceSelect;
    CBmpButton* m_pShadow = nullptr;
    QLineEdit* m_pName;
    QPlainTextEdit* m_pProfile;
    QComboBox* m_pSex;
    QLineEdit* m_pAge;
    CBmpButton* m_pNoSort;
    QPushButton* m_pVoice;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    std::string m_strNameAtOpen;

private:
    void OnFaceSelect();
    void OnVoice();
    void ShowFace();

    Options m_Options;
};
