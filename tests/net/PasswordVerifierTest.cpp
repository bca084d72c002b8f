#include "net/PasswordVerifier.h"

#include <array>
#include <gtest/gtest.h>

namespace
{
using entryproof::CPasswordVerifier;

// Small counts keep the test quick; the scheme is the same at any count.
constexpr uint32_t kQuick = entryproof::kMinIterations;

TEST(PasswordVerifier, KeepsNoPasswordAndMatchesOnlyItsOwn)
{
    const auto v = CPasswordVerifier::Make("abc123", kQuick);
    ASSERT_TRUE(v);
    const std::string text = v->ToText();
    EXPECT_EQ(text.find("abc123"), std::string::npos);
    const auto back = CPasswordVerifier::FromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToText(), text);
    EXPECT_TRUE(back->Matches("abc123"));
    EXPECT_FALSE(back->Matches("abc124"));
    EXPECT_FALSE(back->Matches(""));
    const auto again = CPasswordVerifier::Make("abc123", kQuick);
    EXPECT_NE(again->salt, v->salt) << "each verifier has its own salt";
    EXPECT_EQ(CPasswordVerifier::Unpack(v->Pack())->ToText(), text);
}

TEST(PasswordVerifier, RefusesEveryDamagedText)
{
    const std::string good = CPasswordVerifier::Make("pw", kQuick)->ToText();
    const std::size_t last = good.rfind('$');
    struct Case
    {
        const char* why;
        std::string text;
    };
    const Case cases[] = {
        {"no tag", good.substr(1)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a part missing", good.substr(0, last)},
        {"a part too many", good + "$00"},
        {"not hex", good.substr(0, good.size() - 1) + "g"},
        {"too few iterations", "$tvscram1$1$" + good.substr(good.find('$', 10) + 1)},
        {"too many iterations", "$tvscram1$99999999$" + good.substr(good.find('$', 10) + 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(CPasswordVerifier::FromText(c.text));
    }
    std::array<uint8_t, entryproof::kPackedSize> packed = CPasswordVerifier::Make("pw", kQuick)->Pack();
    packed[entryproof::kSaltSize + 3] = 0x7F; // a count no host may ask for
    EXPECT_FALSE(CPasswordVerifier::Unpack(packed));
}

// The proof opens only the handshake it was made for: another challenge,
// another channel, another player or name, or another password fails.
TEST(PasswordVerifier, AProofHoldsForItsOwnHandshakeOnly)
{
    const auto v = CPasswordVerifier::Make("abc123", kQuick);
    ASSERT_TRUE(v);
    const std::array<uint8_t, 16> challenge{1};
    const std::array<uint8_t, 16> otherChallenge{2};
    const std::array<uint8_t, 16> nonce{3};
    const std::array<uint8_t, 32> channel{4};
    const std::array<uint8_t, 32> otherChannel{5};
    auto auth = [&](const std::string& name, uint32_t player, std::span<const uint8_t> ch,
                    std::span<const uint8_t> binding)
    { return entryproof::AuthMessage(name, player, ch, nonce, v->salt, v->iterations, binding); };
    const auto proof =
        entryproof::MakeClientProof("abc123", v->salt, v->iterations, auth("Alice", 7, challenge, channel));
    ASSERT_TRUE(proof);
    EXPECT_TRUE(entryproof::CheckClientProof(*v, auth("Alice", 7, challenge, channel), proof->proof));
    EXPECT_EQ(proof->serverSignature, entryproof::ServerSignature(*v, auth("Alice", 7, challenge, channel)))
        << "the host that holds the verifier answers with what the player expects";
    struct Case
    {
        const char* why;
        std::vector<uint8_t> message;
    };
    const Case cases[] = {
        {"replayed to another challenge", auth("Alice", 7, otherChallenge, channel)},
        {"relayed to another channel", auth("Alice", 7, challenge, otherChannel)},
        {"another player id", auth("Alice", 8, challenge, channel)},
        {"another name", auth("Alicf", 7, challenge, channel)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(entryproof::CheckClientProof(*v, c.message, proof->proof));
    }
    const auto wrong =
        entryproof::MakeClientProof("abc124", v->salt, v->iterations, auth("Alice", 7, challenge, channel));
    EXPECT_FALSE(entryproof::CheckClientProof(*v, auth("Alice", 7, challenge, channel), wrong->proof));
    EXPECT_FALSE(entryproof::MakeClientProof("abc123", v->salt, entryproof::kMaxIterations + 1,
                                             auth("Alice", 7, challenge, channel)))
        << "a host cannot make the player's machine work without end";
}
} // namespace
