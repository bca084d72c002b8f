#pragma once

#include "widgets/PalDialog.h"

#include <cstdint>
#include <vector>

class CYakuData;
class QListWidget;

// Dialog 143 "役": every enabled yaku of ids 0-55 in id order, several
// chosen at once; the given selection is preselected and OK takes the new one.
class CYakuPickDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 143;
    static constexpr int kList = 1404;
    static constexpr int kMaxSelection = 56;

    CYakuPickDlg(const CYakuData& table, const std::vector<uint8_t>& selection, QWidget* parent = nullptr);

    const std::vector<uint8_t>& GetSelection() const { return m_Selection; }
    QListWidget* GetList() const { return m_pList; }

public slots:
    void OnOK() override;

private:
    std::vector<uint8_t> m_Selection;
    QListWidget* m_pList;
};
