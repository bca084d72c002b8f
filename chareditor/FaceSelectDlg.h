#pragma once

#include "widgets/PalDialog.h"
#include "widgets/WheelListBox.h"

#include <string>

class CBmpButton;

// The face list of the face selection dialog: one face picture per row, 120 x 128 pixels, on the window
// colour. The list shows exactly one row; scrolling selects the face on show.
class CFaceListBox : public CWheelListBox
{
    Q_OBJECT

public:
    explicit CFaceListBox(QWidget* parent = nullptr);

    // 1: user faces (UFACE), 0: computer-character faces (CFACE).
    bool m_bUserFolder = false;
    // The file of a face of the list's folder.
    std::string FacePath(const std::string& face) const;
    // The row at the top of the list; -1 when empty.
    int TopRow() const;
    // Selects a row and scrolls it to the top.
    void ShowRow(int row);
};

// Dialog 200 "顔グラフィックの選択": picks a face picture of the user or the computer-character faces; by
// default only faces whose header fits the character's age and sex are listed.
class CFaceSelectDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 200;
    static constexpr int kListId = 1069;
    static constexpr int kShowAllId = 1425;

    explicit CFaceSelectDlg(QWidget* parent = nullptr);

    // In: the current face; out: the chosen one.
    std::string m_strFaceName;
    int m_nAge = -1;
    int m_nSex = 2;
    bool m_bUserFolder = false;

    // Reads the face header (the FGF file of the face): lowest and highest age and sex. false, leaving the
    // outputs unchanged, when the file cannot be read or does not hold three numbers.
    static bool ReadFaceHeader(int& lowest, int& highest, int& sex, const std::string& folder,
                               const std::string& face);
    // Whether a face with that header suits a character of age (-1 not given) and sex (2 not given).
    static bool Fits(int lowest, int highest, int sex, int age, int charSex);
    // Fills the list with the faces of the folder (all, or those that fit); false when the folder holds
    // no face picture.
    bool FillList(bool all);
    CFaceListBox* GetList() const { return m_pList; }

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void OnShowAll();
    void SelectCurrentFace();

    CFaceListBox* m_pList;
    CBmpButton* m_pShowAll;
    QPushButton* m_pOk;
};
