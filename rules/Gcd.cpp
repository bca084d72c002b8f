/*
 * Euclid's algorithm on absolute values: 12 and 18 reduce through remainders to 6.
 */
#include "rules/Gcd.h"

#include <cstdlib>

int CalcGcd(int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    a = std::abs(a);
    b = std::abs(b);
    while (b != 0)
    {
        const int t = a % b;
        a = b;
        b = t;
    }
    return a;
}
