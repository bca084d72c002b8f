#pragma once

#include "rules/AgariJudge.h"
#include "rules/MentsuForm.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CYakuData;

// A closed set of the hand as the quiz shows it, with the fu it earns.
struct QuizBlock
{
    uint8_t tile = 0; // the first tile's code
    int kind = 0;     // kFormShuntsu or kFormKoutsu
    int fu = 0;
    bool winning = false; // the winning tile completed it
};

// A called meld or concealed quad.
struct QuizMeld
{
    static constexpr int kChi = 1;
    static constexpr int kPon = 2;
    static constexpr int kQuad = 3;

    uint8_t tile = 0;
    int kind = 0;
    int from = 0; // the seat it was called from: 0 none (a concealed quad), 1-3 forward from the winner
    int fu = 0;
};

// The dealt hand, for drawing it and for the fu breakdown.
struct QuizHand
{
    int roundWind = 0; // 0 east, 1 south
    int seatWind = 0;  // 0 the dealer
    bool ron = false;
    std::vector<uint8_t> concealed; // ascending, the winning tile last
    uint8_t winning = 0;
    std::vector<QuizBlock> blocks;
    std::vector<QuizMeld> melds;
    bool regular = true; // four sets and a pair (seven pairs and other hands are not)
    uint8_t pairTile = kNoPaiKind;
    int pairFu = 0;
    int waitKind = kWaitNone;
    // The fu rows: base, the sets' and the pair's fu, wait, closed ron, self-draw.
    int baseFu = 0;
    int setFu = 0;
    int waitFu = 0;
    int closedRonFu = 0;
    int tsumoFu = 0;

    int FuSum() const { return baseFu + setFu + waitFu + closedRonFu + tsumoFu; }
};

// What a right answer is.
struct QuizAnswerKey
{
    std::vector<uint8_t> yaku; // ascending ids
    bool limit = false;        // answered as a limit, not as han and fu
    int han = 0;
    bool fuCounted = false; // the fu is part of the answer (no limit, no yaku's fixed fu)
    int fu = 0;
    int limitValue = 0; // 2, 3, 4, 6 or 8
    bool singleAmount = true;
    long points1 = 0; // the only amount, or what the dealer pays
    long points2 = 0; // what each non-dealer pays on a non-dealer's self-draw

    // The item of the limit list: 0 満貫 - 4 役満貫; -1 without a limit.
    int LimitItem() const;
};

// The user's answer.
struct QuizAnswer
{
    static constexpr int kModeHanFu = 0;
    static constexpr int kModeLimit = 1;

    int mode = kModeHanFu;
    unsigned han = 0;
    bool fuGiven = true;
    unsigned fu = 0;
    int limitItem = 0;
    unsigned long points1 = 0;
    unsigned long points2 = 0;
    std::vector<uint8_t> yaku;
};

// The scoring quiz: deals a finished hand in a random situation, values it
// with the rules core (the reading that pays most, its yaku, han, fu and
// points) and checks the user's answer part by part. A part once right
// stays right; when all three are right, or the answer was shown, the quiz is
// finished and the next check deals anew.
class CScoreQuiz
{
public:
    // The limit values of the list items 満貫, ハネ満貫, ２倍満貫, ３倍満貫, 役満貫.
    static constexpr std::array<int, 5> kLimitValues = {2, 3, 4, 6, 8};
    static constexpr int kMaxYaku = 6;

    // table: the yaku the quiz deals and judges with (the built-in ones).
    explicit CScoreQuiz(const CYakuData& table) : m_Table(table) {}

    // Deals a hand with the program's classic generator (which the sample
    // hands draw from as well); false when no hand could be made.
    bool Deal();
    // Values a finished hand; with sampleYaku the judged yaku must be those
    // (the list the sample hand was made with). false when the hand is not a
    // finished hand with a yaku, or is refused: then nothing changes.
    bool Evaluate(const AgariSituation& situation, const std::vector<uint8_t>* sampleYaku = nullptr);

    const QuizHand& GetHand() const { return m_Hand; }
    const QuizAnswerKey& GetKey() const { return m_Key; }

    // Checks the parts not yet right; answers whether all are right now.
    bool Check(const QuizAnswer& answer);
    // "正解です。" when all parts are right, else the wrong parts named.
    std::string CheckMessage() const;
    // The right answer as the user would give it; the quiz is finished.
    QuizAnswer ShowAnswer();

    bool IsYakuRight() const { return m_bYaku; }
    bool IsHanFuRight() const { return m_bHanFu; }
    bool IsPointsRight() const { return m_bPoints; }
    bool IsFinished() const { return m_bFinished; }

    // The limit value of a points limit class (1 mangan - 6 counted yakuman);
    // without a class that of the hand's mangan count; 0 for neither.
    static int LimitValueOf(int limitClass, int manganCount);

private:
    void ResetAnswers();

    const CYakuData& m_Table;
    QuizHand m_Hand;
    QuizAnswerKey m_Key;
    bool m_bYaku = false;
    bool m_bHanFu = false;
    bool m_bPoints = false;
    bool m_bFinished = false;
};

// A sample hand in its display form (see CYakuData::MakeSampleHand) as a
// situation: the concealed tiles with the winning tile among them, the
// called melds and concealed quads, each called meld given the seat it came
// from (chi the previous seat, the others one drawn with the generator).
bool SampleToSituation(const std::array<uint8_t, 14>& tiles, const std::array<uint8_t, 14>& blocks,
                       uint8_t winningKind, AgariSituation& out);
