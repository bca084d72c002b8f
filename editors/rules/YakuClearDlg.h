#pragma once

#include "rules/YakuData.h"
#include "widgets/PalDialog.h"

#include <span>
#include <vector>

class CTransStatic;
class QListWidget;

// Dialog 213 "役のクリア": asks before a change of one yaku reaches the yaku
// linked to it. Mode 0 clears a base yaku, mode 1 switches it off (both list
// its derived yaku), mode 2 switches a derived yaku on (listing its bases).
class CYakuClearDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 213;
    // The ids of the dialog's controls.
    enum ControlId : int
    {
        kOpenId = 1710,
        kNameId = 1205,
        kRelationId = 1209,
        kEffectId = 1207,
        kQuestionId = 1208,
    };
    static constexpr int kListId = 1206;

    enum Mode
    {
        kClear = 0,
        kDisable = 1,
        kEnable = 2,
    };

    CYakuClearDlg(std::span<const YakuSlotRecord> rows, int row, const std::vector<int>& marks, int mode,
                  QWidget* parent = nullptr);

    QStringList GetListedNames() const;

protected:
    bool OnInitDialog() override;

private:
    std::span<const YakuSlotRecord> m_Rows;
    int m_nRow;
    std::vector<int> m_Marks;
    int m_nMode;
    CTransStatic* m_pName;
    CTransStatic* m_pRelation;
    CTransStatic* m_pEffect;
    CTransStatic* m_pQuestion;
    QListWidget* m_pList;
};
