#pragma once

#include "platform/ByteIO.h"
#include "rules/MentsuFormList.h"
#include "rules/MentsuList.h"
#include "rules/Pai.h"
#include "rules/PaiCount.h"
#include "rules/PaiMask.h"
#include "rules/PaiTally.h"
#include "rules/ShupaiPart.h"
#include "rules/SuitTable.h"
#include "rules/Tehai.h"
#include "rules/TehaiPart.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Shanten of a form that cannot be reached (seven pairs or thirteen orphans
// with a called meld); -1 is a complete hand.
constexpr int kShantenImpossible = 13;
constexpr int kShantenComplete = -1;

// The least shanten of each winning form.
struct CShantenSet
{
    int normal = kShantenImpossible;
    int chiitoi = kShantenImpossible;
    int kokushi = kShantenImpossible;

    int Least() const
    {
        const int a = normal < chiitoi ? normal : chiitoi;
        return a < kokushi ? a : kokushi;
    }
};

// The analysed form of one player's hand: the concealed tiles, the called
// melds, and the best decomposition of the concealed tiles into sets, pairs
// and partial shapes, one part per suit. Filled tile by tile, then asked to
// find its best form; the counters, form and parts stay valid until the tiles
// change. The seat controllers derive from it.
class CTehaiEval
{
public:
    // The flat form inside a seat controller's state: the four counters as
    // 16 bits, the tiles, the called melds (room for 4), the best form (room
    // for 4 blocks), the rest, the three suit parts, the honour part, the
    // layered counts and the two tallies.
    static constexpr std::size_t kFlatSize = 2948;

    CTehaiEval();
    virtual ~CTehaiEval() = default;
    CTehaiEval(const CTehaiEval&) = default;
    CTehaiEval& operator=(const CTehaiEval&) = default;

    // Copies every member of the other model; each list keeps its capacity.
    void Copy(const CTehaiEval& other);

    // Building the hand. A tile beyond 14, a fifth copy of a kind or the
    // no-tile code is not added.
    void AddPai(const CPai& tile);
    // Removes one copy of the tile's kind, when held.
    void RemovePai(const CPai& tile);
    void AddPaiList(const CTehai& tiles);
    // The tiles of a block, as concealed tiles.
    void AddMentsuPai(const CMentsuForm& form);
    void RemoveMentsuPai(const CMentsuForm& form);
    // A called meld (at most 4).
    void AddMentsu(const CMentsu& meld);
    void AddMentsuList(const CMentsuList& melds);
    // Closes the gaps that no-tile entries left in the concealed tiles.
    void RemoveBlanks();
    CPai GetPaiAt(int i) const { return m_Tehai.GetAt(i); }
    int GetPaiCount() const { return m_Tehai.GetCount(); }

    // Finds the best decomposition: part 0-2 re-expands only that suit, 4
    // all three; targetKoutsu breaks ties towards that many triplets.
    virtual void FindBestForm(int part, int targetKoutsu);
    // Seven pairs of the current decomposition (a triplet counts as a pair;
    // seven different kinds are needed); 13 with a called meld.
    virtual int GetChiitoiShanten() const;
    // 13 with a called meld.
    virtual int GetKokushiShanten() const;
    // The normal form (four sets and a pair) of the current decomposition.
    virtual int GetShanten() const;
    // The least of the three, at most 13.
    virtual int GetShantenLarge() const;

    // The four counters from the called melds and the parts.
    void Recount();
    // The best form's blocks and rest from the parts.
    void BuildForm();

    // Pairs in the parts' rests, only those meeting the tile condition when
    // it is not 0.
    int CountToitsu(int tileCond) const;
    // The tile of the pair to keep as the head; no tile when there is none.
    CPai ChooseHeadPai() const;
    // 0 every part is sets only; 1 exactly one part is sets and a pair and
    // the others sets only; 2 otherwise.
    int GetAgariState() const;
    int CountPairParts() const;
    // True when the hand holds no copy of the tile and it is an honour or no
    // tile of its suit lies within two ranks of it.
    bool IsIsolatedPai(const CPai& tile) const;

    // The suit the hand collects: the number suit of most called tiles, 3
    // (honours) when only honours were called and few number tiles are held
    // (when allowed), else the number suit of most concealed tiles.
    int ChooseMainSuit(bool allowHonours) const;
    // Index of the first called meld of the tile's kind that is not a
    // sequence / is a sequence; -1 when none.
    int FindNakiKoutsu(const CPai& tile) const;
    int FindNakiShuntsu(const CPai& tile) const;
    // +1 for every isolated 1 or 9 of the suit parts, -1 for every isolated
    // 4, 5 or 6.
    int ScoreIsolatedEnds() const;
    // Appends the partial blocks of the parts' rests: pairs (first or last),
    // then two-sided, double-gap, gap and edge shapes, lowest first.
    void AddRestBlocks(CMentsuFormList& out, bool pairsFirst) const;
    // The blocks the computer players think about: mode 0 the sets, the head
    // and the partial shapes of the rest; mode 1 a pair of every kind held
    // twice; mode 2 none. With suitOnly 1 only honours and the main suit.
    void ListBlocks(CMentsuFormList& out, int mode, int suitOnly) const;
    // Rebuilds the keep weights of all four rests for a hand form (`kind`)
    // and a value mode (`counts` one value per tile kind).
    void RebuildAllWeights(int roundWind, int seatWind, std::span<const int, kPaiKinds> counts, int kind,
                           int mode);
    // The tiles that form the hand's waiting shape, given the seat's
    // normal-form and seven-pairs shanten and the tile of its first analysed
    // record.
    void GetWaitShapePai(CTehai& out, int normalShanten, int chiitoiShanten,
                         const CPai& firstRecordTile) const;

    // The least normal-form and seven-pairs shanten over every decomposition
    // the best-form search weighs, and the thirteen-orphans shanten. The
    // model is left as it is.
    CShantenSet FindLeastShanten() const;
    // The same for a concealed hand given as copies per tile kind (each 0-4), without a model.
    static CShantenSet FindLeastShantenOfCounts(std::span<const uint8_t, kPaiKinds> counts);
    // The summary of a number suit holding `counts` copies of each rank, and of the honours, by
    // the direct analysis (what the build-time suit table holds).
    static SuitSummary SummariseSuit(const std::array<uint8_t, 9>& counts);
    static SuitSummary SummariseHonours(const std::array<uint8_t, 7>& counts);
    // The kinds that complete the hand in the normal form, as seven pairs or
    // as thirteen orphans. A kind whose four copies are all in the hand and
    // its called melds is never one.
    void FindWinningKinds(CPaiMask& out) const;
    // The same for a concealed hand given as copies per tile kind (each 0-4), without a model.
    static void FindWinningKindsOfCounts(std::span<const uint8_t, kPaiKinds> counts, CPaiMask& out);

    // The part of a suit (0-2 number suits, 3 the honours).
    CTehaiPart& GetPart(int suit) { return suit < 3 ? static_cast<CTehaiPart&>(m_Shupai[suit]) : m_Jihai; }
    const CTehaiPart& GetPart(int suit) const
    {
        return suit < 3 ? static_cast<const CTehaiPart&>(m_Shupai[suit]) : m_Jihai;
    }

    void SaveFlat(platform::CByteWriter& w) const;
    // Refuses any list, meld or tile count beyond its capacity and any rank
    // or tile code that is no tile; the model is then left as it was.
    bool LoadFlat(platform::CByteReader& r);

    int8_t m_nMentsu = 0;   // complete sets: called melds plus the best form's
    int8_t m_nKoutsu = 0;   // triplets and quads among them
    int8_t m_nShuntsu = 0;  // sequences among them
    int8_t m_nToitsu = 0;   // pairs in the rests of the four parts
    CTehai m_Tehai;         // concealed tiles in the order added
    CMentsuFormList m_Form; // the concealed sets of the best form
    CMentsuList m_Naki;     // called melds
    CTehai m_Rest;          // concealed tiles outside the best form's sets
    CShupaiPart m_Shupai[3];
    CTehaiPart m_Jihai;
    CPaiCounts m_SuitCount; // layered counts of the concealed tiles per suit
    CPaiTally m_Tally;      // concealed tiles
    CPaiTally m_TallyNaki;  // the called melds' tiles

private:
    void AddFormPai(const CMentsuForm& form, bool add);
    // The summaries of the three suit parts and the honour part: from the build-time table, or
    // worked out into `spare`.
    void SummariseParts(SuitSummary (&spare)[kSuitCount], const SuitSummary* (&parts)[kSuitCount]) const;
};
