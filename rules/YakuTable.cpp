/*
 * Holds the yaku definitions by id, each slot with an enable flag and a mark for borrowed
 * definitions, and works out which yaku may be counted together. Filling a slot first empties it
 * through DeleteYaku, which leaves it disabled, so a new definition has to be enabled afterwards.
 * EnableYaku then recomputes the yaku's row of the combination matrix through CanCombine, and
 * CYakuSet reads the stored result. The dora tiles are kept twice: in the table's own list, which
 * is saved with the matrix, and in the enabled dora yaku that receive them.
 */
#include "rules/YakuTable.h"

#include "rules/Tehai.h"
#include "rules/WinScore.h"
#include "rules/YakuD.h"
#include "rules/YakuIds.h"
#include "rules/YakuL.h"
#include "rules/YakuN.h"

#include <algorithm>
#include <bitset>

namespace
{
// How two situational yaku combine, by the smaller (row) and larger (column) situation code.
// Y and N decide alone; the letters name the flags (over both definitions) that must be clear:
// L last tile, D double riichi, S tsumo only, O allowed open. A cell never looked at is '-'.
constexpr const char* kSituationRule[9][9] = {
    {"Y", "LD", "Y", "LS", "Y", "O", "L", "N", "O"},
    {"-", "Y", "N", "N", "Y", "N", "N", "Y", "N"},
    {"-", "-", "Y", "Y", "Y", "Y", "N", "N", "Y"},
    {"-", "-", "-", "Y", "Y", "Y", "N", "N", "Y"},
    {"-", "-", "-", "-", "Y", "Y", "Y", "Y", "Y"},
    {"-", "-", "-", "-", "-", "Y", "Y", "N", "Y"},
    {"-", "-", "-", "-", "-", "-", "Y", "N", "Y"},
    {"-", "-", "-", "-", "-", "-", "-", "N", "N"},
    {"-", "-", "-", "-", "-", "-", "-", "-", "N"},
};

// Pools the flags of both yaku, so it does not matter which of the two carries one. A flag named
// in the rule refuses the pair as soon as either yaku has it.
bool CanCombineSituations(const CYakuL& a, const CYakuL& b)
{
    const bool lastPai = a.m_bLastPai || b.m_bLastPai;
    const bool open = a.IsAllowedOpen() || b.IsAllowedOpen();
    const bool ronOnly = a.m_bRonOnly || b.m_bRonOnly;
    const bool riichiDouble = a.m_bDouble || b.m_bDouble;
    const bool tsumoOnly = a.m_bTsumoOnly || b.m_bTsumoOnly;
    // Tested before the table, so it also overrules a cell that says Y.
    if (ronOnly && tsumoOnly)
        return false;
    // Sorting the codes makes the result independent of argument order and keeps the lookup on or
    // above the diagonal. Checking hi alone is then enough for the upper bound.
    const int lo = std::min(a.m_bSituation, b.m_bSituation);
    const int hi = std::max(a.m_bSituation, b.m_bSituation);
    // A situation code outside the known ones (a user's file) combines with nothing.
    if (hi > kSituationOpenRiichi)
        return false;
    const char* rule = kSituationRule[lo][hi];
    if (rule[0] == 'Y')
        return true;
    if (rule[0] == 'N' || rule[0] == '-')
        return false;
    // For codes 0 and 3 the rule is "LS": the pair is refused if either yaku has the last tile
    // flag or is tsumo only, and combines otherwise. Double riichi and open play no part in that
    // cell.
    for (const char* c = rule; *c; ++c)
    {
        if ((*c == 'L' && lastPai) || (*c == 'D' && riichiDouble) || (*c == 'S' && tsumoOnly) ||
            (*c == 'O' && open))
            return false;
    }
    return true;
}
} // namespace

// A zero cell means the pair does not combine, so nothing combines until yaku are enabled.
CYakuTable::CYakuTable() : m_bCombine(kMatrixBytes, 0) {}

CYakuTable::~CYakuTable()
{
    DeleteAll();
}

// Delegates first because the assignment runs DeleteYaku, which reads the slot pointers and flags
// of this object.
CYakuTable::CYakuTable(const CYakuTable& other) : CYakuTable()
{
    *this = other;
}

CYakuTable& CYakuTable::operator=(const CYakuTable& other)
{
    // Without this check, the loop would delete the very definitions it is about to clone.
    if (this == &other)
        return *this;
    for (int i = 0; i < kYakuSlots; ++i)
    {
        const auto id = static_cast<uint8_t>(i);
        DeleteYaku(id);
        if (const CYaku* src = other.m_pYaku[id])
            m_pYaku[id] = src->Clone().release();
        m_bEnable[id] = other.m_bEnable[id];
        // The copy owns its definitions, so it never deletes through a borrowed pointer.
        m_bShared[id] = 0;
    }
    // Copied after the loop, because DeleteYaku clears cells for slots that were enabled here. The
    // copied enable flags need no recomputed rows, as the matrix comes from the same source.
    m_bCombine = other.m_bCombine;
    m_bDoubleYakuman = other.m_bDoubleYakuman;
    m_bKazoeYakuman = other.m_bKazoeYakuman;
    m_nDoraCount = other.m_nDoraCount;
    m_DoraPai = other.m_DoraPai;
    return *this;
}

void CYakuTable::DeleteYaku(uint8_t id)
{
    if (id >= kYakuSlots)
        return;
    // A borrowed definition is only forgotten; its owner deletes it.
    if (m_pYaku[id] && !m_bShared[id])
        delete m_pYaku[id];
    m_pYaku[id] = nullptr;
    m_bShared[id] = 0;
    if (m_bEnable[id])
    {
        // A disabled slot combines with nothing; clearing its row and column now keeps the
        // matrix true to that after the slot is refilled and left disabled.
        m_bEnable[id] = 0;
        for (int b = 0; b < kYakuSlots; ++b)
            SetCombine(id, static_cast<uint8_t>(b), 0);
    }
}

void CYakuTable::DeleteAll()
{
    for (int id = 0; id < kYakuSlots; ++id)
        DeleteYaku(static_cast<uint8_t>(id));
}

// Returns null for an id without a built-in yaku and leaves the slot alone. Otherwise the old
// definition is replaced and the new one is still disabled.
CYaku* CYakuTable::CreateYaku(uint8_t id)
{
    const int kind = GetBuiltinYakuKind(id);
    if (kind < 0)
        return nullptr;
    CYaku* yaku = CreateEmptyYaku(id, kind);
    yaku->SetBuiltin(id);
    return yaku;
}

CYaku* CYakuTable::CreateEmptyYaku(uint8_t id, int kind)
{
    if (id >= kYakuSlots)
        return nullptr;
    // Created before the slot is emptied, so an unknown kind leaves the old definition in place.
    // The table owns the new one; the returned pointer is for filling it in.
    std::unique_ptr<CYaku> yaku = CYaku::Create(kind);
    if (!yaku)
        return nullptr;
    DeleteYaku(id);
    m_pYaku[id] = yaku.release();
    m_bShared[id] = 0;
    return m_pYaku[id];
}

// The table does not take ownership: the caller must keep the yaku alive for as long as the slot
// refers to it. The slot starts out disabled.
void CYakuTable::ShareYaku(uint8_t id, CYaku* yaku)
{
    if (id >= kYakuSlots)
        return;
    DeleteYaku(id);
    m_pYaku[id] = yaku;
    m_bShared[id] = 1;
}

void CYakuTable::CreateDefaults()
{
    DeleteAll();
    for (int i = 0; i < kBuiltinYakuCount; ++i)
    {
        const auto id = static_cast<uint8_t>(i);
        CreateYaku(id);
        // Open riichi gets its definition but stays off. A pair of yaku gets its result when the
        // later of the two is enabled, since CanCombine refuses while either is disabled.
        EnableYaku(id, id != kYakuOpenRiichi);
    }
}

void CYakuTable::EnableYaku(uint8_t id, bool on)
{
    if (id >= kYakuSlots)
        return;
    // An empty slot cannot be switched on, so an enabled slot has a definition behind it.
    if (on && !m_pYaku[id])
        return;
    const uint8_t v = on ? 1 : 0;
    // An unchanged flag also skips the matrix update, so enabling a yaku again does not pick up
    // changes made to its definition.
    if (m_bEnable[id] == v)
        return;
    // Must be stored before the row is updated, because CanCombine reads it. When switching off,
    // CanCombine then refuses each pair and the row becomes zero.
    m_bEnable[id] = v;
    UpdateCombineRow(id);
}

void CYakuTable::UpdateCombineRow(uint8_t a)
{
    if (a >= kYakuSlots)
        return;
    for (int i = 0; i < kYakuSlots; ++i)
    {
        const auto b = static_cast<uint8_t>(i);
        SetCombine(a, b, CanCombine(a, b) ? 1 : 0);
    }
}

// Follows the base links upward from the given yaku. With 7 built on 4 and 4 built on 2,
// IsBaseOf(2, 7) passes 4 and finds 2. An empty slot ends the chain, and the visited set stops
// definitions that refer to each other in a circle.
bool CYakuTable::IsBaseOf(uint8_t a, uint8_t from) const
{
    std::bitset<kYakuSlots> visited;
    uint8_t cur = m_pYaku[from] ? m_pYaku[from]->m_bKihonYaku : kNoYaku;
    while (cur < kYakuSlots && m_pYaku[cur] && !visited.test(cur))
    {
        if (cur == a)
            return true;
        visited.set(cur);
        cur = m_pYaku[cur]->m_bKihonYaku;
    }
    return false;
}

bool CYakuTable::CanCombine(uint8_t a, uint8_t b) const
{
    if (!IsEnabled(a) || !IsEnabled(b))
        return false;
    const CYaku* ya = m_pYaku[a];
    const CYaku* yb = m_pYaku[b];
    if (!ya || !yb)
        return false;
    // An enabled yaku combines with itself, which puts 1 on the diagonal.
    if (a == b)
        return true;

    // A yaku is never counted with its base yaku, at any depth of the chain.
    if (IsBaseOf(a, b) || IsBaseOf(b, a))
        return false;
    if (ya->IsHaitaYaku(b) || yb->IsHaitaYaku(a))
        return false;
    // One dealer only, the other non-dealer only.
    if (ya->m_bOyaCond + yb->m_bOyaCond == kOyaCondDealerOnly + kOyaCondNonDealerOnly)
        return false;

    const int ka = ya->GetKind();
    const int kb = yb->GetKind();
    // Comes before the test for nagashi, so dora combines with that kind too, while the base,
    // exclusion and dealer tests above still apply to dora.
    if (ka == kYakuKindDora || kb == kYakuKindDora)
        return true;
    if (ka == kYakuKindNagashi || kb == kYakuKindNagashi)
        return false;

    if (ka == kYakuKindSituation && kb == kYakuKindSituation)
        return CanCombineSituations(static_cast<const CYakuL&>(*ya), static_cast<const CYakuL&>(*yb));
    if (ka == kYakuKindSituation || kb == kYakuKindSituation)
    {
        const auto& situation = static_cast<const CYakuL&>(ka == kYakuKindSituation ? *ya : *yb);
        const CYaku& pattern = ka == kYakuKindSituation ? *yb : *ya;
        // One hand cannot be won by ron and by tsumo at once.
        if (situation.m_bRonOnly && pattern.m_bTsumoOnly)
            return false;
        return situation.m_bSituation != kSituationShiisan;
    }
    if (ka == kYakuKindPattern && kb == kYakuKindPattern)
        return CanCombinePatterns(*ya, *yb);
    return false;
}

bool CYakuTable::CanCombinePatterns(const CYaku& yaA, const CYaku& yaB) const
{
    const auto& a = static_cast<const CYakuN&>(yaA);
    const auto& b = static_cast<const CYakuN&>(yaB);

    // Form 0 sets no demand of its own and goes with the other forms except the special one, which
    // only goes with itself.
    const int fa = a.m_bAgariForm;
    const int fb = b.m_bAgariForm;
    if ((fa == kAgariFormSpecial || fb == kAgariFormSpecial) && fa != fb)
        return false;
    if (fa != 0 && fb != 0 && fa != fb)
        return false;
    // 0 when neither yaku names a form, 1 when four melds are involved, 2 for what is left. Only 1
    // leads to the meld checks further down.
    int form = 2;
    if (fa == 0 && fb == 0)
        form = 0;
    else if (fa == kAgariFormFourMelds || fb == kAgariFormFourMelds)
        form = 1;

    if (!a.m_PaiCond.IsCompatible(b.m_PaiCond))
        return false;
    if (!a.m_Toitsu.IsCompatible(b.m_Toitsu))
        return false;
    // A pair that may not be a value tile rules out a yaku that needs the wind triplets.
    auto requiresWinds = [](const CYakuN& y)
    { return y.m_PaiCond.m_bChanfon != 0 || y.m_PaiCond.m_bMenfon != 0; };
    if (a.m_Toitsu.m_bLimit == kPairLimitNoValueTile)
    {
        if (requiresWinds(b))
            return false;
    }
    else if (b.m_Toitsu.m_bLimit == kPairLimitNoValueTile && requiresWinds(a))
        return false;

    if (form != 1)
        return true;

    // Four melds and a pair: the melds both ask for must fit in four.
    const int sa = a.m_Shuntsu.m_bCount * (a.m_Shuntsu.m_bDouble ? 2 : 1);
    const int sb = b.m_Shuntsu.m_bCount * (b.m_Shuntsu.m_bDouble ? 2 : 1);
    const int t = std::max(a.m_Koutsu.m_bCount, b.m_Koutsu.m_bCount);
    if (std::max(sa, sb) + t > 4)
        return false;

    // The tile condition of each yaku is held against the melds and the pair of the other, so the
    // test is made in both directions.
    if (!a.m_PaiCond.AllowsShuntsu(b.m_Shuntsu) || !a.m_PaiCond.AllowsKoutsu(b.m_Koutsu) ||
        !a.m_PaiCond.AllowsToitsu(b.m_Toitsu))
        return false;
    if (!b.m_PaiCond.AllowsShuntsu(a.m_Shuntsu) || !b.m_PaiCond.AllowsKoutsu(a.m_Koutsu) ||
        !b.m_PaiCond.AllowsToitsu(a.m_Toitsu))
        return false;

    if (!a.m_Shuntsu.IsCompatible(b.m_Shuntsu))
        return false;
    return a.m_Koutsu.IsCompatible(b.m_Koutsu);
}

// Puts limit and ordinary yaku on one scale: a mangan count above 0 gives four per mangan, so 2
// gives 8, and the han are then not looked at. An empty slot is worth 0. The hand may be null, as
// it is when CYakuSet::SumValue asks.
int CYakuTable::GetYakuValue(uint8_t id, const CYakuHand* hand, bool ronFromNonRiichi) const
{
    const CYaku* yaku = GetYaku(id);
    if (!yaku)
        return 0;
    const int mangan = ronFromNonRiichi ? yaku->GetRonManganCount() : yaku->m_bMangan;
    if (mangan > 0)
        return 4 * mangan;
    return ronFromNonRiichi ? yaku->GetRonHan(hand) : yaku->GetHanFor(hand);
}

// Selects by kind and not by id, so a dora yaku in another slot is reached as well. The kind test
// is also what makes the cast valid.
template <typename Visit> void CYakuTable::ForEachEnabledDora(Visit visit)
{
    for (int id = 0; id < kYakuSlots; ++id)
    {
        if (m_bEnable[id] && m_pYaku[id] && m_pYaku[id]->GetKind() == kYakuKindDora)
            visit(static_cast<CYakuD&>(*m_pYaku[id]));
    }
}

// Returns the enabled dora yaku with the lowest id that meets the condition, or null. The table
// keeps ownership.
template <typename Pred> const CYakuD* CYakuTable::FindEnabledDora(Pred pred) const
{
    for (int id = 0; id < kYakuSlots; ++id)
    {
        if (m_bEnable[id] && m_pYaku[id] && m_pYaku[id]->GetKind() == kYakuKindDora)
        {
            const auto& dora = static_cast<const CYakuD&>(*m_pYaku[id]);
            if (pred(dora))
                return &dora;
        }
    }
    return nullptr;
}

bool CYakuTable::HasDora() const
{
    return FindEnabledDora([](const CYakuD& d) { return d.m_bDora; }) != nullptr;
}

bool CYakuTable::HasUraDora() const
{
    return FindEnabledDora([](const CYakuD& d) { return d.m_bDora && d.m_bUraDora; }) != nullptr;
}

bool CYakuTable::HasKanDora() const
{
    return FindEnabledDora([](const CYakuD& d) { return d.m_bDora && d.m_bKanDora; }) != nullptr;
}

bool CYakuTable::HasKanUraDora() const
{
    // The four flags have to be set on the same definition; two dora yaku that have them only
    // between them do not count.
    return FindEnabledDora([](const CYakuD& d)
                           { return d.m_bDora && d.m_bUraDora && d.m_bKanDora && d.m_bKanUraDora; }) !=
           nullptr;
}

void CYakuTable::ClearDoraPai()
{
    ForEachEnabledDora([](CYakuD& d) { d.ClearDoraPai(); });
    // The old tiles stay in m_DoraPai; the count alone says how many entries are valid.
    m_nDoraCount = 0;
}

// Returns the number of tiles held, which is unchanged when the tile is refused. Only dora yaku
// enabled at the time of the call receive the tile, but the table's own list takes it in either
// case.
int CYakuTable::AddDoraPai(const CPai& tile)
{
    // A hand turns at most ten indicators; a further tile is not kept anywhere.
    if (m_nDoraCount >= kMaxDoraPai || tile.GetKind() >= kPaiKinds)
        return m_nDoraCount;
    ForEachEnabledDora([&tile](CYakuD& d) { d.AddDoraPai(tile); });
    m_DoraPai[static_cast<std::size_t>(m_nDoraCount++)] = tile;
    return m_nDoraCount;
}

bool CYakuTable::IsDoraPai(const CPai& tile) const
{
    const CYaku* dora = GetYaku(kYakuDora);
    // The slot may hold a yaku of another kind, so the kind is checked before the cast.
    if (!IsEnabled(kYakuDora) || !dora || dora->GetKind() != kYakuKindDora)
        return false;
    return static_cast<const CYakuD&>(*dora).IsDoraPai(tile);
}

int CYakuTable::GetDoraHan(const CYakuHand& hand) const
{
    if (!HasDora())
        return 0;
    const CYaku* dora = m_pYaku[kYakuDora];
    return dora ? dora->GetHanFor(&hand) : 0;
}

int CYakuTable::GetAkaPai(CTehai& list) const
{
    // Cleared before the search, so the caller gets an empty list when no red tiles are defined.
    list.Clear();
    const CYakuD* dora =
        FindEnabledDora([](const CYakuD& d) { return d.m_bDora && d.m_bAkaPai && d.m_wAkaCount != 0; });
    if (!dora)
        return 0;
    // The count is capped at the size of the array before it is used as an index limit. Entries
    // that are not a real tile kind are skipped, so the result can be smaller than n.
    const int n = std::min<int>(dora->m_wAkaCount, CYakuD::kMaxAkaPai);
    for (int i = 0; i < n; ++i)
    {
        const int kind = dora->m_AkaPai[static_cast<std::size_t>(i)].GetKind();
        if (kind < kPaiKinds)
            list.Append(CPai(kind, false));
    }
    return list.GetCount();
}

bool CYakuTable::IsOpenRiichiWaitOnly() const
{
    const CYaku* open = GetYaku(kYakuOpenRiichi);
    if (!IsEnabled(kYakuOpenRiichi) || !open || open->GetKind() != kYakuKindSituation)
        return false;
    return static_cast<const CYakuL&>(*open).m_bWaitOnly;
}

void CYakuTable::SaveMatrix(platform::CByteWriter& w) const
{
    w.Bytes(m_bCombine.data(), kMatrixBytes);
    w.Skip(kDoraCountOffset - kMatrixBytes);
    w.I32(m_nDoraCount);
    // All entries are written whatever the count, which keeps the record at a fixed size.
    // LoadMatrix ignores those beyond the count.
    for (const CPai& tile : m_DoraPai)
        w.U8(tile.GetCode());
}

bool CYakuTable::LoadMatrix(platform::CByteReader& r)
{
    // The record comes from a game file: read it whole and check it before anything changes.
    std::vector<uint8_t> matrix(kMatrixBytes);
    r.Bytes(matrix.data(), kMatrixBytes);
    r.Skip(kDoraCountOffset - kMatrixBytes);
    const int32_t count = r.I32();
    std::array<uint8_t, kMaxDoraPai> codes{};
    r.Bytes(codes.data(), codes.size());
    if (!r.Ok())
        return false;
    // The count limits the index into codes and m_DoraPai below, so it is checked first. Fail
    // marks the reader too, so a caller that looks only at the reader also sees the error.
    if (count < 0 || count > kMaxDoraPai)
    {
        r.Fail();
        return false;
    }
    // Only the codes within the count are checked, as the rest are not taken over. A code that
    // stands for no tile is refused even if it is otherwise valid.
    for (int i = 0; i < count; ++i)
    {
        const uint8_t code = codes[static_cast<std::size_t>(i)];
        if (!IsValidPaiCode(code) || (code & kPaiKindMask) == kNoPaiKind)
        {
            r.Fail();
            return false;
        }
    }
    // From here on nothing can fail. The matrix is taken as saved and not recomputed from the
    // definitions.
    m_bCombine = std::move(matrix);
    m_nDoraCount = count;
    for (int i = 0; i < count; ++i)
        m_DoraPai[static_cast<std::size_t>(i)] = CPai::FromCode(codes[static_cast<std::size_t>(i)]);
    return true;
}
