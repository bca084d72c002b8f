#pragma once

#include <array>
#include <vector>

#include "editors/rules/YakuPropPage.h"

class CBmpButton;
class CPaiSelectStatic;
class CRadioBtn;
class QPushButton;
class QSpinBox;

// The one page of a nagashi-type yaku: its name and mangan count.
class CYakuPropKBase : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 187;
    static constexpr int kManganId = 1305;
    static constexpr int kNameId = 1300;

    explicit CYakuPropKBase(QWidget* parent = nullptr);
    void LoadRecord(const YakuSlotRecord& record);
    void StoreRecord(YakuSlotRecord& record) const;
    bool OnApply() override;

protected:
    bool OnInitDialog() override;

private:
    QSpinBox* m_pMangan;
    int m_nMangan = 1;
};

// The one page of a dora-type yaku: its name, the four dora switches and
// the red tiles.
class CYakuPropDBase : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 210;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kRedGroupId = 1657,
        kFirstCheckId = 1311,
        kChooseId = 1203,
        kRedId = 1204,
        kNameId = 1310,
    };

    explicit CYakuPropDBase(QWidget* parent = nullptr);
    void LoadRecord(const YakuSlotRecord& record);
    void StoreRecord(YakuSlotRecord& record) const;
    bool OnApply() override;
    CPaiSelectStatic* GetRedList() const { return m_pRed; }

protected:
    bool OnInitDialog() override;

private:
    void UpdateControlStates();
    void OnChooseRed();

    // ﾄﾞﾗ, 裏ﾄﾞﾗ, 槓ﾄﾞﾗ, 槓裏ﾄﾞﾗ, 使用する (record bytes 68-72).
    std::array<CBmpButton*, 5> m_Checks{};
    std::array<int, 5> m_Values{};
    QPushButton* m_pChoose;
    CPaiSelectStatic* m_pRed;
    std::vector<int> m_RedTiles;
};

// The one page of a situational yaku: its name and value; for yaku 55 also
// how the hand is shown and the value of a ron win from a player without
// riichi.
class CYakuPropLBase : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 188;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kNormalId = 1381,
        kManganRadioId = 1384,
        kHanId = 1382,
        kManganId = 1385,
        kNameId = 1380,
        kShowAllId = 1387,
        kShowWaitId = 1388,
        kRonOnId = 1420,
        kRonNormalId = 1390,
        kRonManganRadioId = 1391,
        kRonHanId = 1392,
        kRonManganId = 1394,
    };
    static constexpr unsigned kRonTemplateId = 164;

    // withRonValue: the page of yaku 55 (dialog 164).
    explicit CYakuPropLBase(bool withRonValue = false, QWidget* parent = nullptr);
    void LoadRecord(const YakuSlotRecord& record);
    void StoreRecord(YakuSlotRecord& record) const;
    bool OnApply() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateControlStates();
    void OnValueRadio(bool mangan, bool ron);

    bool m_bRonValue;
    int m_nRadio = 0;
    int m_nHan = 1;
    int m_nMangan = 0;
    int m_nRonRadio = 0;
    int m_nRonHan = 1;
    int m_nRonMangan = 0;
    int m_bRonOn = 0;
    int m_nShow = 0;
    CRadioBtn* m_pNormal;
    CRadioBtn* m_pManganRadio;
    QSpinBox* m_pHan;
    QSpinBox* m_pMangan;
    CRadioBtn* m_pShowAll = nullptr;
    CRadioBtn* m_pShowWait = nullptr;
    CBmpButton* m_pRonOn = nullptr;
    CRadioBtn* m_pRonNormal = nullptr;
    CRadioBtn* m_pRonManganRadio = nullptr;
    QSpinBox* m_pRonHan = nullptr;
    QSpinBox* m_pRonMangan = nullptr;
};

// The page of the situational yaku 55 (dialog 164).
class CYakuPropL2Base : public CYakuPropLBase
{
    Q_OBJECT

public:
    explicit CYakuPropL2Base(QWidget* parent = nullptr) : CYakuPropLBase(true, parent) {}
};
