#pragma once

// The greatest common divisor of two positive integers; 0 when either is 0.
// The yaku table combines step conditions with it.
int CalcGcd(int a, int b);
