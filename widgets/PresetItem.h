#pragma once

#include <QList>
#include <QString>

// One named preset of a preset sheet: its name in the list, the subclass's
// storage key, and flags.
struct CPresetItem
{
    // Shown first in the list; the subclass treats it specially.
    static constexpr int kDefault = 0x1;
    // Stored read-only (set by the subclass from the file).
    static constexpr int kReadOnly = 0x2;

    QString m_strName;
    QString m_strFileName;
    int m_nFlags = 0;

    void Clear() { *this = CPresetItem(); }
};

using CPresetArray = QList<CPresetItem>;
