#pragma once

#include <array>

#include "editors/rules/PatternValues.h"
#include "editors/rules/YakuPropPage.h"

class CBmpButton;
class CPaiSelectStatic;
class CRadioBtn;
class CTransGroupBox;
class CTransStatic;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class CYakuPropNPai;
class CYakuPropNMentsu;

// The settings page "設定" of a pattern yaku: name, value, conditions, base
// and exclusive yaku. On OK it composes the record with the tile and meld
// pages and, with the test flag, checks that a sample hand can be made.
class CYakuPropNBase : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 184;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kNormalId = 1211,
        kManganRadioId = 1212,
        kHanId = 1213,
        kManganId = 1215,
        kOwnFuId = 1217,
        kFuId = 1218,
        kNoTsumoFuId = 1227,
        kNakiId = 1220,
        kMachiId = 1221,
        kAgariId = 1222,
        kMachiCountId = 1223,
        kOyaId = 1416,
        kTsumoOnlyId = 1225,
        kAnkanId = 1226,
        kCompleteId = 1418,
        kNeedBaseId = 1417,
        kBaseId = 1228,
        kExclId = 1229,
        kBaseLabelId = 1287,
        kBaseNameId = 1288,
        kExclLabelId = 1289,
        kExclListId = 1290,
        kNameId = 1210,
    };

    explicit CYakuPropNBase(QWidget* parent = nullptr);

    void SetPages(CYakuPropNPai* pai, CYakuPropNMentsu* mentsu)
    {
        m_pPai = pai;
        m_pMentsu = mentsu;
    }
    void SetTest(bool test) { m_bTest = test; }
    void LoadRecord(const YakuSlotRecord& record, bool refresh);
    // The whole record from the three pages.
    void ComposeRecord(YakuSlotRecord& record);
    const PatternBaseValues& GetValues() const { return m_Values; }

    bool OnApply() override;

    // The buttons' commands (base yaku 1228, exclusive yaku 1229).
    void OnBaseYaku();
    void OnExclusiveYaku();

protected:
    bool OnInitDialog() override;

private:
    void ShowValues();
    void ReadControls();
    void UpdateControlStates();
    void OnNumber(QSpinBox* spin, int min, int max, int* value);
    void OnRadio(int radio);
    void OnNakiCond();

    PatternBaseValues m_Values;
    CYakuPropNPai* m_pPai = nullptr;
    CYakuPropNMentsu* m_pMentsu = nullptr;
    bool m_bTest = false;
    int m_nLastNaki = 0;

    CRadioBtn* m_pNormal;
    CRadioBtn* m_pManganRadio;
    QSpinBox* m_pHan;
    QSpinBox* m_pMangan;
    CBmpButton* m_pOwnFu;
    QSpinBox* m_pFu;
    QComboBox* m_pNaki;
    QComboBox* m_pMachi;
    QComboBox* m_pAgari;
    QSpinBox* m_pMachiCount;
    CBmpButton* m_pTsumoOnly;
    CBmpButton* m_pAnkan;
    CBmpButton* m_pNoTsumoFu;
    CBmpButton* m_pComplete;
    QComboBox* m_pOya;
    CBmpButton* m_pNeedBase;
    QPushButton* m_pBase;
    QPushButton* m_pExcl;
    CTransStatic* m_pBaseLabel;
    CTransStatic* m_pBaseName;
    CTransStatic* m_pExclLabel;
    QListWidget* m_pExclList;
};

// The tile page "牌": which tiles the hand may and must contain.
class CYakuPropNPai : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 185;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kIndividualId = 1240,
        kUsableButtonId = 1241,
        kUsableId = 1246,
        kOneSuitId = 1242,
        kJihaiId = 1243,
        kSumOnId = 1244,
        kSumId = 1245,
        kRequiredId = 1247,
        kRequiredButtonId = 1248,
        kIgnoreSuitId = 1419,
        kBakazeId = 1270,
        kJikazeId = 1287,
    };

    explicit CYakuPropNPai(QWidget* parent = nullptr);
    void LoadRecord(const YakuSlotRecord& record, bool refresh);
    void Compose(YakuSlotRecord& record);
    const PatternPaiValues& GetValues() const { return m_Values; }
    CPaiSelectStatic* GetRequiredList() const { return m_pRequired; }
    CPaiSelectStatic* GetUsableGrid() const { return m_pUsable; }

    void OnChooseUsable();
    void OnChooseRequired();

protected:
    bool OnInitDialog() override;

private:
    void ShowValues();
    void ReadControls();
    void UpdateControlStates();
    void LayOutRequired();
    void OnWind(QSpinBox* spin, int* value, int other);

    PatternPaiValues m_Values;
    CBmpButton* m_pIndividual;
    QPushButton* m_pUsableButton;
    CBmpButton* m_pOneSuit;
    CBmpButton* m_pJihai;
    CBmpButton* m_pSumOn;
    QSpinBox* m_pSum;
    CBmpButton* m_pIgnoreSuit;
    QSpinBox* m_pBakaze;
    QSpinBox* m_pJikaze;
    QPushButton* m_pRequiredButton;
    CPaiSelectStatic* m_pUsable;
    CPaiSelectStatic* m_pRequired;
};

// The meld page "面子": how many sequences, triplets, quads and pairs the
// hand needs and how they relate.
class CYakuPropNMentsu : public CYakuPropPage
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 186;
    // The ids of the page's controls.
    enum ControlId : int
    {
        kMentsuId = 1285,
        kShuntsuId = 1260,
        kDoubleId = 1262,
        kShuntsuKindId = 1263,
        kShuntsuColourId = 1264,
        kShuntsuRenzokuId = 1267,
        kShuntsuStepId = 1268,
        kKoutsuId = 1272,
        kKantsuId = 1274,
        kAnkouId = 1276,
        kKoutsuKindId = 1278,
        kKoutsuColourId = 1279,
        kKoutsuRenzokuId = 1282,
        kKoutsuStepId = 1283,
        kToitsuRenzokuId = 1270,
        kToitsuKindId = 1271,
    };

    explicit CYakuPropNMentsu(QWidget* parent = nullptr);
    void LoadRecord(const YakuSlotRecord& record, bool refresh);
    void Compose(YakuSlotRecord& record);
    const PatternMentsuValues& GetValues() const { return m_Values; }

protected:
    bool OnInitDialog() override;

private:
    // The page's groups of controls, their layout and their signals.
    CTransGroupBox* MakeShuntsuGroup();
    CTransGroupBox* MakeKoutsuGroup();
    CTransGroupBox* MakeToitsuGroup();
    // A group "牌色制限" of three radios with ids from firstId on.
    static CTransGroupBox* MakeColourGroup(QWidget* parent, int firstId, const char* const (&labels)[3],
                                           std::array<CRadioBtn*, 3>& radios);
    void LayOutGroups(QWidget* shuntsu, QWidget* koutsu, QWidget* toitsu);
    void ConnectControls();
    void ShowValues();
    void UpdateControlStates();
    void OnCount(int field, QSpinBox* spin);

    PatternMentsuValues m_Values;
    QSpinBox* m_pMentsu;
    QSpinBox* m_pShuntsu;
    CBmpButton* m_pDouble;
    QComboBox* m_pShuntsuKind;
    std::array<CRadioBtn*, 3> m_ShuntsuColour{};
    CBmpButton* m_pShuntsuRenzoku;
    QSpinBox* m_pShuntsuStep;
    CBmpButton* m_pToitsuRenzoku;
    QComboBox* m_pToitsuKind;
    QSpinBox* m_pKoutsu;
    QSpinBox* m_pKantsu;
    QSpinBox* m_pAnkou;
    QComboBox* m_pKoutsuKind;
    std::array<CRadioBtn*, 3> m_KoutsuColour{};
    CBmpButton* m_pKoutsuRenzoku;
    QSpinBox* m_pKoutsuStep;
};
