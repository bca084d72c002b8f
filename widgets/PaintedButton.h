#pragma once

#include "picture/DibPicture.h"

#include <QAbstractButton>

class CDibPalette;

// What the painted check box and radio button share: a 16 × 16 glyph of the
// button graphic (picture 142) and a caption, composed over a copy of what
// the dialog paints beneath the control in the control's own 16-bit surface.
// The check state is the control's own (0 unchecked, 1 checked; other values
// are only drawn); a click reports itself as BnClicked with the control id.
class CPaintedButton : public QAbstractButton
{
    Q_OBJECT

public:
    // Where the glyph cells lie in the button graphic.
    struct GlyphCells
    {
        int row;
        int unchecked;
        int checked;
        int other;
        int disabledUnchecked;
        int disabledOther;
    };
    static constexpr GlyphCells kCheckCells = {105, 64, 16, 96, 80, 96};
    static constexpr GlyphCells kRadioCells = {89, 48, 32, 128, 144, 128};
    // The x of a state's cell.
    static int CellX(const GlyphCells& cells, int state, bool enabled);

    CPaintedButton(const GlyphCells& cells, const QString& text, QWidget* parent);

    // Stores the text colour and the glyph picture and makes the surface.
    bool SetImages(const CDibPalette* palette, uint32_t textColour, const CDibSurface* glyphs);
    // The dialog's background: the control then stands on what the dialog
    // paints; without one it fills itself with the button-face colour.
    void SetBitmap(const CDibPicture* background) { m_pBackground = background; }

    int GetCheckState() const { return m_nCheck; }
    // Stores any state and repaints, without notification or group handling.
    void SetCheckState(int state);
    // BM_GETCHECK: 1 when the state is not 0.
    int GetCheck() const { return m_nCheck != 0 ? 1 : 0; }

    void SetShowCaption(bool show);
    bool IsCaptionShown() const { return m_bShowCaption; }

    QSize sizeHint() const override;
    // The composed surface of the last paint (for tests).
    const CDibPicture& GetSurface() const { return m_Surface; }

signals:
    void BnClicked(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Space reports its click when it comes up (after a press that acted).
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void NotifyClicked();

    int m_nCheck = 0;
    bool m_bSpaceDown = false;

private:
    // The caption's left edge and the extra rows it moves down.
    virtual int TextLeft() const = 0;
    virtual int TextDrop() const = 0;
    virtual QSize FocusBoxWithoutCaption() const = 0;

    const GlyphCells m_Cells;
    CDibPicture m_Surface;
    const CDibPicture* m_pBackground = nullptr;
    const CDibSurface* m_pGlyphs = nullptr;
    uint32_t m_crText = 0;
    bool m_bShowCaption = true;
};

// Draws a dotted focus rectangle (the last row and column inside the rectangle).
void DrawFocusRect(class QPainter& painter, const QRect& rect);
