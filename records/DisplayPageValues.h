#pragma once

#include "records/AppSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The values of the display settings page and how they turn into the stored
// display settings: five-bit colour sliders, the face size per table size,
// the tile designs in use, the title-bar rule of the smallest screen and the
// table background's name. Nothing here needs a window.
namespace displaypage
{
inline constexpr int kSliderMax = 31;
inline constexpr int kFaceSizeMin = 20;
inline constexpr int kFaceSizeMax = 120;
inline constexpr int kSmallTable = 2;

// An eight-bit component shown on a five-bit slider, and back: v × 8 + v / 4,
// so 31 gives 255 and 16 gives 132.
int SliderFromComponent(int component);
int ComponentFromSlider(int slider);
// The component to store: the stored one while its slider stayed where the
// page put it, so that opening and closing the page changes no colour.
int StoredComponent(int stored, int openedSlider, int slider);

// What the page edits, read from the display settings.
struct PageValues
{
    std::string picture;
    int position = 0;
    int tableSize = 0;
    int faceDisplay = 0;
    int hideTitle = 0;
    std::array<int, 3> faceSizes{100, 75, 60};
    int shownFaceSize = 100;
    int multiple = 1;
    int random = 0;
    std::vector<int32_t> designs{0};
    std::array<int, 3> colour{}; // five-bit sliders
    int transparency = 50;
};
// The page's values of the settings; designCount is how many designs the
// designs picture offers: the stored list is kept when several designs are
// on and it holds 1 to designCount entries, else only its first entry.
PageValues ReadValues(const CDisplaySettings& display, int designCount);
// Switching the table size: the shown face size goes back to the old size's
// slot and the new size's face size is shown.
void SwitchTableSize(PageValues& values, int newSize);
// The designs in use from the list's flags: the flagged ones in index order,
// design 0 alone when none is flagged.
std::vector<int32_t> DesignsInUse(const std::vector<int>& flags);
// The settings the page writes: the others stay as they were.
CDisplaySettings WriteValues(const CDisplaySettings& stored, const PageValues& values,
                             const std::array<int, 3>& openedColour);

// The title-bar rule: on a 640 × 480 screen with the small table the title
// bar is always hidden and its check box disabled; the user's own choice is
// kept aside and comes back when either condition ends.
struct TitleBarState
{
    bool enabled = true;
    bool checked = false;
    bool saved = false; // the user's own choice while the box is disabled
};
void UpdateTitleBar(TitleBarState& state, int screenWidth, int screenHeight, int tableSize);

// Background pictures: a file the list offers (by extension, any letter case).
bool IsBackgroundFile(const std::string& fileName);
// Whether the picture must be test-loaded as JPEG: any name not ending in ".bmp".
bool IsJpegName(const std::string& name);
// The stored form of a chosen file: the bare name when it lies directly in
// one of the background folders (each ending in "/"), else the full path.
std::string StoredPictureName(const std::string& path, const std::vector<std::string>& folders);
// Whether a stored picture name has a folder part ("/" or "\").
bool HasFolder(const std::string& name);
// A stored name with "/" for the separators of an older stored form.
std::string NormalisedPath(const std::string& name);
} // namespace displaypage
