#pragma once

#include <cstdint>

// The desktop's element colours, asked by painted controls for their face and
// text colours. The program keeps the classic desktop scheme on every machine,
// so its dialogs look the same everywhere.
inline constexpr int kColorWindow = 5;
inline constexpr int kColorWindowText = 8;
inline constexpr int kColorBtnFace = 15;
inline constexpr int kColorBtnShadow = 16;
inline constexpr int kColorGrayText = 17;
inline constexpr int kColorBtnText = 18;
inline constexpr int kColorBtnHighlight = 20;

// The colour reference (0x00BBGGRR) of a desktop element; 0 for an unknown index.
uint32_t GetSysColor(int index);
