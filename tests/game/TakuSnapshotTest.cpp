/*
 * Pins the binary layout of the seat and table snapshots and the behaviour of saving and loading
 * them. KnownPosition plays a fixed position; the layout tests build the expected record by hand
 * from byte offsets and compare it with what was saved. Further tests load records into a second
 * table and save them again, patch single fields to see the load refused without effect, and check
 * when and how the table rewrites the snapshot it keeps. That rewrite happens in SetState, so a
 * change made after the last SetState is not in the kept record.
 */
#include "game/TakuSnapshot.h"

#include "game/CandWait.h"
#include "game/Player.h"
#include "game/Taku.h"
#include "platform/ByteIO.h"
#include "rules/SeatCtrlTurn.h"
#include "rules/SeatCtrlWait.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "tests/game/SeatTestSupport.h"

using seattest::Table;
using seattest::Tile;

namespace
{
// A small game position: the dealer declared riichi and discarded, the next
// seat called a chi, then drew and discarded; an abortive-draw event stands.
std::unique_ptr<Table> KnownPosition()
{
    auto t = std::make_unique<Table>();
    // The fixed seed gives the same wall each time, so records from two separate calls can be
    // compared.
    t->taku->GetYama().BuildFromSeed(321, nullptr);
    t->taku->GetYama().SetupDeadWall();
    t->taku->OpenDora(0);
    // The dealer gets 14 tiles and the others 13. Throwing the 3z leaves 123m 456p 789s 1122z, a
    // ready hand, as riichi needs.
    t->Deal(0, "123m456p789s1122z3z");
    t->Deal(1, "45m123p456p789s11z");
    t->Deal(2, "19m19p19s1234567z");
    t->Deal(3, "234m345m456p678s8p");
    CPlayer& dealer = t->Seat(0);
    dealer.PrepareFirstTurn(t->taku.get());
    for (int s = 1; s < 4; ++s)
        t->Seat(s).PrepareOtherFirstTurn(t->taku.get());
    dealer.DeclareReach(t->taku.get(), false);
    const CPai out = dealer.Discard(dealer.GetController()->m_Tehai.FindExact(Tile("3z")), t->taku.get());
    // Only this discard is handed to the table. Seat 1's later 1z is not, so the table record
    // still names 3z from seat 0 as the last discard.
    t->taku->SetLastDiscard(out, 0);
    dealer.AddFuritenPai(out);
    dealer.SortHand(false);
    dealer.AfterDiscard(t->taku.get());
    // Riichi takes two steps: it is declared before the discard and comes into force only here,
    // which is the state the seat record is expected to show.
    dealer.EstablishReach();
    // Gives the liability list one entry; the record keeps the 3 and the 2 in separate arrays.
    dealer.AddLiability(2, 3);
    CPlayer& next = t->Seat(1);
    t->Options(1, 2, "3m");
    next.Call(t->taku.get(), Tile("3m"), 3, kActionChi, 0, 1);
    next.Discard(next.GetController()->m_Tehai.FindExact(Tile("1z")), t->taku.get());
    next.SortHand(false);
    next.AfterDiscard(t->taku.get());
    t->taku->SetTurnSeat(2);
    t->taku->SetEvent(std::make_unique<CTakuEventPair>(kAbortFourWinds, 0));
    // Has to stay last: this call writes the kept snapshot, and the turn seat and the event set
    // above must be in it.
    t->taku->SetState(3);
    return t;
}

// The buffer starts as 0xcd, so a byte that SaveSnapshot fails to write, padding included, differs
// from the zero in the expected record.
std::vector<uint8_t> SeatBytes(const CPlayer& p)
{
    std::vector<uint8_t> out(CPlayer::kSnapshotSize, 0xcd);
    p.SaveSnapshot(std::span<uint8_t>(out));
    return out;
}

// Writes one part of a record at its offset.
void Put(std::vector<uint8_t>& bytes, std::size_t at,
         const std::function<void(platform::CByteWriter&)>& write)
{
    std::vector<uint8_t> part;
    platform::CByteWriter w(part);
    write(w);
    // A failed ASSERT leaves only this function, not the calling test. That is enough to keep the
    // copy below inside the record.
    ASSERT_LE(at + part.size(), bytes.size());
    std::memcpy(bytes.data() + at, part.data(), part.size());
}

void PutInt(std::vector<uint8_t>& bytes, std::size_t at, int32_t v)
{
    Put(bytes, at, [v](platform::CByteWriter& w) { w.I32(v); });
}
} // namespace

TEST(PlayerSnapshot, KnownSeatHasItsFieldsWhereTheRecordPutsThem)
{
    auto t = KnownPosition();
    const CPlayer& p = t->Seat(0);
    const auto* wait = static_cast<const CSeatCtrlWait*>(p.GetController());
    ASSERT_TRUE(wait->IsWaiting());

    // Starts as zeros, so whatever is not filled in below must be saved as zero. Parts written
    // through a component's own SaveState or SaveFlat check where that part lies, not its inner
    // format.
    std::vector<uint8_t> expected(CPlayer::kSnapshotSize, 0);
    PutInt(expected, 0, CPlayer::kControllerWait);
    Put(expected, 4, [&](platform::CByteWriter& w) { wait->SaveState(w); });
    PutInt(expected, 11620, kReachInForce);
    expected[11624] = 1; // ippatsu
    expected[11625] = 0; // open riichi
    expected[11626] = 1; // stake as stick
    expected[11627] = 0;
    PutInt(expected, 11628, 1); // one draw
    // The west wind (3z) makes the honour word's bit 2.
    expected[11632 + 6] = 0x04;
    // The count is followed by two arrays of six ints: 11648 + 6 * 4 = 11672, and the second ends
    // at 11696, where the next part begins. Hence a count of 7 is refused further down.
    PutInt(expected, 11644, 1);
    PutInt(expected, 11648, 3);
    PutInt(expected, 11672, 2);
    Put(expected, 11696, [&](platform::CByteWriter& w) { p.GetThink().SaveState(w); });
    PutInt(expected, 35296, p.GetCallMode());
    expected[35300] = 1; // first turn evaluated
    expected[35301] = Tile("3z").GetCode();
    Put(expected, 35304, [&](platform::CByteWriter& w) { p.GetWallet().SaveFlat(w); });
    PutInt(expected, 35336, 0);
    Put(expected, 35340, [&](platform::CByteWriter& w) { p.GetSortOrder().SaveFlat(w); });
    Put(expected, 35364, [&](platform::CByteWriter& w) { p.GetTenpaiDiscards().SaveFlat(w); });
    expected[35384] = p.AreCandidatesReady() ? 1 : 0;
    // The list holds a count, 14 slots of 20 bytes and a total, which puts the total at 35388 + 4
    // + 280 = 35672. Only the count and total are filled in, so the slots must be zero in this
    // position.
    CWaitLists lists;
    p.CopyWaitLists(lists);
    PutInt(expected, 35388, lists.m_nCount);
    PutInt(expected, 35388 + 4 + 14 * 20, lists.m_nTotal);
    Put(expected, 35676, [&](platform::CByteWriter& w) { p.GetOpenRiichiTiles().SaveFlat(w); });
    Put(expected, 35960, [&](platform::CByteWriter& w) { p.GetKawa().SaveSnapshot(w); });
    Put(expected, 198408, [&](platform::CByteWriter& w) { p.GetHandStats().SaveFlat(w); });

    EXPECT_EQ(SeatBytes(p), expected);
}

// Saving the loaded seat again compares the whole record; the riichi state and the hand are then
// checked directly on the live objects.
TEST(PlayerSnapshot, RoundTripOfEverySeat)
{
    auto t = KnownPosition();
    Table other;
    for (int s = 0; s < 4; ++s)
    {
        SCOPED_TRACE(s);
        const std::vector<uint8_t> bytes = SeatBytes(t->Seat(s));
        ASSERT_TRUE(other.Seat(s).LoadSnapshot(std::span<const uint8_t>(bytes)));
        EXPECT_EQ(SeatBytes(other.Seat(s)), bytes);
        EXPECT_EQ(other.Seat(s).GetReachState(), t->Seat(s).GetReachState());
        EXPECT_EQ(other.Hand(s), t->Hand(s));
    }
    // A seat without a hand model keeps none.
    CPlayer empty;
    empty.SetThink(MakeSeatThink());
    const std::vector<uint8_t> none = SeatBytes(empty);
    EXPECT_EQ(none[0], CPlayer::kControllerNone);
    // Seat 0 still has the controller loaded in the loop above, so this load must remove it and
    // not just leave it alone.
    ASSERT_TRUE(other.Seat(0).LoadSnapshot(std::span<const uint8_t>(none)));
    EXPECT_EQ(other.Seat(0).GetController(), nullptr);
}

TEST(PlayerSnapshot, CorruptRecordsAreRefusedAndChangeNothing)
{
    auto t = KnownPosition();
    const std::vector<uint8_t> good = SeatBytes(t->Seat(1));
    // The width keeps a patch inside its field: flags and tile codes take 1 byte, furiten words 2
    // and ints 4. The last discard code at 35301, for instance, sits right after a flag byte that
    // must stay valid.
    struct Case
    {
        std::size_t offset;
        int32_t value;
        int width;
        const char* why;
    } cases[] = {
        {0, 3, 4, "controller kind"},
        {11620, 3, 4, "riichi state"},
        {11624, 2, 1, "ippatsu flag"},
        {11628, -1, 4, "draw count"},
        {11632, 0x200, 2, "a tenth rank in a suit's furiten word"},
        {11638, 0x80, 2, "an eighth honour in the furiten word"},
        {11644, 7, 4, "liability count"},
        {35296, 3, 4, "call mode"},
        {35301, 0x80, 1, "last discard code"},
        {35336, 4, 4, "seat wind"},
        {35364 + 16, 15, 4, "tenpai discard count"},
        {35388, 15, 4, "wait list count"},
        {35700, 3, 4, "winning yaku count without flags"},
        {35960, 25, 4, "river count"},
        {36340, 15, 4, "candidate count"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Each case starts again from the good record, so a refusal can only come from the one
        // patched field.
        std::vector<uint8_t> bad = good;
        // Writes the value low byte first: 0x200 in two bytes becomes 00 02, which sets bit 9, one
        // past the nine ranks of a suit.
        for (int i = 0; i < c.width; ++i)
            bad[c.offset + static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        Table other;
        // A dealt hand that differs from the record's gives the seat something to lose, so a load
        // that fails halfway would show in the comparison.
        other.Deal(1, "123m456p789s1122z");
        const std::vector<uint8_t> before = SeatBytes(other.Seat(1));
        EXPECT_FALSE(other.Seat(1).LoadSnapshot(std::span<const uint8_t>(bad)));
        EXPECT_EQ(SeatBytes(other.Seat(1)), before);
    }
    // A record one byte short must be refused even though every byte it has is good.
    std::vector<uint8_t> shortRecord(good.begin(), good.end() - 1);
    EXPECT_FALSE(t->Seat(1).LoadSnapshot(std::span<const uint8_t>(shortRecord)));
}

TEST(TakuSnapshot, KnownTableHasItsFieldsWhereTheRecordPutsThem)
{
    auto t = KnownPosition();
    const CTaku& taku = *t->taku;
    std::vector<uint8_t> expected(CTakuSnapshot::kSize, 0);
    PutInt(expected, 0, 1);
    Put(expected, 4, [&](platform::CByteWriter& w) { taku.GetYakuTable().SaveMatrix(w); });
    // Seven ints in a row from 65048. The fifth, at 65064, is the only one that is not zero: it
    // holds the value for no seat.
    const int32_t counters[] = {0, 0, 0, 0, CTaku::kNoSeat, 0, 0};
    for (int i = 0; i < 7; ++i)
        PutInt(expected, 65048 + 4 * static_cast<std::size_t>(i), counters[i]);
    Put(expected, 65076, [&](platform::CByteWriter& w) { taku.GetReachDeposit().SaveFlat(w); });
    // Six ints from 65108: the third, at 65116, is the round state 3, and the last, at 65128, is
    // the turn seat 2, both as KnownPosition set them.
    const int32_t round[] = {0, 0, 3, 0, 0, 2};
    for (int i = 0; i < 6; ++i)
        PutInt(expected, 65108 + 4 * static_cast<std::size_t>(i), round[i]);
    for (int s = 0; s < 4; ++s)
    {
        const std::vector<uint8_t> seat = SeatBytes(taku.GetPlayer(s));
        // Seat records lie back to back with a stride of 198576: 65132 + 4 * 198576 = 859436,
        // exactly where the wall begins.
        std::memcpy(expected.data() + 65132 + 198576 * static_cast<std::size_t>(s), seat.data(), seat.size());
    }
    Put(expected, 859436, [&](platform::CByteWriter& w) { taku.GetYama().SaveFlat(w); });
    Put(expected, 860056, [&](platform::CByteWriter& w) { taku.GetDiscardLog().SaveFlat(w); });
    Put(expected, 860332, [&](platform::CByteWriter& w) { taku.GetPool().SaveFlat(w); });
    // The event's kind and its contents lie apart: the kind is here, while the abortive-draw kind
    // it carries is at 882688.
    PutInt(expected, 860468, kTakuEventPair);
    PutInt(expected, 882688, kAbortFourWinds);
    expected[882696] = Tile("3z").GetCode();
    PutInt(expected, 882700, 0);
    expected[882704] = kNoPaiKind;
    PutInt(expected, 882708, CTaku::kNoSeat);

    // This is the record the table wrote by itself at its last state change, not one saved for the
    // test.
    const CTakuSnapshot& snap = taku.GetSnapshot();
    ASSERT_EQ(snap.Bytes().size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), snap.Bytes().begin()));
    // The match part is the match layer's: the table leaves it alone.
    for (std::size_t i = CTakuSnapshot::kMatch; i < CTakuSnapshot::kSize; ++i)
        ASSERT_EQ(snap.Bytes()[i], 0) << i;
}

TEST(TakuSnapshot, RewrittenInPlaceItHasTheBytesOfAFreshRecord)
{
    // The table rewrites its snapshot in place at every state change: whatever
    // the record held before, its table part comes out as in a zeroed record.
    auto t = KnownPosition();
    const auto fresh = std::make_unique<CTakuSnapshot>();
    t->taku->SaveSnapshot(*fresh);
    auto used = std::make_unique<CTakuSnapshot>();
    // Stands for old contents: a byte of the table part that the save skipped would still be 0xab
    // and break the comparison with the fresh record.
    std::fill(used->Bytes().begin(), used->Bytes().end(), uint8_t{0xab});
    t->taku->SaveSnapshot(*used);
    const auto end = static_cast<std::ptrdiff_t>(CTakuSnapshot::kTableEnd);
    EXPECT_TRUE(std::equal(fresh->Bytes().begin(), fresh->Bytes().begin() + end, used->Bytes().begin()));
    EXPECT_TRUE(
        std::all_of(used->Bytes().begin() + end, used->Bytes().end(), [](uint8_t b) { return b == 0xab; }))
        << "the match part is the match layer's";
}

TEST(TakuSnapshot, StateChangesRewriteItOnlyWhileItIsKept)
{
    // A table that is never saved (the simulator) turns the snapshot off: a
    // state change then leaves it as it stands; turned on, the next one writes it.
    auto t = KnownPosition();
    // A copy is needed because GetSnapshot gives access to the record that later state changes
    // rewrite in place.
    const auto before = std::make_unique<CTakuSnapshot>(t->taku->GetSnapshot());
    t->taku->SetSnapshotKept(false);
    t->taku->SetTurnSeat(3);
    t->taku->SetState(4);
    EXPECT_TRUE(t->taku->GetSnapshot() == *before);
    t->taku->SetSnapshotKept(true);
    // The state is already 4, yet the call still writes the record; the rewrite follows the call,
    // not a change of number.
    t->taku->SetState(4);
    const auto now = std::make_unique<CTakuSnapshot>();
    t->taku->SaveSnapshot(*now);
    // The turn seat went from 2 to 3 and the state from 3 to 4, so an up-to-date record has to
    // differ from the old one.
    EXPECT_FALSE(t->taku->GetSnapshot() == *before);
    EXPECT_TRUE(t->taku->GetSnapshot() == *now);
}

// Compares only the bytes before kTableEnd, since a save by the table does not touch the match
// part behind it.
bool SameTablePart(const CTakuSnapshot& a, const CTakuSnapshot& b)
{
    return std::equal(a.Bytes().begin(),
                      a.Bytes().begin() + static_cast<std::ptrdiff_t>(CTakuSnapshot::kTableEnd),
                      b.Bytes().begin());
}

TEST(TakuSnapshot, AfterALoadTheNextStateChangeClearsWhatTheLoadedRecordHeld)
{
    // A state change rewrites the kept snapshot in place and clears only what
    // its own last rewrite left where the record now skips. A loaded record
    // may hold bytes where the table's records never wrote (here an unused
    // candidate slot, which the loader does not read): the rewrite after the
    // load must clear them too.
    auto t = KnownPosition();
    CTakuSnapshot loaded = t->taku->GetSnapshot();
    // Seat 3 waits out of turn on both tables: its candidate list is empty.
    const std::size_t cand = CTakuSnapshot::kSeats + 3 * CTakuSnapshot::kSeatSize + 36340;
    ASSERT_EQ(loaded.Bytes()[cand], 0);
    // The 4 skips the list's count, which comes before its slots; the last slot is the one
    // furthest from anything an empty list would write.
    const std::size_t lastSlot = cand + 4 + (CSeatCandList::kCapacity - 1) * CSeatCandList::kSlotSize;
    std::fill_n(loaded.Bytes().begin() + static_cast<std::ptrdiff_t>(lastSlot), 64, uint8_t{0x5a});

    Table other;
    other.taku->SetState(2); // its rewrites now know that slot as empty
    ASSERT_EQ(other.taku->GetSnapshot().Bytes()[cand], 0);
    ASSERT_TRUE(other.taku->LoadSnapshot(loaded));
    // Setting the state the table already has forces a rewrite without altering the position.
    other.taku->SetState(other.taku->GetRoundState());
    const auto fresh = std::make_unique<CTakuSnapshot>();
    other.taku->SaveSnapshot(*fresh);
    EXPECT_TRUE(SameTablePart(other.taku->GetSnapshot(), *fresh));
    // Looks at the planted byte itself, which ties a failure to the leftover slot.
    EXPECT_EQ(other.taku->GetSnapshot().Bytes()[lastSlot], 0);
}

TEST(TakuSnapshot, RoundTripRestoresTheTable)
{
    auto t = KnownPosition();
    const auto snap = std::make_unique<CTakuSnapshot>(t->taku->GetSnapshot());
    Table other;
    ASSERT_TRUE(other.taku->LoadSnapshot(*snap));
    auto again = std::make_unique<CTakuSnapshot>();
    other.taku->SaveSnapshot(*again);
    // Compares the complete records, so the part after the table's own bytes must match as well.
    EXPECT_TRUE(*again == *snap);
    EXPECT_EQ(other.taku->GetTurnSeat(), 2);
    EXPECT_EQ(other.taku->GetRoundState(), 3);
    CTakuEventPair pair;
    ASSERT_TRUE(other.taku->CopyAbortEvent(pair));
    EXPECT_EQ(pair.m_nKind, kAbortFourWinds);
    // State 3 rebuilds the dora list from the wall.
    EXPECT_EQ(other.taku->GetYakuTable().GetDoraCount(), 1);
    // The one stick is the dealer's riichi stake.
    EXPECT_EQ(other.taku->GetReachStickCount(), 1);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(other.Hand(s), t->Hand(s)) << s;
}

TEST(TakuSnapshot, ALoadedKanStepAsksTheTurnSeatForItsOptionsAgain)
{
    Table t;
    // The four 1z form the only kan in this hand, a concealed one, so exactly one candidate is
    // expected after the load.
    t.Deal(0, "1111z234m567p789s5m");
    t.Seat(0).PrepareFirstTurn(t.taku.get());
    t.taku->SetState(9);
    Table other;
    ASSERT_TRUE(other.taku->LoadSnapshot(t.taku->GetSnapshot()));
    EXPECT_EQ(other.taku->GetKanCandidateCount(), 1);
    EXPECT_TRUE(other.taku->IsKanCandidateConcealed(0));
}

TEST(TakuSnapshot, CorruptSnapshotsAreRefusedAndChangeNothing)
{
    auto t = KnownPosition();
    const CTakuSnapshot good = t->taku->GetSnapshot();
    // Offsets count from the start of the table record, so a seat field is 65132 plus the seat
    // times 198576 plus its offset within the seat.
    struct Case
    {
        std::size_t offset;
        int32_t value;
        int width;
        const char* why;
    } cases[] = {
        {0, 0, 4, "minimum han"},
        {65032, 11, 4, "dora count"},
        {65048, -1, 4, "hand count"},
        {65052, 5, 4, "dealer"},
        {65068, 4, 4, "round wind"},
        {65116, 19, 4, "round state"},
        {65128, 5, 4, "turn seat"},
        {65132, 3, 4, "first seat's controller kind"},
        {65132 + 3 * 198576 + 11620, 7, 4, "last seat's riichi state"},
        {860056, 137, 4, "discard log count"},
        {860468, 4, 4, "event kind"},
        {882688, 9, 4, "abortive-draw kind of the event"},
        {882696, 0x80, 1, "last discard code"},
        {882700, 5, 4, "last discard seat"},
        {882712, 2, 1, "may-claim flag"},
        {882720, 5, 4, "turn context"},
        {882740, 12, 4, "turn action kind"},
        {882776, 5, 4, "claimed kind"},
        {882792, 12, 4, "claim value"},
        {882808, 5, 4, "abort kind"},
        {882816, 17, 4, "deal counter"},
        {882820, 5, 4, "caller"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        auto bad = std::make_unique<CTakuSnapshot>(good);
        for (int i = 0; i < c.width; ++i)
            bad->Bytes()[c.offset + static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        Table other;
        const auto before = std::make_unique<CTakuSnapshot>(other.taku->GetSnapshot());
        // One case damages only the last seat's riichi state. The other three seats' records are
        // good there, and still nothing of them may reach the table.
        EXPECT_FALSE(other.taku->LoadSnapshot(*bad));
        auto after = std::make_unique<CTakuSnapshot>();
        // Saves from the live table instead of reading its kept snapshot, which would look
        // unchanged even if a refused load had altered the table itself.
        other.taku->SaveSnapshot(*after);
        EXPECT_TRUE(*after == *before);
    }
}
