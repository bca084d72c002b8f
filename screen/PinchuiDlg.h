#pragma once

#include "widgets/HeldKeys.h"
#include "widgets/PalDialog.h"

#include <cstdint>

class CTransStatic;
class QTimer;

// Dialog 239 "平局": why a hand ended in an abortive draw. It closes by
// itself once the engine's delay has passed (no delay: only OK closes it);
// Enter or Space held down when it opened (the key that closed the dialog
// before) does not close it until it has been let go.
class CPinchuiDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 239;
    static constexpr int kTextId = 1251;
    static constexpr int kTickMs = 10;

    explicit CPinchuiDlg(QWidget* parent = nullptr);
    ~CPinchuiDlg() override;

    // The text of an abortive-draw kind: 0 nine terminals, 1 four winds,
    // 2 four riichi, 3 four kans, 4 triple ron; -1 none.
    static QString KindText(int kind);

    // -1 none, 0-4 the kinds above.
    int32_t m_nKind = -1;
    // Milliseconds until it closes by itself; 0 never.
    uint32_t m_dwDelay = 0;

    bool IsKeyHeld() const { return m_KeyHold.Held(); }
    // One tick of the dialog's timer (the timer runs it every 10 ms).
    void OnTick();

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    CKeyHold m_KeyHold;
    uint32_t m_dwStart = 0;
    CTransStatic* m_pText = nullptr;
    QTimer* m_pTimer = nullptr;
};
