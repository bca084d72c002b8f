/*
 * Deals a sample hand, scores it and marks the user's answer against the result. Deal draws
 * conditions until the yaku table makes a usable sample, SampleToSituation turns that into a hand
 * with melds, and Evaluate scores it and stores the hand and its key together. Check then marks
 * yaku, han and fu, and points as three separate flags, which CheckMessage reads and ResetAnswers
 * clears. A hand must have been evaluated with success before Check or ShowAnswer has a key to
 * work from.
 */
#include "ruletools/ScoreQuiz.h"

#include "game/TakuScoring.h"
#include "platform/Random.h"
#include "rules/AgariAnalysis.h"
#include "rules/RipaiOrder.h"
#include "rules/TehaiEval.h"
#include "rules/WinScore.h"
#include "rules/Yaku.h"
#include "rules/YakuData.h"
#include "rules/YakuTable.h"

#include <algorithm>
#include <memory>

namespace
{
// The yaku the quiz deals: pinfu or all simples, each half the time.
constexpr int kDealPinfu = 8;
constexpr int kDealTanyao = 9;
// Tries before giving up a deal: every try draws anew, and only a few fail.
constexpr int kDealTries = 2000;
constexpr uint8_t kNoBlock = 0xFF;
constexpr int kOpenBlock = 8;

// The reading of the hand that pays most, with its yaku by the exact tests.
class CQuizReadingJudge final : public IWinReadingVisitor
{
public:
    explicit CQuizReadingJudge(const WinContext& context) : m_Context(context) {}

    // Scores one reading of the hand and keeps it when it beats the best so far. The reading is
    // copied, so the kept one does not depend on the argument after the call.
    void Visit(CTehaiEval& reading, int waitKind, int form) override
    {
        std::vector<uint8_t> ids = EvaluateYaku(reading, m_Context.table, m_Context.selfDrawn,
                                                m_Context.roundWind, m_Context.seatWind, false);
        const WinScore score = ScoreWinReading(reading, ids, m_Context, waitKind, form);
        // The first reading is kept whatever it scores; m_Score is compared only once m_Best
        // exists.
        if (m_Best && !IsBetterWin(score, m_Score))
            return;
        if (!m_Best)
            m_Best = std::make_unique<CTehaiEval>();
        m_Best->Copy(reading);
        m_Score = score;
        m_Ids = std::move(ids);
    }

    const CTehaiEval* GetBest() const { return m_Best.get(); }
    const WinScore& GetScore() const { return m_Score; }
    const std::vector<uint8_t>& GetIds() const { return m_Ids; }

private:
    WinContext m_Context;
    std::unique_ptr<CTehaiEval> m_Best;
    WinScore m_Score;
    std::vector<uint8_t> m_Ids;
};

int MeldKindOf(int formKind)
{
    switch (formKind)
    {
    case kFormShuntsu:
        return QuizMeld::kChi;
    case kFormKoutsu:
        return QuizMeld::kPon;
    default:
        // A form that is neither a run nor a triplet counts as a quad, so callers must pass melds
        // only, not a pair.
        return QuizMeld::kQuad;
    }
}
} // namespace

int QuizAnswerKey::LimitItem() const
{
    // Gives the position of the limit in kLimitValues, the same numbering as an answer's
    // limitItem, or -1 when the hand has no limit or its value is not listed.
    if (!limit)
        return -1;
    const auto it = std::find(CScoreQuiz::kLimitValues.begin(), CScoreQuiz::kLimitValues.end(), limitValue);
    return it == CScoreQuiz::kLimitValues.end() ? -1 : static_cast<int>(it - CScoreQuiz::kLimitValues.begin());
}

int CScoreQuiz::LimitValueOf(int limitClass, int manganCount)
{
    // The limit class decides first; the mangan count matters only when the class is none of
    // these. The values keep the proportions of the payments: a haneman pays one and a half times
    // a mangan, hence 3 against 2.
    switch (limitClass)
    {
    case kLimitClassMangan:
        return 2;
    case kLimitClassHaneman:
        return 3;
    case kLimitClassBaiman:
        return 4;
    case kLimitClassSanbaiman:
        return 6;
    case kLimitClassYakuman:
    case kLimitClassCountedYakuman:
        return 8;
    default:
        break;
    }
    // A yaku's mangan count: 1 mangan, 2 baiman, 3 sanbaiman, 4 and above yakuman.
    if (manganCount >= 4)
        return 8;
    if (manganCount == 3)
        return 6;
    if (manganCount == 2)
        return 4;
    // A result of 0 is what Evaluate reads as no limit.
    return manganCount == 1 ? 2 : 0;
}

bool SampleToSituation(const std::array<uint8_t, 14>& tiles, const std::array<uint8_t, 14>& blocks,
                       uint8_t winningKind, AgariSituation& out)
{
    if (winningKind >= kNoPaiKind)
        return false;
    // Cleared first so that nothing of an earlier situation remains. After a later false the hand
    // and melds may be partly filled and must not be used.
    out.hand.Clear();
    out.melds.Reset(4);
    // With step 1, kind 3 and count 3 add the run 3, 4, 5; with step 0 they add three of kind 3.
    const auto addConcealed = [&](int kind, int count, int step)
    {
        for (int i = 0; i < count; ++i)
            out.hand.Append(CPai::FromKind(kind + i * step));
    };
    int entries = 0;
    int pairs = 0;
    // The list of blocks ends at the first kNoBlock or after 14 entries. Only concealed pairs are
    // counted, as an open block's byte is 8 or more.
    for (std::size_t i = 0; i < blocks.size() && blocks[i] != kNoBlock; ++i)
    {
        ++entries;
        pairs += blocks[i] == kFormToitsu ? 1 : 0;
    }
    // Here the tiles array holds the whole hand; in the two branches below, entry i is the tile
    // that block i is built from.
    if (entries == 0 || blocks[0] == 0)
    {
        // A hand without blocks: its 14 tiles.
        for (uint8_t code : tiles)
            out.hand.Append(CPai::FromCode(code));
    }
    else if (pairs == entries)
    {
        // Seven pairs: one tile of each pair.
        for (int i = 0; i < entries; ++i)
            addConcealed(CPai::FromCode(tiles[static_cast<std::size_t>(i)]).GetKind(), 2, 0);
    }
    else
    {
        for (int i = 0; i < entries; ++i)
        {
            const CPai tile = CPai::FromCode(tiles[static_cast<std::size_t>(i)]);
            // The byte is the form kind, plus 8 when the set is open: 8 + k reads back as open
            // with kind k.
            const int block = blocks[static_cast<std::size_t>(i)];
            const bool open = block >= kOpenBlock;
            const int kind = block % kOpenBlock;
            if (kind == kFormToitsu)
                addConcealed(tile.GetKind(), 2, 0);
            else if (!open && kind != kFormKantsu)
                addConcealed(tile.GetKind(), 3, kind == kFormShuntsu ? 1 : 0);
            else
            {
                // Reached by every open set and also by a concealed quad, which is kept among the
                // melds although it was not called.
                CMentsu meld;
                // Source 0 is the player's own set. A run may be called from one neighbour only,
                // so it has the fixed source 3, while a triplet or open quad draws one of 1 to 3.
                const int source = !open ? 0 : kind == kFormShuntsu ? 3 : platform::NextRandom() % 3 + 1;
                meld.Set(tile.GetPai(), kind, source, open ? 1 : 0, 0);
                out.melds.Append(meld);
            }
        }
    }
    out.winning = CPai::FromKind(winningKind);
    // A meld counts as three tiles even when it is a quad: two melds need 8 tiles in hand, 8 + 3 *
    // 2 = 14. The winning tile has to be among the tiles in hand, since Evaluate takes it out of
    // them.
    return out.hand.Find(out.winning) >= 0 && out.hand.GetCount() + 3 * out.melds.GetCount() == 14;
}

bool CScoreQuiz::Deal()
{
    for (int attempt = 0; attempt < kDealTries; ++attempt)
    {
        const int roundWind = platform::NextRandom() % 2;
        const int seatWind = platform::NextRandom() % 4;
        bool ron = platform::NextRandom() % 2 != 0;
        const int slot = platform::NextRandom() % 10 < 5 ? kDealPinfu : kDealTanyao;
        const CYaku* yaku = m_Table.GetYaku(slot);
        // A slot that is switched off uses up a try, so with both slots off the loop runs to its
        // end and Deal returns false.
        if (!yaku || !m_Table.IsEnabled(slot) || yaku->GetKind() != kYakuKindPattern)
            continue;
        // Must come before IsAllowed, which is asked about the way of winning that will really be
        // dealt.
        if (yaku->m_bTsumoOnly)
            ron = false;
        if (!m_Table.IsAllowed(slot, !ron, seatWind))
            continue;
        std::array<uint8_t, 14> tiles{};
        std::array<uint8_t, 14> blocks{};
        // kNoBlock marks the end of the blocks for SampleToSituation, so the entries the sample
        // leaves alone must hold it.
        blocks.fill(kNoBlock);
        std::vector<uint8_t> ids;
        uint8_t winningKind = kNoPaiKind;
        int reason = 0;
        if (!m_Table.MakeSampleHand(tiles, blocks, slot, reason, true, false, roundWind, seatWind, &ids, !ron,
                                    &winningKind))
            continue;
        if (ids.empty() || static_cast<int>(ids.size()) > kMaxYaku || winningKind >= kNoPaiKind)
            continue;
        AgariSituation situation;
        situation.tsumo = !ron;
        situation.roundWind = roundWind;
        situation.seatWind = seatWind;
        if (!SampleToSituation(tiles, blocks, winningKind, situation))
            continue;
        // Handing over the planned yaku makes Evaluate refuse a hand that scores as something
        // else, and the next try then starts anew.
        if (Evaluate(situation, &ids))
            return true;
    }
    // The members are assigned only in a successful Evaluate, so the previous hand, key and marks
    // are still there after a failed deal.
    return false;
}

bool CScoreQuiz::Evaluate(const AgariSituation& s, const std::vector<uint8_t>* sampleYaku)
{
    // The hand before the win, the winning tile added last.
    CTehai before;
    const int at = s.hand.Find(s.winning);
    if (at < 0)
        return false;
    // Only the one tile at this index is left out; further copies of the same kind stay in the
    // hand.
    for (int i = 0; i < s.hand.GetCount(); ++i)
        if (i != at)
            before.Append(s.hand.GetAt(i));
    const CPai winning = s.hand.GetAt(at);
    CTehaiEval eval;
    eval.AddPaiList(before);
    eval.AddMentsuList(s.melds);
    eval.AddPai(winning);
    eval.FindBestForm(4, 4);

    const CYakuTable& table = m_Table.GetTable();
    const WinContext context{table, s.roundWind, s.seatWind, s.tsumo};
    CQuizReadingJudge judge(context);
    // Fails when the tiles give no winning reading or when the reading that pays most has no yaku.
    if (ForEachWinReading(eval, winning, judge) == 0 || !judge.GetBest() || !judge.GetScore().hasYaku)
        return false;
    const CTehaiEval& reading = *judge.GetBest();
    const WinScore& score = judge.GetScore();

    QuizAnswerKey key;
    // Dora are not yaku the user has to name, so they are dropped from the list; the han of the
    // key is taken from the score as it stands.
    for (uint8_t id : judge.GetIds())
    {
        const CYaku* y = table.GetYaku(id);
        if (y && y->GetKind() != kYakuKindDora)
            key.yaku.push_back(id);
    }
    // Both lists are sorted so that the comparison does not depend on the order in which the yaku
    // were found.
    std::sort(key.yaku.begin(), key.yaku.end());
    if (sampleYaku)
    {
        std::vector<uint8_t> planned = *sampleYaku;
        std::sort(planned.begin(), planned.end());
        if (planned != key.yaku)
            return false;
    }
    if (key.yaku.empty() || static_cast<int>(key.yaku.size()) > kMaxYaku)
        return false;

    QuizHand hand;
    hand.roundWind = s.roundWind;
    hand.seatWind = s.seatWind;
    hand.ron = !s.tsumo;
    hand.winning = winning.GetCode();
    // A hand of another form, such as seven pairs, has no sets to break down: its blocks and pair
    // stay unset and its wait is kWaitNone.
    hand.regular = score.form == kWinFormNormal;
    hand.waitKind = hand.regular ? score.waitKind : kWaitNone;
    for (int i = 0; i < before.GetCount(); ++i)
        hand.concealed.push_back(before.GetAt(i).GetCode());
    std::sort(hand.concealed.begin(), hand.concealed.end(),
              [](uint8_t a, uint8_t b) { return CPai::FromCode(a).GetKind() < CPai::FromCode(b).GetKind(); });
    // Added after the sort so that the winning tile is the last one, apart from the hand it
    // completed.
    hand.concealed.push_back(hand.winning);

    // The sets: the reading's concealed sets, the one the winning tile
    // completed counted open on a ron, and the melds with their fu.
    int setFu = 0;
    if (hand.regular)
    {
        const CMentsuFormList& form = reading.m_Form;
        for (int i = 0; i < form.GetCount(); ++i)
        {
            const CMentsuForm& f = form.GetAt(i);
            if (f.GetKind() != kFormShuntsu && f.GetKind() != kFormKoutsu)
                continue;
            // By the scoring rules a concealed triplet of fives is worth 4 fu, but only 2 when a
            // ron completes it, so this set has to be told from the others.
            const bool completed = i == form.GetWinningIndex();
            QuizBlock block;
            block.tile = CPai::FromKind(f.GetTileKind()).GetCode();
            block.kind = f.GetKind();
            block.fu = f.GetFu(s.roundWind, s.seatWind, completed && hand.ron);
            block.winning = completed;
            setFu += block.fu;
            hand.blocks.push_back(block);
        }
        // The pair is not among the blocks, because the loop skips forms that are neither runs nor
        // triplets.
        const CPai head = reading.ChooseHeadPai();
        hand.pairTile = head.IsNone() ? kNoPaiKind : head.GetCode();
    }
    for (int i = 0; i < reading.m_Naki.GetCount(); ++i)
    {
        const CMentsu& m = reading.m_Naki.GetAt(i);
        QuizMeld meld;
        meld.tile = CPai::FromKind(m.GetTileKind()).GetCode();
        meld.kind = MeldKindOf(m.GetKind());
        meld.from = m.IsOpen() ? m.GetSource() : 0;
        meld.fu = m.GetFu(0, 0);
        hand.melds.push_back(meld);
    }
    const WinFu& fu = score.fu;
    // A nonzero fixed value means the fu were not added up from parts, so the breakdown is left
    // unfilled and fuCounted becomes false below.
    if (fu.fixed == 0)
    {
        // The breakdown must add up to what the scoring counted.
        int meldFu = 0;
        for (const QuizMeld& m : hand.melds)
            meldFu += m.fu;
        if (hand.regular && (setFu != fu.blocks || meldFu != fu.melds))
            return false;
        hand.pairFu = fu.pair;
        hand.baseFu = fu.base;
        // The pair is included here as well as in pairFu: blocks 4, melds 2 and pair 2 give 8.
        // Adding both fields would count it twice.
        hand.setFu = fu.blocks + fu.melds + fu.pair;
        hand.waitFu = fu.wait;
        hand.closedRonFu = fu.closedRon;
        hand.tsumoFu = fu.tsumo;
    }

    const bool dealer = s.seatWind == 0;
    int dealerShare = 0;
    int otherShare = 0;
    int limitClass = 0;
    // A copy, because the call takes its address; LimitValueOf below reads the untouched
    // score.limit.
    int mangan = score.limit;
    const int total = CalcAgariTen(&dealerShare, &otherShare, &limitClass, &mangan, score.han, fu.fu, hand.ron,
                                   dealer, table.GetKazoeYakuman() != 0, table.GetDoubleYakuman() != 0, false);
    if (total <= 0)
        return false;
    key.han = score.han;
    key.fu = fu.fu;
    key.limitValue = LimitValueOf(limitClass, score.limit);
    key.limit = key.limitValue != 0;
    // At a limit the payment no longer depends on fu, so the user is not asked for them.
    key.fuCounted = !key.limit && fu.fixed == 0;
    // On a ron one player pays, and on a dealer's self-draw the others pay equally, so one amount
    // is enough. Only a non-dealer's self-draw has two, in points1 and points2.
    key.singleAmount = hand.ron || dealer;
    key.points1 = key.singleAmount ? total : dealerShare;
    key.points2 = key.singleAmount ? 0 : otherShare;

    // Nothing can fail from here on, so hand and key change together and the marks of the previous
    // hand are cleared with them.
    m_Hand = std::move(hand);
    m_Key = std::move(key);
    ResetAnswers();
    return true;
}

void CScoreQuiz::ResetAnswers()
{
    m_bYaku = false;
    m_bHanFu = false;
    m_bPoints = false;
    m_bFinished = false;
}

bool CScoreQuiz::Check(const QuizAnswer& answer)
{
    // A part once right stays right and is not tested again, so the user need only correct the
    // others. Equal sizes rule out extra yaku, while the order is free: for key 8, 9 the answer 9,
    // 8 passes and 8, 8 does not.
    if (!m_bYaku && !m_Key.yaku.empty() && answer.yaku.size() == m_Key.yaku.size())
    {
        m_bYaku = std::all_of(m_Key.yaku.begin(), m_Key.yaku.end(), [&](uint8_t id)
                              { return std::find(answer.yaku.begin(), answer.yaku.end(), id) != answer.yaku.end(); });
    }
    if (!m_bHanFu)
    {
        // For a limit hand only the chosen limit is compared and a typed han is ignored; otherwise
        // the han must match, and the fu only where they are counted.
        if (m_Key.limit)
            m_bHanFu = answer.mode == QuizAnswer::kModeLimit && answer.limitItem == m_Key.LimitItem();
        else
            m_bHanFu = answer.mode == QuizAnswer::kModeHanFu && answer.han == static_cast<unsigned>(m_Key.han) &&
                       (!m_Key.fuCounted || (answer.fuGiven && answer.fu == static_cast<unsigned>(m_Key.fu)));
    }
    // The second amount is ignored when the key has a single one.
    if (!m_bPoints)
        m_bPoints = answer.points1 == static_cast<unsigned long>(m_Key.points1) &&
                    (m_Key.singleAmount || answer.points2 == static_cast<unsigned long>(m_Key.points2));
    if (m_bYaku && m_bHanFu && m_bPoints)
        m_bFinished = true;
    return m_bYaku && m_bHanFu && m_bPoints;
}

std::string CScoreQuiz::CheckMessage() const
{
    if (m_bYaku && m_bHanFu && m_bPoints)
        return "正解です。";
    std::string wrong;
    // Joins the wrong parts with "、": when only the yaku are right, the message names
    // 「飜・符／満貫」、「得点」.
    const auto add = [&](bool right, const char* part)
    {
        if (right)
            return;
        if (!wrong.empty())
            wrong += "、";
        wrong += part;
    };
    add(m_bYaku, "「役」");
    add(m_bHanFu, "「飜・符／満貫」");
    add(m_bPoints, "「得点」");
    return wrong + "が正しくありません。";
}

QuizAnswer CScoreQuiz::ShowAnswer()
{
    // Builds from the key an answer that Check would accept in every part.
    QuizAnswer a;
    a.yaku = m_Key.yaku;
    if (m_Key.limit)
    {
        a.mode = QuizAnswer::kModeLimit;
        a.limitItem = m_Key.LimitItem();
    }
    else
    {
        a.mode = QuizAnswer::kModeHanFu;
        a.han = static_cast<unsigned>(m_Key.han);
        a.fuGiven = m_Key.fuCounted;
        a.fu = m_Key.fuCounted ? static_cast<unsigned>(m_Key.fu) : 0;
    }
    a.points1 = static_cast<unsigned long>(m_Key.points1);
    a.points2 = static_cast<unsigned long>(m_Key.points2);
    // Only the finished flag is set; the three marks stay as they were, so CheckMessage still
    // reports the user's own result.
    m_bFinished = true;
    return a;
}
