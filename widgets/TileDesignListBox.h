#pragma once

#include "picture/DibPicture.h"
#include "widgets/WheelListBox.h"

#include <memory>
#include <vector>

// The list of tile designs: one line per design with a check glyph and the
// design's upright and lying tiles. A click on the glyph (or Space, or a
// middle click) toggles whether the design is in use; in multiple mode a
// toggle on one of several selected designs sets all of them to the opposite
// of the clicked one, in single mode exactly one design is in use. Every
// toggle reports SelChange with the control id.
class CTileDesignListBox : public CWheelListBox
{
    Q_OBJECT

public:
    static constexpr int kLineHeight = 54;
    // Each design takes a band of 70 pixels of the designs picture.
    static constexpr int kDesignBand = 70;

    explicit CTileDesignListBox(QWidget* parent = nullptr);
    ~CTileDesignListBox() override;

    // Takes the designs picture (picture 242): one line per band, none in use.
    void SetDesigns(std::unique_ptr<CDibPicture> designs);
    int GetCapacity() const { return static_cast<int>(m_Flags.size()); }
    int GetFlag(int item) const;
    void SetFlag(int item, int flag);

    void SetMultiple(bool multiple);
    bool IsMultiple() const { return m_bMultiple; }
    void Toggle(int item);

    // Composes one line's picture as it is drawn (for painting and tests).
    void ComposeLine(CDibPicture& line, int item, bool marked, bool focused) const;

signals:
    void SelChange(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void OnMiddleClick(const QPoint& at) override;

private:
    class CDelegate;
    // True when the click was on a line's glyph column (and is consumed).
    bool OnLeftClick(const QPoint& at);

    std::vector<int> m_Flags;
    std::unique_ptr<CDibPicture> m_pDesigns;
    bool m_bMultiple = false;
};
