#pragma once

#include "widgets/PaintedButton.h"

// The painted radio button. Its group runs over its siblings from the nearest
// group start before it to the next group start (SetGroupStart); selecting a
// button checks it, unchecks the others of the group and makes it the group's
// only tab stop. A click or Space selects; the arrow keys move the focus
// through the group, and a button that receives the focus by keyboard
// selects itself and reports BnClicked, as the system's radio buttons do.
class CRadioBtn : public CPaintedButton
{
    Q_OBJECT

public:
    explicit CRadioBtn(const QString& text = QString(), QWidget* parent = nullptr);

    // BM_SETCHECK: 1 on an unchecked button checks it and selects it in its
    // group; 0 on a checked one unchecks it. No notification.
    void SetCheck(int check);
    // Checks this button and unchecks the rest of its group.
    void SelectInGroup();
    // The radio buttons of this button's group, in order.
    QList<CRadioBtn*> GroupMembers() const;

    // Radio-group data exchange: the index of the checked button of the group
    // that starts with `first`, -1 when none; setting -1 unchecks them all.
    static int GetGroupIndex(const CRadioBtn* first);
    static void SetGroupIndex(CRadioBtn* first, int index);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int TextLeft() const override { return 18; }
    int TextDrop() const override { return 0; }
    QSize FocusBoxWithoutCaption() const override { return QSize(15, 18); }
    void MoveFocus(int direction);

    bool m_bPressed = false;
};
