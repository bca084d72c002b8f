#pragma once

#include "rules/YakuData.h"
#include "widgets/PalDialog.h"

#include <array>
#include <span>
#include <vector>

class QListWidget;

// Dialog 214 "基本役の選択": the base yaku of a pattern yaku, among the
// pattern yaku that do not derive from it.
class CKihonYakuSelDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 214;
    static constexpr int kListLabelId = 1578;
    static constexpr int kListId = 1214;

    CKihonYakuSelDlg(std::span<const YakuSlotRecord> rows, int ownId, int baseId, QWidget* parent = nullptr);

    int GetBaseId() const { return m_nBaseId; }
    const std::vector<int>& GetRowIds() const { return m_Ids; }
    QListWidget* GetList() const { return m_pList; }

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    std::span<const YakuSlotRecord> m_Rows;
    int m_nOwnId;
    int m_nBaseId;
    std::vector<int> m_Ids;
    QListWidget* m_pList;
};

// Dialog 274 "基本役の設定": whether the base yaku's settings replace this
// yaku's.
class CKihonYakuSetDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 274;
    static constexpr int kQuestionId = 1749;

    explicit CKihonYakuSetDlg(QWidget* parent = nullptr);
};

// Dialog 215 "排他役の選択": the yaku that cannot combine with this one.
class CHaitaYakuDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 215;
    static constexpr int kListLabelId = 1579;
    static constexpr int kListId = 1214;

    CHaitaYakuDlg(std::span<const YakuSlotRecord> rows, int ownId, int count,
                  const std::array<uint8_t, 32>& set, QWidget* parent = nullptr);

    int GetCount() const { return m_nCount; }
    const std::array<uint8_t, 32>& GetSet() const { return m_Set; }
    QListWidget* GetList() const { return m_pList; }

public slots:
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    std::span<const YakuSlotRecord> m_Rows;
    int m_nOwnId;
    int m_nCount;
    std::array<uint8_t, 32> m_Set;
    QListWidget* m_pList;
};
