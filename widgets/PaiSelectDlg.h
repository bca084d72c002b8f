#pragma once

#include "widgets/PalDialog.h"

class CPaiSelectStatic;
class QPushButton;

// Dialog 209 "牌の選択": all 34 tile kinds in a selectable grid, working
// directly on a target grid of the calling page. Mode 1 toggles the target's
// mark of the chosen cell; mode 2 adds the chosen kind to the target (not a
// marked suit tile with the mark-suits flag) and offers "削除(&D)" for the
// target's last tile. The target keeps every change, OK or Cancel.
class CPaiSelectDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 209;
    static constexpr int kGridId = 1200;
    static constexpr int kDeleteId = 1201;
    static constexpr int kModeMarks = 1;
    static constexpr int kModeAdd = 2;

    explicit CPaiSelectDlg(QWidget* parent = nullptr);

    bool m_bMarkSuits = false;
    int m_nMode = kModeAdd;
    CPaiSelectStatic* m_pTarget = nullptr;

    CPaiSelectStatic* GetGrid() const { return m_pGrid; }

protected:
    bool OnInitDialog() override;

private:
    void OnCellChosen(int id, int cell);
    void OnDelete();

    CPaiSelectStatic* m_pGrid;
};

// Lays out a tile dialog: its grid above OK, Cancel and "削除(&D)"; answers the delete button.
QPushButton* LayOutTileDialog(CPalDialog* dialog, QWidget* grid, QPushButton* ok, QPushButton* cancel,
                              QPushButton* remove);

// Places a tile dialog horizontally centred on its target control, 16 pixels
// below it, or 16 pixels above it when it would reach past the bottom of the
// screen (unless that reaches past the top: then it stays).
void PlaceBesideTarget(QWidget* dialog, const QWidget* target);
