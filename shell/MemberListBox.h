#pragma once

#include "widgets/WheelListBox.h"

#include <map>
#include <memory>
#include <string>

class CDibPicture;

// The character list of the member selection: each line a check mark, the
// character's face and its name. A click ticks or unticks the line (a tick
// only while fewer than the limit are ticked); Space does the same for the
// current line. A read-only list ignores the user. Each item keeps a 16-bit
// flag word whose bit 0 is the tick.
class CMemberListBox : public CWheelListBox
{
    Q_OBJECT

public:
    static constexpr int kItemHeight = 56;

    explicit CMemberListBox(QWidget* parent = nullptr);
    ~CMemberListBox() override;

    void SetLimit(int limit) { m_nLimit = limit; }
    int GetLimit() const { return m_nLimit; }
    int GetTickCount() const;
    bool IsTicked(int index) const;
    // Unticks a ticked item; ticks an unticked one while the limit allows.
    // True when the tick changed.
    bool ToggleTick(int index);
    // Ticks the item of that whole name (ASCII letters without case); its
    // index, -1 when no item has the name or the limit is reached.
    int TickByName(const std::string& name);
    // The first ticked item after an index (-1: from the start); -1 none.
    int FindNextTicked(int after) const;
    void ClearTicks();
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }

    // Adds a character by name (unticked).
    void AddName(const std::string& name);
    std::string GetName(int index) const;
    int FindName(const std::string& name) const;
    int GetFlags(int index) const;
    void SetFlags(int index, int flags);

    // The face picture of a character, loaded once; null without one.
    const CDibPicture* GetFace(const std::string& name);

signals:
    // The user changed the current item or ticked the current one.
    void SelChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CDelegate;

    int m_nLimit = 0;
    bool m_bReadOnly = false;
    std::map<std::string, std::unique_ptr<CDibPicture>> m_Faces;
};
