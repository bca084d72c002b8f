#pragma once

#include "screen/DragPopupWnd.h"

// The beginner parlour's tile-name window: it names the tile under the
// mouse pointer in words ("一萬", "東", ...) on picture 188 of the graphics
// module, 56 x 36 pixels.
class CPaiNamePanel : public CDragPopupWnd
{
    Q_OBJECT

public:
    static constexpr int kWidth = 56;
    static constexpr int kHeight = 36;
    static constexpr int kNoTile = 34;
    static constexpr unsigned kPictureId = 188;

    explicit CPaiNamePanel(QWidget* owner = nullptr);
    ~CPaiNamePanel() override;

    // The name of a tile kind 0-33; empty for any other.
    static QString TileName(int kind);

    // Loads the background and makes the surface; false when either fails.
    bool Create(const platform::CResourceModule& module);
    void Destroy();
    void Show(bool show);
    // Shows a tile kind (34 none); nothing when it is the one shown.
    void SetTile(int kind);
    int GetTile() const { return m_nTile; }
    // How often the surface was painted anew.
    int GetRepaintCount() const { return m_nRepaints; }

private:
    void Repaint();

    int m_nTile = kNoTile;
    int m_nRepaints = 0;
};
