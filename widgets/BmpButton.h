#pragma once

#include "widgets/PaintedButton.h"

// The painted check box. A click (press and release inside) or Space toggles
// it between 0 and 1 (other states stay) and reports BnClicked; Space reports
// when it is released. A quick second click counts as a click.
class CBmpButton : public CPaintedButton
{
    Q_OBJECT

public:
    explicit CBmpButton(const QString& text = QString(), QWidget* parent = nullptr);

    // BM_SETCHECK: 0 unchecks a checked box, 1 checks an unchecked one;
    // other values are ignored. No notification.
    void SetCheck(int check);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int TextLeft() const override { return 20; }
    int TextDrop() const override { return 2; }
    QSize FocusBoxWithoutCaption() const override { return QSize(18, 18); }
    void Toggle();

    bool m_bCaptured = false;
};
