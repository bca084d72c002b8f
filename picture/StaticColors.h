#pragma once

#include <cstdint>

// The twenty static desktop colours (red, green, blue): ten at the start of a
// system palette and ten at its end.
inline constexpr uint8_t kStaticColorsLow[10][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},
                                                    {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
                                                    {0, 128, 128},   {192, 192, 192}, {192, 220, 192},
                                                    {166, 202, 240}};
inline constexpr uint8_t kStaticColorsHigh[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128},
                                                     {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                                     {0, 0, 255},     {255, 0, 255},   {0, 255, 255},
                                                     {255, 255, 255}};
