#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>

#include <memory>

class QPainter;

namespace gfxgen
{
// One SVG tile set of kmahjongglib: its blank tile and the face elements,
// drawn flat onto a face rectangle of any size.
class CTileSet
{
public:
    // Kinds 0-33: characters 1-9, circles 1-9, bamboos 1-9, then east, south,
    // west, north, white, green and red dragon.
    static constexpr int kKindCount = 34;

    explicit CTileSet(const QString& name);
    bool IsValid() const { return m_valid; }
    const QString& Name() const { return m_name; }

    // The face of a kind over the set's blank face, filling size. A red copy
    // has its face inked red.
    QImage Face(int kind, bool red, QSize size) const;

private:
    static QString ElementOf(int kind);

    QString m_name;
    std::unique_ptr<QSvgRenderer> m_svg;
    bool m_valid = false;
    double m_tileW = 0;
    double m_tileH = 0;
    double m_faceW = 0;
    double m_faceH = 0;
};
} // namespace gfxgen
