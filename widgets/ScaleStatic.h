#pragma once

#include <QWidget>

#include <array>
#include <vector>

// A small line chart of up to twelve recent results on a scale labelled 80,
// 40, 0, -40, -80. values[0] is the starting point, the following values the
// results, each in percent of the half height; points beyond the top or
// bottom are moved along their segment onto the edge.
class CScaleStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CScaleStatic(QWidget* parent = nullptr) : QWidget(parent) {}

    // The owner sets the count and the values before the chart is shown.
    int m_nCount = 0;
    std::array<int, 13> m_nValues{};

    // One drawn segment, from (x0, y0) to (x1, y1).
    struct Segment
    {
        int x0, y0, x1, y1;
    };
    // The segments for a client size, as painting draws them.
    std::vector<Segment> Segments(int width, int height) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
