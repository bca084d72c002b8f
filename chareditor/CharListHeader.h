#pragma once

#include "picture/DibPicture.h"

#include <QWidget>

#include <array>

class CPictureStatic;

// The column headers above a character list: pictures cut from the header bitmap for name, rating,
// results, games, sex and age (sort keys 0-5) and a filler over the scroll bar. A press on a header reports
// its key and shows it pressed until the button is released.
class CCharListHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeaderCount = 6;

    explicit CCharListHeader(QWidget* parent = nullptr);

    // The header held down, -1 none.
    int GetPressed() const { return m_nPressed; }
    // The key of the header under a point of this widget; -1 none.
    int HitTest(const QPoint& at) const;
    void Release();

signals:
    void HeaderDown(int key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowHeader(int key, bool pressed);

    CDibPicture m_Picture;
    std::array<CPictureStatic*, kHeaderCount + 1> m_pHeaders{};
    int m_nPressed = -1;
};
