#pragma once

#include "rules/YakuData.h"
#include "widgets/PalPropertyPage.h"

#include <span>

class QLineEdit;
class QSpinBox;

// What the pages of every yaku property sheet share: the editable flag, the
// working records (for the name check), the own id and the name, the numbers
// with their range message, and the check of the name on OK.
class CYakuPropPage : public CPalPropertyPage
{
    Q_OBJECT

public:
    CYakuPropPage(unsigned templateId, const QString& caption, QWidget* parent = nullptr);

    void SetContext(bool editable, std::span<const YakuSlotRecord> rows, int ownId);
    bool IsEditable() const { return m_bEditable; }
    int GetOwnId() const { return m_nOwnId; }
    QString GetName() const;
    void SetName(const QString& name);
    QLineEdit* GetNameEdit() const { return m_pName; }

    // Empty names and names another yaku carries (exactly, byte for byte)
    // are refused with a message; the focus goes to the name.
    bool ValidateName();

    // Wide enough for the sheet's row of buttons below a small page.
    QSize sizeHint() const override;

protected:
    // A name edit of at most 16 CP932 bytes.
    QLineEdit* MakeNameEdit(int id);
    // A number with its spin; changes go through CheckNumber.
    QSpinBox* MakeNumber(int id);
    // An entered number outside [min, max] brings up the range message and
    // takes the nearer bound; the result.
    int CheckNumber(QSpinBox* spin, int min, int max);
    void DisableAll();

    bool m_bEditable = false;
    bool m_bReady = false;
    bool m_bValidateOnApply = false;
    std::span<const YakuSlotRecord> m_Rows;
    int m_nOwnId = 0;
    QLineEdit* m_pName = nullptr;
};
