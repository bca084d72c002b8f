/*
 * Tests the list that pairs a discard tile with a controller, using a small fake controller in
 * place of the real one. The list is filled through Append, searched by tile, and saved to and
 * loaded from a flat record of fixed size. The fake fills exactly the state size the list expects,
 * and its marker shows which controller came back from which slot. Loading must be all or nothing,
 * so damaged records are tried against a list that already has content.
 */
#include "rules/DahaiCandList.h"

#include "rules/TehaiEval.h"

#include <algorithm>
#include <memory>

#include "tests/rules/RulesTestUtil.h"

namespace
{
// A stand-in waiting controller: the hand model and a marker, in a state
// record of the waiting controller's size.
class FakeWaitCtrl : public CTehaiEval
{
public:
    static constexpr std::size_t kStateFlatSize = 11572;

    // Writes the hand model, then four bytes of marker, then zeros up to kStateFlatSize. LoadState
    // must consume the same length, or the slots after this one would be read from the wrong
    // place.
    void SaveState(platform::CByteWriter& w) const
    {
        SaveFlat(w);
        w.I32(m_nMarker);
        w.Zeros(kStateFlatSize - CTehaiEval::kFlatSize - 4);
    }
    bool LoadState(platform::CByteReader& r)
    {
        if (!LoadFlat(r))
            return false;
        m_nMarker = r.I32();
        return r.Skip(kStateFlatSize - CTehaiEval::kFlatSize - 4);
    }

    int m_nMarker = 0;
};

using CFakeCandList = CDahaiCandList<FakeWaitCtrl>;

// Builds a controller that the caller owns; the tests hand it on to Append as a unique_ptr.
std::unique_ptr<FakeWaitCtrl> Ctrl(const char* tiles, int marker)
{
    auto c = std::make_unique<FakeWaitCtrl>();
    c->AddPaiList(testutil::Hand(tiles));
    c->FindBestForm(4, 4);
    c->m_nMarker = marker;
    return c;
}

testutil::Bytes Save(const CFakeCandList& list)
{
    testutil::Bytes out;
    platform::CByteWriter w(out);
    list.SaveFlat(w);
    EXPECT_TRUE(w.Ok());
    return out;
}

// Succeeds only if the record is also used up to its last byte, so a load that stops early counts
// as a failure.
bool Load(CFakeCandList& list, const testutil::Bytes& bytes)
{
    platform::CByteReader r(bytes);
    return list.LoadFlat(r) && r.Ok() && r.Remaining() == 0;
}
} // namespace

TEST(DahaiCandList, HoldsFourteenCandidates)
{
    auto list = std::make_unique<CFakeCandList>();
    EXPECT_TRUE(list->Append(testutil::Tile("0m"), Ctrl("123m456p789s1122z", 1)));
    EXPECT_TRUE(list->Append(testutil::Tile("7z"), Ctrl("123m456p789s1125z", 2)));
    // A candidate without a controller is refused and takes no slot, so index 2 is still free
    // below.
    EXPECT_FALSE(list->Append(testutil::Tile("1m"), nullptr));
    // The red five "0m" is found as a plain "5m" when the last argument is false, but must match
    // exactly when it is true.
    EXPECT_EQ(list->FindPai(testutil::Tile("5m"), false), 0);
    EXPECT_EQ(list->FindPai(testutil::Tile("5m"), true), -1);
    EXPECT_EQ(list->FindPai(testutil::Tile("0m"), true), 0);
    EXPECT_EQ(list->FindPai(testutil::Tile("7z"), false), 1);
    EXPECT_EQ(list->GetCtrl(1)->m_nMarker, 2);
    EXPECT_EQ(list->GetCtrl(2), nullptr);
    // Two slots are taken, so twelve more appends reach the capacity of 14 and the next one must
    // fail.
    for (int i = 2; i < CFakeCandList::kCapacity; ++i)
        EXPECT_TRUE(list->Append(testutil::Tile("1s"), Ctrl("1s", i)));
    EXPECT_FALSE(list->Append(testutil::Tile("2s"), Ctrl("1s", 99)));
    EXPECT_EQ(list->GetCount(), CFakeCandList::kCapacity);
}

TEST(DahaiCandList, FlatRecordRoundTripsAndLeavesUnusedSlots)
{
    // The record is a 4-byte count and 14 slots of 4 + 11572 bytes: 4 + 14 * 11576 = 162068.
    static_assert(CFakeCandList::kFlatSize == 162068);
    CFakeCandList list;
    list.Append(testutil::Tile("0m"), Ctrl("123m456p789s1122z", 7));
    list.Append(testutil::Tile("3z"), Ctrl("19m19p19s1234567z", 8));

    // Unused slots keep what the buffer held.
    testutil::Bytes buffer(CFakeCandList::kFlatSize, 0xab);
    platform::CByteWriter w(buffer.data(), buffer.size());
    list.SaveFlat(w);
    ASSERT_TRUE(w.Ok());
    EXPECT_EQ(w.Position(), CFakeCandList::kFlatSize);
    EXPECT_EQ(buffer[0], 2);
    // The first slot starts right after the count. Its tile code is 4 for the five, with bit 0x40
    // marking it red.
    EXPECT_EQ(buffer[4], 0x40 | 4);
    EXPECT_EQ(buffer[5], 0);
    // Two slots are used, so the untouched part starts at 4 + 2 * 11576 = 23156.
    const std::size_t unused = 4 + 2 * CFakeCandList::kSlotSize;
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(unused), buffer.end(),
                            [](uint8_t b) { return b == 0xab; }));

    CFakeCandList loaded;
    // The 0xab filler is still in the unused slots, so loading must not try to read candidates
    // from them.
    ASSERT_TRUE(Load(loaded, buffer));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetPai(1), testutil::Tile("3z"));
    EXPECT_EQ(loaded.GetCtrl(1)->m_nMarker, 8);
    EXPECT_EQ(loaded.GetCtrl(0)->GetShanten(), list.GetCtrl(0)->GetShanten());
    EXPECT_EQ(Save(loaded), Save(list));
}

TEST(DahaiCandList, RefusesCorruptRecords)
{
    CFakeCandList list;
    list.Append(testutil::Tile("5p"), Ctrl("123m456p789s1122z", 7));
    const testutil::Bytes bytes = Save(list);

    struct Fault
    {
        const char* why;
        std::size_t at;
        uint32_t value;
    };
    // Offset 4 is the tile code of the first slot and offset 8 the start of its controller state,
    // so the last fault lies 28 bytes into that state.
    const Fault faults[] = {
        {"count above 14", 0, 15},
        {"a code that is no tile", 4, 0x80},
        {"the no-tile code", 4, 34},
        {"a corrupt controller state", 4 + 4 + 28, 5}, // five called melds
    };
    for (const Fault& f : faults)
    {
        SCOPED_TRACE(f.why);
        testutil::Bytes bad = bytes;
        // The tile code is a single byte; a 32-bit write would also change the bytes after it.
        if (f.at == 4)
            bad[4] = static_cast<uint8_t>(f.value);
        else
            testutil::PutU32(bad, f.at, f.value);
        CFakeCandList target;
        target.Append(testutil::Tile("9s"), Ctrl("9s", 1));
        EXPECT_FALSE(Load(target, bad));
        ASSERT_EQ(target.GetCount(), 1) << "a refused record changes nothing";
        EXPECT_EQ(target.GetPai(0), testutil::Tile("9s"));
    }
    // With one candidate stored, the missing byte belongs to an unused slot, yet the record must
    // still have its full length.
    const testutil::Bytes shortRecord(bytes.begin(), bytes.end() - 1);
    CFakeCandList target;
    EXPECT_FALSE(Load(target, shortRecord));
}
