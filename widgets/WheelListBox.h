#pragma once

#include <QListWidget>

#include <cstdint>

// A list that scrolls one line per wheel notch (keeping the remainder of
// finer wheels) and ignores the middle button.
class CWheelListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CWheelListBox(QWidget* parent = nullptr);

    // The first item whose rectangle holds the point; -1 none.
    int ItemFromPoint(QRect* rect, int x, int y) const;
    int GetTopIndex() const;
    void SetTopIndex(int index);
    // How many whole lines the list shows.
    int VisibleLines() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A middle click (press or double-click) at a point.
    virtual void OnMiddleClick(const QPoint&) {}

private:
    int16_t m_nWheel = 0;
};

// A wheel list whose middle click selects the item under the pointer, without notification.
class CWheelSelectListBox : public CWheelListBox
{
    Q_OBJECT

public:
    using CWheelListBox::CWheelListBox;

protected:
    void OnMiddleClick(const QPoint& at) override;
};
