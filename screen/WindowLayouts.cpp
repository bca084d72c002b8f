#include "screen/WindowLayouts.h"

#include "screen/ScreenPanels.h"

#include <algorithm>

using namespace screenpanel;

namespace
{
// Pairs 3-21 (x, y) of the built-in layouts: size 0-2, then -1 and -2.
constexpr int kBuiltinPairs = 19;
constexpr int kBuiltin[3][2][kBuiltinPairs * 2] = {
    {{308, 648, 812, 368, 778, 520, 1,   1,   0,   0,   780, 0,   484, 390, 630, 176, 344, 124, 188, 356,
      480, 501, 626, 289, 340, 236, 183, 468, 378, 432, 572, 280, 378, 128, 184, 280, 0,   0},
     {308, 648, 408, 256, 434, 450, 1,   1,   0,   0,   780, 0,   820, 536, 824, 264, 434, 0,   0,   264,
      800, 640, 800, 392, 536, 0,   0,   392, 378, 432, 572, 280, 378, 128, 184, 280, 0,   0}},
    {{168, 392, 628, 204, 594, 356, 1,   1,   0,   0,   600, 0,   418, 294, 572, 76,  248, 52,  78,  270,
      414, 408, 568, 188, 242, 164, 74,  382, 288, 348, 480, 200, 286, 48,  92,  200, 0,   0},
     {168, 392, 532, 68,  388, 278, 1,   1,   0,   0,   600, 0,   4,   370, 644, 196, 332, 0,   4,   192,
      0,   482, 616, 292, 424, 44,  0,   288, 288, 348, 480, 200, 286, 48,  92,  200, 0,   0}},
    {{188, 384, 508, 84,  474, 238, 1,   1,   0,   0,   0,   240, 324, 250, 464, 72,  200, 42,  62,  226,
      320, 364, 460, 184, 194, 154, 58,  338, 224, 316, 420, 168, 226, 16,  30,  168, 0,   0},
     {188, 384, 508, 10,  474, 252, 1,   1,   0,   0,   0,   240, 6,   312, 516, 154, 206, -6,  4,   144,
      252, 284, 368, 196, 248, 108, 112, 196, 224, 316, 420, 168, 226, 16,  30,  168, 0,   0}},
};

constexpr int kFaceToPlateGap = 16;

int ClampSize(int size) { return std::clamp(size, 0, CAppSettings::kSizeCount - 1); }
} // namespace

namespace windowlayout
{
PanelPositions Builtin(int size, int layout)
{
    PanelPositions record{};
    const int* values = kBuiltin[ClampSize(size)][layout == -2 ? 1 : 0];
    for (int i = 0; i < kBuiltinPairs; ++i)
        record[static_cast<std::size_t>(kTileNameWindow + i)] = {values[2 * i], values[2 * i + 1]};
    return record;
}

bool IsLayoutAvailable(const CAppSettings& settings, int size, int slot)
{
    return (slot >= -2 && slot <= 0) || settings.IsPanelLayoutValid(size, slot);
}

void SaveLayout(CAppSettings& settings, int size, int slot, const CScreenPanels& panels,
                const PanelPositions& windows)
{
    PanelPositions record{};
    for (int i = kTileNameWindow; i < kFirstPanel; ++i)
        record[static_cast<std::size_t>(i)] = windows[static_cast<std::size_t>(i)];
    for (int p = 0; p < kPanels; ++p)
    {
        const EngineRect r = panels.GetPanelRect(p, CScreenPanels::kTarget);
        record[static_cast<std::size_t>(kFirstPanel + p)] = {r.left, r.top};
    }
    settings.SetPanelLayout(size, slot, record);
    settings.SetLayoutPriority(panels.PanelOrderText());
}

PanelPositions ApplyLayout(const CAppSettings& settings, int size, int slot, CScreenPanels& panels)
{
    PanelPositions record{};
    if (slot < 0 || !settings.GetPanelLayout(size, slot, record))
        record = Builtin(size, slot == -2 ? -2 : -1);
    for (int p = 0; p < kPanels; ++p)
    {
        const PanelPos& pos = record[static_cast<std::size_t>(kFirstPanel + p)];
        panels.MovePanel(p, pos.X, pos.Y);
    }
    std::string order;
    if (slot < 0 || !settings.GetLayoutPriority(order) || !panels.ApplyPanelOrderText(order))
        panels.ApplyPanelOrderText({});
    panels.ResetPanelLayout(false, false);
    for (int p = kPanelFace; p < kPanelFace + 4; ++p)
        AlignNamePlate(panels, p);
    return record;
}

void AlignNamePlate(CScreenPanels& panels, int p)
{
    int face = 0, plate = 0;
    if (p >= kPanelFace && p < kPanelFace + 4)
        face = p, plate = p + 4;
    else if (p >= kPanelNamePlate && p < kPanelNamePlate + 4)
        face = p - 4, plate = p;
    else
        return;
    int w = 0, h = 0, pw = 0, ph = 0;
    panels.GetPanelSize(face, w, h);
    panels.GetPanelSize(plate, pw, ph);
    const EngineRect f = panels.GetPanelRect(face);
    const EngineRect n = panels.GetPanelRect(plate);
    if (p == face)
        panels.MovePanel(plate, f.left - (pw - w) / 2, f.top + h - ph + kFaceToPlateGap);
    else
        panels.MovePanel(face, n.left + (pw - w) / 2, n.top + ph - h - kFaceToPlateGap);
    panels.BringPanelToTop(face);
    panels.BringPanelToTop(plate);
}
} // namespace windowlayout
