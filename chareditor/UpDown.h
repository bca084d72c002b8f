#pragma once

#include <QWidget>

class QLineEdit;

// The small arrow pair beside a number edit (a spin without its own text).
// The range runs from a lower to an upper end, either way round: the up arrow
// moves the number towards the upper end, so a range 4..1 counts down. The
// number lives in the buddy edit; arrows and the Up and Down keys in the
// edit step it, clamped to the range.
class CUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit CUpDown(QLineEdit* buddy, QWidget* parent = nullptr);

    void SetRange(int lower, int upper);
    // The buddy's number, clamped to the range (the lower end when it reads as none).
    int GetPos() const;
    void SetPos(int pos);
    // One step towards the upper end (+1) or the lower end (-1).
    void Step(int direction);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pBuddy;
    int m_nLower = 0;
    int m_nUpper = 100;
};
