#pragma once

#include "widgets/PalPropertySheet.h"
#include "widgets/PresetItem.h"

class CTransStatic;
class QComboBox;

// A property sheet with a row of named presets above the tabs: a label, a
// drop-down list of the presets, "登録(&R)..." and "削除(&D)". The list shows
// a preset as selected only while the pages hold exactly its values: choosing
// one selects it, editing a page clears the selection. What a preset is, where
// it is kept and how it reaches the pages is the subclass's, through the six
// virtual operations.
class CSelectablePropertySheet : public CPalPropertySheet
{
    Q_OBJECT

public:
    static constexpr int kPresetListId = 3;
    static constexpr int kRegisterId = 4;
    static constexpr int kDeleteId = 5;
    // Notification code of a changed selection of the list.
    static constexpr int CBN_SELCHANGE = 1;

    explicit CSelectablePropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    // Set before showing the sheet when the row is to be usable.
    void EnablePresets(bool enable) { m_bPresetsEnabled = enable; }
    bool ArePresetsEnabled() const { return m_bPresetsEnabled; }

    void FillPresetCombo();
    // The first preset whose name equals the name ignoring letter case; -1 none.
    int FindPreset(const QString& name) const;

    const CPresetArray& GetPresets() const { return m_Presets; }
    QString GetCurrentPresetName() const { return m_strCurrentPreset; }
    QComboBox* GetPresetList() const { return m_pPresetList; }
    // The height of the row (2 × the vertical base unit).
    int RowHeight() const { return 2 * BaseUnitY(); }

protected:
    // Empties the list; a subclass calls this, then appends its presets.
    virtual void LoadPresets();
    // The name of the preset the sheet's values came from (empty: none).
    virtual QString GetPresetName();
    virtual void OnPresetSelChange(int code, QComboBox* list);
    virtual void OnRegisterPreset() {}
    virtual void OnDeletePreset() {}
    // OK or Apply: the current name becomes the list's selection.
    virtual void OnApplyPreset();

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnPageChanged(CPalPropertyPage* page) override;

    int BaseUnitX() const;
    int BaseUnitY() const;

    CPresetArray m_Presets;
    QString m_strCurrentPreset;

private:
    void AddSorted(const QString& name);

    bool m_bPresetsEnabled = false;
    bool m_bSelecting = false;
    CTransStatic* m_pLabel = nullptr;
    QComboBox* m_pPresetList = nullptr;
    QPushButton* m_pRegister = nullptr;
    QPushButton* m_pDelete = nullptr;
};
