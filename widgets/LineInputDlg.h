#pragma once

#include "widgets/PalDialog.h"

class CInputComboBox;
class IChatSender;

// Dialog 255: the chat bar of a network game, a borderless 473 × 32 strip
// holding the chat input. It is modeless, moved by dragging it anywhere
// outside the input, and deletes itself when it is closed.
class CLineInputDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 255;
    static constexpr int kInputId = 1304;
    static constexpr int kWidth = 473;
    static constexpr int kHeight = 32;
    static constexpr int kLimitBytes = 60;

    CLineInputDlg(QWidget* parent, int x, int y, IChatSender* sender);

    CInputComboBox* GetInput() const { return m_pInput; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CInputComboBox* m_pInput;
    QPoint m_dragFrom;
    bool m_bDragging = false;
};
