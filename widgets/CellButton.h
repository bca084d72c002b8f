#pragma once

#include "picture/DibPicture.h"

#include <QAbstractButton>

// A push button drawn as a 90 x 23 cell of the shared button sheet (picture
// 230): the cell's column and the top of its band pick the caption; the row
// below the band's top is the state: normal, pressed (+23), disabled (+46)
// and focused (+69). The cell is drawn keyed over what the dialog paints
// beneath the button. Without the picture the button shows its text on the
// button face.
class CCellButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 90;
    static constexpr int kHeight = 23;

    CCellButton(const QString& text, int column, int band, QWidget* parent);

    // Another caption cell (a button whose caption changes with its use).
    void SetCell(int column, int band);
    int GetColumn() const { return m_nColumn; }
    int GetBand() const { return m_nBand; }
    // The row of the sheet the button draws now.
    int StateRow() const;

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nColumn;
    int m_nBand;
};
