#pragma once

// What a computer player builds its hand toward: the form of the hand and,
// for a standard hand, the value it plays for. The keep weights of the hand
// parts follow both.
enum : int
{
    kHandFormStandard = 0,
    kHandFormSevenPairs = 1,
    kHandFormKokushi = 2,
};
enum : int
{
    kValueModeNone = 0,
    kValueModeOneSuit = 1,
    kValueModeChanta = 2,
    kValueModeTriplets = 3,
    kValueModeKokushi = 4,
    kValueModePinfuTanyao = 5,
};
