/*
 * Converts between the stored display settings and the values a settings page edits, and holds
 * small rules for the title bar and picture names. ReadValues fills a PageValues, SwitchTableSize
 * swaps the shown face size while the page is open, and WriteValues lays the result over a copy of
 * the stored settings. The caller must keep the slider positions ReadValues gave, because
 * WriteValues compares against them to leave untouched colours alone. No state is kept between
 * calls.
 */
#include "records/DisplayPageValues.h"

#include <algorithm>
#include <cctype>

namespace displaypage
{
namespace
{
std::string Lower(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each character passes through
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Extension(const std::string& name)
{
    // A dot before the last separator belongs to a folder: "a.b/pic" has no extension.
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return Lower(name.substr(dot + 1));
}

// The clamp keeps a size outside 0 to 2 from indexing past the array.
int& FaceSlot(PageValues& values, int size)
{
    return values.faceSizes[static_cast<std::size_t>(std::clamp(size, 0, 2))];
}
} // namespace

int SliderFromComponent(int component) { return std::clamp(component, 0, 255) / 8; }

int ComponentFromSlider(int slider)
{
    const int v = std::clamp(slider, 0, kSliderMax);
    // The second term stretches the top position from 248 to 255. It is at most 7, so dividing by
    // 8 gives the same position back: 5 gives 41, and 41 / 8 is 5.
    return v * 8 + v / 4;
}

// A stored 200 opens at slider 25, which converts back to 206; returning the stored value for an
// unmoved slider prevents that drift.
int StoredComponent(int stored, int openedSlider, int slider)
{
    return slider == openedSlider ? stored : ComponentFromSlider(slider);
}

PageValues ReadValues(const CDisplaySettings& display, int designCount)
{
    PageValues v;
    v.picture = display.BGBmp;
    v.position = display.BGPos;
    v.tableSize = std::clamp(display.Size, 0, 2);
    v.faceDisplay = display.Face;
    v.hideTitle = display.HideMenu;
    v.faceSizes = {display.StretchL, display.StretchM, display.StretchS};
    v.multiple = display.PBMul;
    v.random = display.PBRnd;
    v.colour = {SliderFromComponent(display.WCR), SliderFromComponent(display.WCG),
                SliderFromComponent(display.WCB)};
    v.transparency = display.WCT;
    const int stored = static_cast<int>(display.PBList.size());
    const bool inRange =
        std::all_of(display.PBList.begin(), display.PBList.end(),
                    [designCount](int32_t design) { return design >= 0 && design < designCount; });
    // all_of is true for an empty list, so the count is tested as well. With 4 designs and several
    // on, {1, 5} falls back to {1} and {5, 1} to {0}. In the next test, max lets design 0 through
    // even when designCount is 0.
    if (display.PBMul && stored >= 1 && stored <= designCount && inRange)
        v.designs = display.PBList;
    else if (stored >= 1 && display.PBList.front() >= 0 && display.PBList.front() < std::max(designCount, 1))
        v.designs = {display.PBList.front()};
    else
        v.designs = {0};
    // Needs faceSizes and the clamped tableSize, so it comes after both.
    v.shownFaceSize = FaceSlot(v, v.tableSize);
    return v;
}

void SwitchTableSize(PageValues& values, int newSize)
{
    if (newSize == values.tableSize)
        return;
    // The shown size must be saved before tableSize changes, or it would land in the new size's
    // slot. With {100, 75, 60}, size 0 and 90 shown, switching to 1 leaves {90, 75, 60} and shows
    // 75.
    FaceSlot(values, values.tableSize) = values.shownFaceSize;
    values.tableSize = std::clamp(newSize, 0, 2);
    values.shownFaceSize = FaceSlot(values, values.tableSize);
}

std::vector<int32_t> DesignsInUse(const std::vector<int>& flags)
{
    std::vector<int32_t> designs;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            designs.push_back(static_cast<int32_t>(i));
    if (designs.empty())
        designs.push_back(0);
    return designs;
}

CDisplaySettings WriteValues(const CDisplaySettings& stored, const PageValues& values,
                             const std::array<int, 3>& openedColour)
{
    CDisplaySettings out = stored;
    PageValues v = values;
    // An edit to the shown face size reaches its slot only on a switch or here; without this step
    // the last edit would be lost.
    FaceSlot(v, v.tableSize) = v.shownFaceSize;
    out.BGBmp = v.picture;
    out.BGPos = v.position;
    out.Size = v.tableSize;
    out.Face = v.faceDisplay;
    out.HideMenu = v.hideTitle;
    out.StretchL = v.faceSizes[0];
    out.StretchM = v.faceSizes[1];
    out.StretchS = v.faceSizes[2];
    out.PBMul = v.multiple;
    out.PBList = v.designs.empty() ? std::vector<int32_t>{0} : v.designs;
    out.PBRnd = v.random;
    out.WCR = StoredComponent(stored.WCR, openedColour[0], v.colour[0]);
    out.WCG = StoredComponent(stored.WCG, openedColour[1], v.colour[1]);
    out.WCB = StoredComponent(stored.WCB, openedColour[2], v.colour[2]);
    out.WCT = std::clamp(v.transparency, 0, 100);
    return out;
}

// The enabled flag also remembers whether the rule was in force at the last call. The choice is
// saved only on entering the rule and restored only on leaving it, so repeated calls while it
// holds do not replace the saved choice with the forced one.
void UpdateTitleBar(TitleBarState& state, int screenWidth, int screenHeight, int tableSize)
{
    const bool forced = screenWidth == 640 && screenHeight == 480 && tableSize == kSmallTable;
    if (!forced)
    {
        if (!state.enabled)
            state.checked = state.saved;
        state.enabled = true;
        return;
    }
    if (state.enabled)
        state.saved = state.checked;
    state.enabled = false;
    state.checked = true;
}

bool IsBackgroundFile(const std::string& fileName)
{
    const std::string ext = Extension(fileName);
    return ext == "bmp" || ext == "jpg" || ext == "jpe";
}

// A name without an extension also counts as JPEG here.
bool IsJpegName(const std::string& name) { return Extension(name) != "bmp"; }

bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

std::string NormalisedPath(const std::string& name)
{
    std::string out = name;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Folders are compared as exact texts including the final "/". With "/d/BG/" in the list,
// "/d/BG/a.bmp" is stored as "a.bmp", while "/d/BG/x/a.bmp" keeps its full path.
std::string StoredPictureName(const std::string& path, const std::vector<std::string>& folders)
{
    const std::string normal = NormalisedPath(path);
    const std::size_t slash = normal.rfind('/');
    if (slash == std::string::npos)
        return normal;
    const std::string folder = normal.substr(0, slash + 1);
    for (const std::string& f : folders)
        if (!f.empty() && NormalisedPath(f) == folder)
            return normal.substr(slash + 1);
    return normal;
}
} // namespace displaypage
