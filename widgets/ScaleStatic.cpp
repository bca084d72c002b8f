/*
 * Draws results as a red line over a grid whose zero line lies at half height. Painting lays down
 * labels, axes and grid lines, then strokes what Segments computes from m_nCount and m_nValues for
 * the same size. Larger values lie higher: 100 reaches the top edge, -100 the bottom.
 */
#include "widgets/ScaleStatic.h"

#include "picture/SysColor.h"
#include "widgets/SurfaceImage.h"

#include <QPainter>

#include <cstdlib>

namespace
{
constexpr int kAxisX = 22;
constexpr int kMaxSegments = 12;
} // namespace

std::vector<CScaleStatic::Segment> CScaleStatic::Segments(int R, int B) const
{
    const int m = B / 2;
    // Whole pixels: a width of 262 gives (262 - 22) / 12 = 20 per segment.
    const int s = (R - kAxisX) / kMaxSegments;
    // Segment i reads values i and i + 1, so twelve segments use up the 13 values; a larger count
    // is cut to that.
    const int n = m_nCount >= 13 ? kMaxSegments : m_nCount;
    std::vector<Segment> out;
    for (int i = 0; i < n; ++i)
    {
        const int e = m * m_nValues[static_cast<std::size_t>(i)] / 100;
        int x0 = kAxisX + i * s;
        int y0 = m - e;
        if (y0 < 0)
        {
            // y0 < 0 means e > m, so the divisor is not zero. With m = 50 and a value of 150, e =
            // 75 and y0 = -25: the point moves right by a third of s.
            x0 += (-y0) * s / std::abs(e);
            y0 = 0;
        }
        else if (y0 > B)
        {
            x0 += (y0 - B) * s / std::abs(e);
            y0 = B;
        }
        if (n == 1)
        {
            // A single result is a short dash at its starting point.
            out.push_back({x0, y0, x0 + 2, y0});
            break;
        }
        const int e2 = m * m_nValues[static_cast<std::size_t>(i + 1)] / 100;
        int x1 = kAxisX + (i + 1) * s;
        int y1 = m - e2;
        if (y1 < 0)
        {
            // The end point moves back to the left, by the same kind of ratio.
            x1 -= (-y1) * s / std::abs(e2);
            y1 = 0;
        }
        else if (y1 > B)
        {
            x1 -= (y1 - B) * s / std::abs(e2);
            y1 = B;
        }
        out.push_back({x0, y0, x1, y1});
    }
    return out;
}

void CScaleStatic::paintEvent(QPaintEvent*)
{
    const int R = width();
    const int B = height();
    const int m = B / 2;
    // One d stands for 20: a height of 200 gives m = 100 and d = 20, so the line for 40 lies at y
    // = 60.
    const int d = m / 5;
    QPainter painter(this);
    QFont small = font();
    small.setPixelSize(12);
    painter.setFont(small);
    painter.setPen(QColor(0, 0, 0));
    const auto label = [&painter](int x, int y, const char* text)
    {
        painter.drawText(QRect(x, y, 24, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromLatin1(text));
    };
    label(9, m - 4 * d - 6, "80");
    label(9, m - 2 * d - 6, "40");
    label(15, m - 6, "0");
    label(3, m + 2 * d - 6, "-40");
    label(3, m + 4 * d - 6, "-80");

    painter.drawLine(kAxisX, 0, kAxisX, B - 1);
    painter.drawLine(kAxisX, m, R - 1, m);
    painter.setPen(SysQColor(kColorBtnShadow));
    for (const int y : {m - 4 * d, m - 2 * d, m + 2 * d, m + 4 * d})
        painter.drawLine(kAxisX, y, R - 1, y);

    painter.setPen(QColor(255, 0, 0));
    for (const Segment& seg : Segments(R, B))
        painter.drawLine(seg.x0, seg.y0, seg.x1, seg.y1);
}
