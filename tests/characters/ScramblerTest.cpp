/*
 * Checks that ScrambleString and UnscrambleString undo each other in place for a range of lengths
 * and time values. UnscrambleString gets the text alone, without the time it was scrambled at, and
 * must still find the password.
 */
#include "characters/Scrambler.h"

#include <gtest/gtest.h>

TEST(Scrambler, EveryPasswordComesBackWhateverTheTime)
{
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (std::size_t length = 1; length <= kScrambleMaxLength; ++length)
    {
        for (const uint64_t now : {uint64_t{0}, uint64_t{1}, uint64_t{1700000000}, uint64_t{1700000001},
                                   uint64_t{0xFFFFFFFFFFFFull}})
        {
            std::string password;
            // The characters depend on the position, the length and the time. For length 2 at time
            // 0 the indices are 2 and 9, so the password is "29".
            for (std::size_t i = 0; i < length; ++i)
                password += alphabet[(i * 7 + length + now) % alphabet.size()];
            SCOPED_TRACE(password + " at " + std::to_string(now));
            std::string text = password;
            ScrambleString(text, now);
            EXPECT_EQ(text.size(), length);
            UnscrambleString(text);
            EXPECT_EQ(text, password);
        }
    }
}

TEST(Scrambler, ConsecutiveSecondsGiveDifferentForms)
{
    std::string a = "Secret42";
    std::string b = a;
    ScrambleString(a, 1700000000);
    ScrambleString(b, 1700000001);
    EXPECT_NE(a, b);
    UnscrambleString(a);
    UnscrambleString(b);
    EXPECT_EQ(a, "Secret42");
    EXPECT_EQ(b, "Secret42");
}

TEST(Scrambler, EmptyStaysEmptyAndLongTextsAreCut)
{
    std::string empty;
    ScrambleString(empty, 5);
    EXPECT_TRUE(empty.empty());
    UnscrambleString(empty);
    EXPECT_TRUE(empty.empty());

    std::string longText = "ABCDEFGHIJKLMNOPQRST"; // 20 characters
    ScrambleString(longText, 12345);
    // Scrambling keeps the first 17 of the 20 characters, so R, S and T are lost and cannot come
    // back.
    EXPECT_EQ(longText.size(), 17u);
    UnscrambleString(longText);
    EXPECT_EQ(longText, "ABCDEFGHIJKLMNOPQ");
}
