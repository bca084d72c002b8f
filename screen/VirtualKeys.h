#pragma once

#include <cstdint>

// The key codes that the document, the screens and the game engine read
// (the Windows virtual-key codes), and the flags that come with a key and a
// mouse event.
namespace vk
{
constexpr unsigned kBack = 0x08;
constexpr unsigned kTab = 0x09;
constexpr unsigned kReturn = 0x0D;
constexpr unsigned kShift = 0x10;
constexpr unsigned kControl = 0x11;
constexpr unsigned kMenu = 0x12; // Alt
constexpr unsigned kPause = 0x13;
constexpr unsigned kEscape = 0x1B;
constexpr unsigned kSpace = 0x20;
constexpr unsigned kPrior = 0x21;
constexpr unsigned kNext = 0x22;
constexpr unsigned kEnd = 0x23;
constexpr unsigned kHome = 0x24;
constexpr unsigned kLeft = 0x25;
constexpr unsigned kUp = 0x26;
constexpr unsigned kRight = 0x27;
constexpr unsigned kDown = 0x28;
constexpr unsigned kInsert = 0x2D;
constexpr unsigned kDelete = 0x2E;
// '0'-'9' are 0x30-0x39, 'A'-'Z' 0x41-0x5A.
constexpr unsigned kNumpad0 = 0x60;
constexpr unsigned kMultiply = 0x6A;
constexpr unsigned kAdd = 0x6B;
constexpr unsigned kSubtract = 0x6D;
constexpr unsigned kDecimal = 0x6E;
constexpr unsigned kDivide = 0x6F;
constexpr unsigned kF1 = 0x70; // F1-F12 are 0x70-0x7B

// The key flags: bit 14 is set when the key was already down (a repeat).
constexpr unsigned kFlagPrevious = 0x4000;
} // namespace vk

// Mouse key-state flags.
namespace mk
{
constexpr unsigned kLButton = 0x01;
constexpr unsigned kRButton = 0x02;
constexpr unsigned kShift = 0x04;
constexpr unsigned kControl = 0x08;
constexpr unsigned kMButton = 0x10;
} // namespace mk

// The mouse events the view hands on.
namespace mouseev
{
constexpr int kLeftDown = 0;
constexpr int kLeftUp = 1;
constexpr int kRightDown = 2;
constexpr int kRightUp = 3;
constexpr int kMove = 4;
constexpr int kWheel = 5;
constexpr int kMiddleDown = 6;
constexpr int kMiddleUp = 7;
// The capture was lost or a pop-up opened; the point is (-1, -1).
constexpr int kCancel = 8;
} // namespace mouseev
