#pragma once

#include "widgets/WheelListBox.h"

#include <string>

class CCharCatalog;

// The character lists of the management dialog and the creation wizard: one row of 56 pixels per
// character of the catalogue's current view (row i is view entry i), its face scaled to 48 x 56 and the
// columns name, rating, results, games, sex and age.
class CCharListBox : public CWheelListBox
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 56;
    static constexpr int kFaceColumn = 50;
    // Column widths after the face; the age column takes the rest.
    static constexpr int kNameWidth = 112;
    static constexpr int kRatingWidth = 30;
    static constexpr int kResultsWidth = 40;
    static constexpr int kGamesWidth = 30;
    static constexpr int kSexWidth = 30;
    static constexpr int kAgeWidth = 26;

    explicit CCharListBox(QWidget* parent = nullptr);

    // The catalogue whose view the list shows (not owned).
    const CCharCatalog* m_pCatalog = nullptr;

    // Makes the list exactly rows rows high (with its frame).
    void SetVisibleRows(int rows);
    int GetVisibleRows() const { return m_nVisibleRows; }
    // The face file of a listed character; empty when none.
    virtual std::string FacePathOf(const std::string& name, int row) const;
    // Whether the character's face is in the older form (its palette is converted when shown).
    virtual bool IsOlderFormFace(const std::string&, int) const { return false; }
    // Only the name is written after the face (the file lists of the transfer dialog).
    virtual bool NameOnly() const { return false; }
    // The texts of a row's columns after the name.
    QStringList ColumnTexts(int row) const;
    // The texts of the selected rows.
    QStringList SelectedTexts() const;
    // Selects the row of that text alone (no notification); false when no row has it.
    bool SelectExact(const QString& text);

private:
    int m_nVisibleRows = 4;
};
