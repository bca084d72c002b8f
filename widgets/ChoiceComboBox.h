#pragma once

#include <QComboBox>

// The sort keys of character lists: all nine, or only the first four.
class CChoiceComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CChoiceComboBox(QWidget* parent = nullptr);

    // Mode 1 lists all nine keys, any other mode the first four; a previous
    // selection keeps its index when it still exists, else goes to 0.
    void Refill(int mode);
    void SetSel(int index) { setCurrentIndex(index); }
    // The selected index, 0 when there is none.
    int GetSel() const { return currentIndex() < 0 ? 0 : currentIndex(); }
};
