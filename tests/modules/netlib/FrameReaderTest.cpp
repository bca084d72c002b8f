/*
 * Tests the bytes that pass between a client and a host, from the key agreement up to the decoded
 * message. Two key pairs swap hellos, agree on a secret and derive a key for each direction; a
 * CSealer then appends sealed frames to a byte stream, and a CFrameReader holding the same key
 * takes them out again in order. A reader and its sealer must start together and stay in step, so
 * a damaged, foreign or repeated frame does not open. The last tests take the message encoding
 * alone, without any sealing.
 */
#include "modules/netlib/NetWire.h"
#include "modules/netlib/SealedChannel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using netlib::CFrameReader;
using netlib::CSealer;

// Sealers made from the same fill can open each other's frames; different fills stand for
// different keys.
std::array<uint8_t, netlib::kKeySize> Key(uint8_t fill)
{
    std::array<uint8_t, netlib::kKeySize> k{};
    k.fill(fill);
    return k;
}

TEST(SealedChannel, BothSidesAgreeOnTheKeysAndTheFramesOpen)
{
    netlib::CKeyPair client;
    netlib::CKeyPair host;
    // These checks stop the test on failure, because the lines below dereference the results.
    ASSERT_TRUE(client.Ok() && host.Ok());
    auto hostKey = netlib::ParseHello(host.Hello());
    auto clientKey = netlib::ParseHello(client.Hello());
    ASSERT_TRUE(hostKey && clientKey);
    auto s1 = client.Agree(*hostKey);
    auto s2 = host.Agree(*clientKey);
    ASSERT_TRUE(s1 && s2);
    EXPECT_EQ(*s1, *s2);
    // Both sides pass the client's public key first, whichever side they are, so that they derive
    // the same pair of keys.
    auto k1 = netlib::DeriveKeys(*s1, client.PublicKey(), host.PublicKey());
    auto k2 = netlib::DeriveKeys(*s2, client.PublicKey(), host.PublicKey());
    ASSERT_TRUE(k1 && k2);
    EXPECT_NE(k1->clientToHost, k1->hostToClient);
    CSealer sealer(k1->clientToHost);
    CFrameReader reader{CSealer(k2->clientToHost)};
    std::vector<uint8_t> stream;
    // The frames hold 10, 11 and 12 bytes filled with 0, 1 and 2, so size and content both show a
    // frame out of order.
    for (uint8_t i = 0; i < 3; ++i)
        ASSERT_TRUE(sealer.Seal(std::vector<uint8_t>(10 + i, i), stream));
    // Byte by byte: frames come out whole and in order.
    std::vector<uint8_t> plain;
    int frames = 0;
    for (uint8_t byte : stream)
    {
        reader.Append(std::span<const uint8_t>(&byte, 1));
        while (reader.Next(plain) == CFrameReader::Result::Frame)
        {
            EXPECT_EQ(plain, std::vector<uint8_t>(10 + frames, static_cast<uint8_t>(frames)));
            ++frames;
        }
    }
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(reader.HasPartial());
}

TEST(SealedChannel, ALowOrderPeerKeyGivesNoSecret)
{
    netlib::CKeyPair own;
    const std::array<uint8_t, netlib::kKeySize> zero{};
    EXPECT_FALSE(own.Agree(zero));
    std::array<uint8_t, netlib::kHelloSize> hello = own.Hello();
    hello[0] = 'X';
    EXPECT_FALSE(netlib::ParseHello(hello));
}

TEST(FrameReader, RejectsEveryBadFrame)
{
    std::vector<uint8_t> good;
    CSealer(Key(1)).Seal(std::vector<uint8_t>(20, 7), good);
    std::vector<uint8_t> flipped = good;
    // Byte 10 lies behind the four length bytes, so the frame still arrives whole and only the
    // seal can show the change.
    flipped[10] ^= 1;
    std::vector<uint8_t> otherKey;
    CSealer(Key(2)).Seal(std::vector<uint8_t>(20, 7), otherKey);
    std::vector<uint8_t> tooLong = {0, 0, 0, 0};
    // The length counts the plain bytes and the tag, so this is the smallest length over the cap.
    const uint32_t over = netlib::kMaxFramePlain + netlib::kTagSize + 1;
    std::memcpy(tooLong.data(), &over, 4);
    struct Case
    {
        const char* why;
        std::vector<uint8_t> bytes;
        CFrameReader::Result expected;
    };
    const std::vector<Case> cases = {
        {"a good frame", good, CFrameReader::Result::Frame},
        {"a length over the cap, before its bytes arrive", tooLong, CFrameReader::Result::BadLength},
        {"a length below the tag", {3, 0, 0, 0, 1, 2, 3}, CFrameReader::Result::BadLength},
        {"a flipped bit", flipped, CFrameReader::Result::BadSeal},
        {"another key", otherKey, CFrameReader::Result::BadSeal},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), CFrameReader::Result::NeedMore},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // A new reader for each case, since a failure sticks and an opened frame moves the reader
        // on.
        CFrameReader reader{CSealer(Key(1))};
        reader.Append(c.bytes);
        std::vector<uint8_t> plain;
        EXPECT_EQ(reader.Next(plain), c.expected);
        if (c.expected == CFrameReader::Result::NeedMore)
        {
            EXPECT_TRUE(reader.HasPartial());
        }
        if (c.expected == CFrameReader::Result::BadLength || c.expected == CFrameReader::Result::BadSeal)
        {
            // The failure sticks: nothing more comes out of this stream.
            EXPECT_TRUE(reader.Failed());
            // This frame opens on a new reader, as the first case shows, so only the earlier
            // failure can hold it back.
            reader.Append(good);
            EXPECT_NE(reader.Next(plain), CFrameReader::Result::Frame);
        }
    }
}

TEST(FrameReader, AReplayedFrameDoesNotOpen)
{
    std::vector<uint8_t> first;
    CSealer sealer(Key(3));
    sealer.Seal(std::vector<uint8_t>(5, 1), first);
    CFrameReader reader{CSealer(Key(3))};
    std::vector<uint8_t> plain;
    reader.Append(first);
    ASSERT_EQ(reader.Next(plain), CFrameReader::Result::Frame);
    // The bytes and the key are the ones that just worked; only the frame's place in the stream
    // differs.
    reader.Append(first);
    EXPECT_EQ(reader.Next(plain), CFrameReader::Result::BadSeal);
}

TEST(NetWire, MessagesSurviveTheirEncoding)
{
    netlib::CWireMsg m;
    m.type = netlib::WireType::Event;
    m.event = netlib::EventKind::AddGroup;
    m.a = 5;
    m.b = 6;
    m.c = 7;
    m.name = "group";
    m.data.assign(28, 3);
    auto back = netlib::DecodeWire(netlib::EncodeWire(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->a, 5u);
    EXPECT_EQ(back->name, "group");
    EXPECT_EQ(back->data, m.data);
}

TEST(NetWire, RejectsMalformedMessages)
{
    netlib::CWireMsg cmd;
    cmd.type = netlib::WireType::Command;
    cmd.data.assign(30, 1);
    std::vector<uint8_t> good = netlib::EncodeWire(cmd);
    std::vector<uint8_t> overBlock = good;
    const uint32_t huge = netlib::kMaxWireBlock + 1;
    // Offset 17 is where an encoded command keeps the length of its data, so this must follow any
    // change to that layout.
    std::memcpy(overBlock.data() + 17, &huge, 4);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    struct Case
    {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    // The handwritten cases begin with the type byte: 99 is no type, 1 is followed by a name
    // length of 200, and 4 by the event 42.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"an unknown type", {99}},
        {"a block longer than its limit", overBlock},
        {"a block longer than the message", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"bytes left over", trailing},
        {"a name longer than its limit", {1, 200}},
        {"an unknown event", {4, 42}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(netlib::DecodeWire(c.bytes));
    }
}
} // namespace
