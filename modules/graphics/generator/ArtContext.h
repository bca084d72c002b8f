#pragma once

#include "modules/graphics/GfxTable.h"
#include "modules/graphics/generator/TileSet.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace gfxgen
{
// What the painters share: the tile designs, the fonts and a seeded noise
// source (the same every run, so the pictures are the same every build).
class CArtContext
{
public:
    CArtContext();

    int DesignCount() const { return static_cast<int>(m_designs.size()); }
    const CTileSet& Design(int index) const { return *m_designs.at(static_cast<std::size_t>(index)); }

    static QFont Gothic(int pixelSize, bool bold = false);
    static QFont Mincho(int pixelSize, bool bold = false);

private:
    std::vector<std::unique_ptr<CTileSet>> m_designs;
};

// A small linear congruential generator: its sequence is fixed by its seed
// on every machine and library.
class CNoise
{
public:
    explicit CNoise(uint32_t seed) : m_state(seed) {}
    // 0 .. 32767
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }
    // -range .. range
    int Around(int range) { return range == 0 ? 0 : Next() % (2 * range + 1) - range; }

private:
    uint32_t m_state;
};

// The painters' shared palette: ink and paper of the dialogs and pages, and
// the gold of frames and titles.
inline const QColor kInk(0x2b, 0x2a, 0x28);
inline const QColor kPaper(0xec, 0xe6, 0xd8);
inline const QColor kFrame(0x7d, 0x70, 0x5c);
inline const QColor kIndigo(0x2c, 0x4a, 0x7e);
inline const QColor kVermilion(0xc8, 0x32, 0x28);
inline const QColor kGold(0xd8, 0xb0, 0x5a);

inline QRectF ToQ(const gfx::Rect& r) { return QRectF(r.x, r.y, r.w, r.h); }

// A new picture of the table's size, transparent (the key) everywhere.
QImage NewPicture(const gfx::Picture& picture);
// A picture of the given size, transparent.
QImage NewImage(int width, int height);

// Washi paper: a warm light ground with fibres, for dialog backgrounds.
void PaintPaper(QImage& image, const QRect& area, QColor base, uint32_t seed);

// Text centred in a rectangle, with an optional one-pixel shadow below right.
void DrawCentred(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, QColor colour,
                 QColor shadow = QColor());

// A raised paper button with its caption: state 0 normal, 1 pressed, 2
// disabled, 3 focused.
void PaintPaperButton(QPainter& p, const QRectF& cell, const QString& caption, int state, int fontSize);

using PaintFn = QImage (*)(const CArtContext&, const gfx::Picture&);
void RegisterDialogArt(std::map<unsigned, PaintFn>& painters);
void RegisterTileArt(std::map<unsigned, PaintFn>& painters);
void RegisterScreenArt(std::map<unsigned, PaintFn>& painters);
void RegisterGameArt(std::map<unsigned, PaintFn>& painters);
} // namespace gfxgen
