#include "records/Parlour.h"

#include "records/BuiltinCharacters.h"

#include <algorithm>
#include <cstdio>

namespace parlour
{
namespace
{
bool IsTable(int table) { return table >= 0 && table < kTables; }

// What each expert says, by strength 0-2.
constexpr std::array<std::array<const char*, 3>, kExperts> kOpponentLines = {{
    {"その心意気や良し！", "楽しませてもらおうかの。", "あまり甘く見るでないぞ。"},
    {"オレでいいんすか？　ちょ～楽勝っすよ。", "マジっすか？　ちょ～ヨユウっすよ。",
     "オレっすか？　ちょ～大丈夫っすよ。"},
    {"私の理論に間違いはないのだよ。", "君の勝つ確率は、限りなくゼロに近いよ。",
     "今回の勝負で、私の理論が証明できるだろう。"},
    {"私の相手が務まるのかしら？", "いい勝負ができそうですわね。", "頑張らせていただきます。"},
    {"どうしてもっていうなら、相手してあげるわ。", "弱いクセに生意気なのよ、アンタ。",
     "やってもいいけど、アンタと打つのは気がのらないわ。"},
    {"もう少し、手を抜いた方がいいでしょうか？", "頑張らせていただきます。",
     "いやー、お手柔らかにお願いします。"},
    {"本当に僕でいいんですね？", "僕とですか？　うれしいなぁ。", "そろそろ本気を出しますよ。"},
    {"私とですか？　私は構いませんけれど、大丈夫ですか？", "あなたとの勝負、楽しみですわ。",
     "たまには勝たせてもらってもいいでしょうか？"},
    {"お前か。まぁ、いいじゃろ。相手になってやろう。",
     "わしと対戦するんじゃ。それなりの覚悟はあるんじゃろうな？", "相手に不足はない。わしも本気でいくぞ。"},
    {"弱い奴とは打ちたくないんだがな。", "俺とやるのか？　いい度胸だ。", "今回は勝たせてもらうぜ。"},
    {"またですか・・・。", "がんばりましょう。", "・・・よろしく。"},
    {"はっはっは。度胸だけはあるようだな。", "そうか、わしとやるか。本気でかかってこい。",
     "そろそろ、本気を出すとするかのぉ。"},
}};

constexpr std::array<const char*, kTables> kTableLines = {
    "第１卓  参加料  1000G   レート 1000点につき  100G です。",
    "第２卓  参加料  3000G   レート 1000点につき  300G です。",
    "第３卓  参加料  5000G   レート 1000点につき  500G です。",
    "第４卓  参加料 10000G   レート 1000点につき 1000G です。",
};

std::string Format(const char* format, long value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

bool CanJoin(const ParlourState& state, int table)
{
    if (!IsTable(table))
        return false;
    const auto t = static_cast<std::size_t>(table);
    return state.plays[t] < kMaxVisits && state.money >= kTableTerms[t].fee;
}

bool AnyTableJoinable(const ParlourState& state)
{
    for (int t = 0; t < kTables; ++t)
        if (CanJoin(state, t))
            return true;
    return false;
}

bool IsRunOver(const ParlourState& state) { return state.games >= kRunGames; }

Greeting ChooseGreeting(const ParlourState& state, bool left, bool noTable, bool firstVisit)
{
    if (IsRunOver(state))
        return Greeting::RunOver;
    if (left)
        return Greeting::Left;
    if (noTable)
        return Greeting::NoTable;
    if (state.games > 0)
        return Greeting::GamesPlayed;
    return firstVisit ? Greeting::FirstVisit : Greeting::Return;
}

int GreetingVoice(Greeting greeting)
{
    switch (greeting)
    {
    case Greeting::RunOver:
        return 53;
    case Greeting::Left:
        return 48;
    case Greeting::NoTable:
        return 51;
    case Greeting::GamesPlayed:
        return 50;
    case Greeting::FirstVisit:
        return 49;
    case Greeting::Return:
        break;
    }
    return 52;
}

std::vector<std::string> GreetingLines(Greeting greeting)
{
    switch (greeting)
    {
    case Greeting::RunOver:
        return {"よくぞここまで戦い抜いた。たいしたものじゃ。",
                "しかし、まだまだ麻雀は奥が深い。慢心せずに、腕を磨き続ける",
                "ことじゃ。わしらも精進しておるからの。",
                "いつでもここにおるから、また来るがいい。楽しみにしておるぞ"};
    case Greeting::Left:
        return {"そうか、帰るか。いつでも好きな時にまた来るがいい"};
    case Greeting::NoTable:
        return {"はっはっは。勝負は時の運とも言うからの。", "日を改めて、また来るがいい"};
    case Greeting::GamesPlayed:
        return {"がんばっておるな。わしも負けられんわい！"};
    case Greeting::FirstVisit:
        return {"よく来たな。ここは、真に麻雀に強くなりたいと思う者が来る店",
                "じゃ。強くなりたい理由はそれぞれじゃが、麻雀が好きなことに",
                "違いはない。みな、一筋縄ではいかぬ猛者揃いじゃ。", "おぬしは、どこまで勝ち進めるかのう"};
    case Greeting::Return:
        break;
    }
    return {"また来たな。なーに、気にすることはない。", "おぬしも麻雀の魅力にとりつかれておるからのぉ。",
            "心ゆくまで精進してゆけぃ"};
}

int Strength(const ParlourState& state)
{
    if (state.games <= 0)
        return 1;
    const int32_t average = state.rankPoints / state.games;
    if (average < 4)
        return 0;
    return average < 8 ? 1 : 2;
}

std::string OpponentGreeting(int opponent, int strength)
{
    if (opponent < 0 || opponent >= kExperts || strength < 0 || strength > 2)
        return {};
    return kOpponentLines[static_cast<std::size_t>(opponent)][static_cast<std::size_t>(strength)];
}

int RankPoints(int place)
{
    switch (place)
    {
    case 1:
        return 14;
    case 2:
        return 6;
    case 3:
        return 2;
    default:
        return 0;
    }
}

void StartRun(ParlourState& state)
{
    state.money = kStartMoney;
    state.games = 0;
    state.rankPoints = 0;
    state.plays.fill(0);
}

bool ChooseOpponents(std::span<const std::string> computerNames, ParlourState& state)
{
    int found = 0;
    for (const std::string& name : computerNames)
    {
        for (int i = 0; i < kExperts && found < kExperts; ++i)
        {
            if (name == GetBuiltinExpertName(i))
            {
                state.opponents[static_cast<std::size_t>(found++)] = i;
                break;
            }
        }
    }
    return found == kExperts;
}

int OpponentAt(const ParlourState& state, int table, int seat)
{
    const int index =
        std::clamp(table, 0, kTables - 1) * kOpponentsPerTable + std::clamp(seat, 0, kOpponentsPerTable - 1);
    // The opponents may come from a game file: an index outside the experts
    // counts as the first expert.
    const int32_t opponent = state.opponents[static_cast<std::size_t>(index)];
    return opponent >= 0 && opponent < kExperts ? opponent : 0;
}

void PayTableFee(ParlourState& state)
{
    if (!IsTable(state.table))
        return;
    const auto t = static_cast<std::size_t>(state.table);
    ++state.plays[t];
    state.money -= kTableTerms[t].fee;
}

void SettleGame(ParlourState& state, int engineResult, int32_t finalScore, int place, bool& left)
{
    if (engineResult == 1 || engineResult == 2)
    {
        ++state.games;
        left = false;
    }
    else
        left = true;
    if (IsTable(state.table))
        state.money += kTableTerms[static_cast<std::size_t>(state.table)].stake * finalScore;
    state.rankPoints += RankPoints(place);
}

int StepPage(int page, int step)
{
    return ((page + (step < 0 ? -1 : 1)) % kPageCount + kPageCount) % kPageCount;
}

std::string TableTermsLine(int table)
{
    return IsTable(table) ? kTableLines[static_cast<std::size_t>(table)] : "";
}

std::string MoneyLine(int32_t money) { return Format("現在の持ち金は、%8ldG です。", money); }

std::string VisitsLine(const ParlourState& state, int table)
{
    if (!IsTable(table))
        return {};
    const int32_t visits = state.plays[static_cast<std::size_t>(table)];
    if (visits >= kMaxVisits)
        return "この卓には、参加できません。";
    return Format("あと %1ld 回参加できます。", kMaxVisits - visits);
}
} // namespace parlour
