#pragma once

#include <QListWidget>

// A check list whose items carry a check box and an enabled state of their
// own. A disabled item is drawn grey and its check never changes, yet a click
// selects it and reports the selection, so that a dialog can show the details
// of something that cannot be switched in the current mode. Every wheel event
// scrolls exactly one line, whatever its size.
//
// The enabled state is item data rather than Qt's item flag: Qt does not let
// the user select an item whose flag is off.
class CToggleCheckListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CToggleCheckListBox(QWidget* parent = nullptr);

    // Adds an item (unchecked, enabled) at the end; its index.
    int AddString(const QString& text);
    int GetCount() const { return count(); }
    void ResetContent();
    QString GetText(int index) const;

    // 0 unchecked, 1 checked; -1 for an index outside the list.
    int GetCheck(int index) const;
    void SetCheck(int index, int check);
    bool IsEnabled(int index) const;
    void Enable(int index, bool enable = true);

    // The selected row, -1 none; setting it does not notify (like a list box's own selection call).
    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index);
    int GetTopIndex() const;
    void SetTopIndex(int index);

signals:
    // The user changed the selection (or clicked a disabled item).
    void SelChange();
    // The user switched an item's check box.
    void CheckChange(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnCurrentRowChanged();
    void OnItemChanged(QListWidgetItem* item);
    // Qt's flags of an item with the given enabled state: always selectable, user-checkable only when enabled.
    static Qt::ItemFlags FlagsFor(bool enabled);

    // Set while the list changes itself, so that only the user's changes are reported.
    int m_nQuiet = 0;
};
