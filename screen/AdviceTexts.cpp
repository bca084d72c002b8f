#include "screen/AdviceTexts.h"

#include "rules/Yaku.h"
#include "rules/YakuData.h"

#include <algorithm>
#include <array>

#include "resources/TvResources.h"

using namespace advicetext;

namespace
{
struct AdviceEntry
{
    int code;
    const AdvicePart* parts;
};

constexpr AdvicePart kLine0[] = {
    {"自摸あがり", Link(138)},
    {"した方が", kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine1[] = {
    {"この牌が", kPlain},
    {"捨て牌", kNewLine | Link(132)},
    {"でしょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kLine2[] = {
    {"立直", Link(183)},
    {"をかけた方が", kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine3[] = {
    {"オープン立直", Link(235)},
    {"をかけ", kPlain},
    {"た方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine4[] = {
    {"カン", Link(135)},
    {"した方が", kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine5[] = {
    {"ポン", Link(134)},
    {"した方が", kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine6[] = {
    {"チー", Link(133)},
    {"した方が", kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine7[] = {
    {"ロンあがり", Link(137)},
    {"した方が", kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine8[] = {
    {"その牌は", kPlain},
    {"必要ないでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kLine9[] = {
    {"この手牌は", kPlain},
    {"流しましょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode0[] = {
    {"%sに", kSeat},
    {"一発", kPlain},
    {"があります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode1[] = {
    {"%sは", kSeat},
    {"立直", kPlain},
    {"をかけています。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode2[] = {
    {"%sは役満の危険があります", kSeat},
    {"", 0},
};

constexpr AdvicePart kCode3[] = {
    {"%sの手は高そうです。", kSeat},
    {"", 0},
};

constexpr AdvicePart kCode4[] = {
    {"親", kPlain},
    {"を警戒しましょう。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode5[] = {
    {"%sを警戒しましょう。", kSeat},
    {"", 0},
};

constexpr AdvicePart kCode6[] = {
    {"他家を気にせず、手を進めま", kPlain},
    {"しょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode7[] = {
    {"直前に捨てられた牌ですから", kPlain},
    {"全員に対して安全です。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode8[] = {
    {"壁になっているので全員に対", kPlain},
    {"して安全です。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode9[] = {
    {"対子", kPlain},
    {"にもなりません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode10[] = {
    {"対子", kPlain},
    {"にしかなりません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode11[] = {
    {"最後の一枚です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode12[] = {
    {"すでに捨てられていますから", kPlain},
    {"安全です。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode13[] = {
    {"同巡になりますので安全です", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode14[] = {
    {"筋牌", kPlain},
    {"になっています。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode15[] = {
    {"%sは", kSeat}, {"タンヤオ", kPlain}, {"かもしれませ", kPlain}, {"ん。", kNewLine | kPlain}, {"", 0},
};

constexpr AdvicePart kCode16[] = {
    {"%sは", kSeat},
    {"%sの一色かもしれま", kSuit},
    {"せん。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode17[] = {
    {"%sはチャンタの可能性が", kSeat},
    {"あります。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode18[] = {
    {"%sは国士無双かもしれませ", kSeat},
    {"ん。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode19[] = {
    {"適当な安全牌がありません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode20[] = {
    {"早切り端牌の外側の待ちは", kPlain},
    {"ない、と言われます。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode21[] = {
    {"四風牌連打で流します。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode22[] = {
    {"四風牌連打で流れるかも", kPlain},
    {"しれません。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode23[] = {
    {"ねらえる", kPlain},
    {"役", kPlain},
    {"が減ります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode24[] = {
    {"手牌の価値が下がります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode25[] = {
    {"この", kPlain},
    {"局", kPlain},
    {"はオリましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode26[] = {
    {"役（%s）が", kYakuList},
    {"完成します。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode27[] = {
    {"聴牌", kPlain},
    {"します。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode28[] = {
    {"役", kPlain},
    {"がありませんが、", kPlain},
    {"聴牌です。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode29[] = {
    {"ドラ", kPlain},
    {"です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode30[] = {
    {"点数をあげるチャンスです。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode31[] = {
    {"手が進みます。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode32[] = {
    {"役満（%s）が", kYakuList},
    {"完成します。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode33[] = {
    {"役満（%s）を", kYakuList},
    {"完成させる牌が揃っています", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode34[] = {
    {"役（%s）が", kYakuList},
    {"完成します。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode35[] = {
    {"役（%s）を", kYakuList},
    {"完成させる牌が揃っています", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode36[] = {
    {"ドラを増やすチャンスです。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode37[] = {
    {"ドラ", kPlain},
    {"です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode38[] = {
    {"嶺上開花でアガれるかも", kPlain},
    {"しれません。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode39[] = {
    {"符を高くしましょう。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode40[] = {
    {"他家からリーチがかかってい", kPlain},
    {"ますのでカンをしてドラを増", kNewLine | kPlain},
    {"やすのは危険です。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode41[] = {
    {"聴牌していないのでカンをし", kPlain},
    {"てカンドラを増やすと他家に", kNewLine | kPlain},
    {"有利に働くかもしれません。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode42[] = {
    {"この", kPlain},
    {"局", kPlain},
    {"はオリましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode43[] = {
    {"鳴かずに作るのが基本です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode44[] = {
    {"七対子形", kPlain},
    {"を目指しましょう。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode45[] = {
    {"ねらえる", kPlain},
    {"役", kPlain},
    {"が減ります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode46[] = {
    {"ねらえる", kPlain},
    {"役", kPlain},
    {"が減ります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode47[] = {
    {"鳴きすぎると守りが難しく", kPlain},
    {"なります。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode48[] = {
    {"無理にカンをする必要はあり", kPlain},
    {"ません。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode49[] = {
    {"役満（%s）が", kYakuList},
    {"完成します。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode50[] = {
    {"聴牌", kPlain},
    {"します。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode51[] = {
    {"最後の１枚です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode52[] = {
    {"ドラ", kPlain},
    {"です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode53[] = {
    {"役（%s）が", kYakuList},
    {"完成します。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode54[] = {
    {"ドラが活かせます。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode55[] = {
    {"手が進みます。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode56[] = {
    {"この", kPlain},
    {"局", kPlain},
    {"はオリましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode57[] = {
    {"鳴かずに作るのが基本です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode58[] = {
    {"聴牌しているので鳴く必要は", kPlain},
    {"ありません", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode59[] = {
    {"今回は見送りましょう。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode60[] = {
    {"七対子形", kPlain},
    {"を目指しましょう。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode61[] = {
    {"ねらえる", kPlain},
    {"役", kPlain},
    {"が減ります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode62[] = {
    {"ねらえる", kPlain},
    {"役", kPlain},
    {"が減ります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode63[] = {
    {"鳴いても手は進みません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode64[] = {
    {"鳴きすぎると守りが難しく", kPlain},
    {"なります。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode65[] = {
    {"無理に鳴く必要はありません", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode66[] = {
    {"役満（%s）が", kYakuList},
    {"完成します。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode67[] = {
    {"聴牌", kPlain},
    {"します。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode68[] = {
    {"役（%s）が", kYakuList},
    {"完成します。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode69[] = {
    {"手が進みます。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode70[] = {
    {"この", kPlain},
    {"局", kPlain},
    {"はオリましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode71[] = {
    {"鳴かずに作るのが基本です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode72[] = {
    {"聴牌しているので鳴く必要は", kPlain},
    {"ありません", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode73[] = {
    {"七対子形", kPlain},
    {"を目指しましょう。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode74[] = {
    {"ねらえる", kPlain},
    {"役", kPlain},
    {"が減ります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode75[] = {
    {"ねらえる", kPlain},
    {"役", kPlain},
    {"が減ります。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode76[] = {
    {"鳴いても手は進みません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode77[] = {
    {"鳴きすぎると守りが難しく", kPlain},
    {"なります。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode78[] = {
    {"無理に鳴く必要はありません", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode79[] = {
    {"どんな手でもリーチは", kPlain},
    {"かけない方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode80[] = {
    {"四人立直で流れますので", kPlain},
    {"リーチはかけない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode81[] = {
    {"点棒がありませんので", kPlain},
    {"リーチはかけられません", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode82[] = {
    {"待ち牌がありませんので", kPlain},
    {"リーチはかけない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode83[] = {
    {"二飜しばりですのでリーチは", kPlain},
    {"かけない方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode84[] = {
    {"今はオリたいところですので", kPlain},
    {"リーチはかけない方が良いで", kNewLine | kPlain},
    {"しょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode85[] = {
    {"手が大きくなりそうなので", kPlain},
    {"リーチはかけない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode86[] = {
    {"リーチしても点数が変わり", kPlain},
    {"ませんのでリーチはかけない", kNewLine | kPlain},
    {"方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode87[] = {
    {"場が緊張していますので", kPlain},
    {"リーチはかけたくありません", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode88[] = {
    {"残りツモが少ないのでリーチ", kPlain},
    {"はかけない方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode89[] = {
    {"手が安いのでリーチは", kPlain},
    {"かけない方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode90[] = {
    {"リーチで高めを直撃しても", kPlain},
    {"ねらいを満たしません", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode91[] = {
    {"他家がすでにリーチしている", kPlain},
    {"ときはリーチしない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode92[] = {
    {"待ちが良くありませんので", kPlain},
    {"リーチはかけない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode93[] = {
    {"ドラ待ちになっているので", kPlain},
    {"リーチはかけない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode94[] = {
    {"使いやすい牌の待ちなので", kPlain},
    {"リーチはかけない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode95[] = {
    {"フリテンになっていますので", kPlain},
    {"リーチはかけない方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode96[] = {
    {"この手ではリーチはかけない", kPlain},
    {"方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode97[] = {
    {"役がありませんのでリーチを", kPlain},
    {"かけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode98[] = {
    {"四人立直で流すためリーチを", kPlain},
    {"かけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode99[] = {
    {"二飜しばりですのでリーチを", kPlain},
    {"かけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode100[] = {
    {"どんな手でもリーチしましょ", kPlain},
    {"う", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode101[] = {
    {"誰からアガってもねらいを", kPlain},
    {"満たしますのでリーチを", kNewLine | kPlain},
    {"かけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode102[] = {
    {"ツモればねらいを満たします", kPlain},
    {"のでリーチをかけた方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode103[] = {
    {"高めでねらいを満たしますの", kPlain},
    {"でリーチをかけた方が良いで", kNewLine | kPlain},
    {"しょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode104[] = {
    {"高めツモでねらいを満たしま", kPlain},
    {"すのでリーチをかけた方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode105[] = {
    {"%s直撃でねらいを満たしま", kSeat},
    {"すのでリーチをかけた方が", kNewLine | kPlain},
    {"良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode106[] = {
    {"%sの安全牌が待ち牌ですの", kSeat},
    {"でリーチをかけた方が良いで", kNewLine | kPlain},
    {"しょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode107[] = {
    {"%sは裸単騎ですのでリーチ", kSeat},
    {"をかけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode108[] = {
    {"%sの副露数が多いのでリー", kSeat},
    {"チをかけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode109[] = {
    {"オタ風待ちなのでリーチを", kPlain},
    {"かけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode110[] = {
    {"筋牌待ちなのでリーチを", kPlain},
    {"かけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode111[] = {
    {"多面待ちなのでリーチを", kPlain},
    {"かけた方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode112[] = {
    {"ダブルリーチになりますので", kPlain},
    {"リーチをかけた方が良いで", kNewLine | kPlain},
    {"しょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode113[] = {
    {"残りツモ回数が多いので", kPlain},
    {"リーチをかけた方が良いで", kNewLine | kPlain},
    {"しょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode114[] = {
    {"この手ならリーチをかけた", kPlain},
    {"方が良いでしょう", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode115[] = {
    {"アガれるときにはアガりま", kPlain},
    {"しょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode116[] = {
    {"トップになれますのでアガり", kPlain},
    {"ましょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode117[] = {
    {"浮きますのでアガりましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode118[] = {
    {"立直", kPlain},
    {"をかけているのでアガり", kPlain},
    {"ましょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode119[] = {
    {"他家が", kPlain},
    {"立直", kPlain},
    {"していますから", kPlain},
    {"アガりましょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode120[] = {
    {"この", kPlain},
    {"局", kPlain},
    {"は終わらせましょう。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode121[] = {
    {"十分な得点です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode122[] = {
    {"役", kPlain},
    {"がないのでアガれません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode123[] = {
    {"後付けなしなのでアガれませ", kPlain},
    {"ん。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode124[] = {
    {"二飜しばり", kPlain},
    {"なのでアガれませ", kPlain},
    {"ん。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode125[] = {
    {"フリテンのためロンアガりは", kPlain},
    {"できません。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode126[] = {
    {"トップになれませんのでアガ", kPlain},
    {"らないでおきましょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode127[] = {
    {"浮きませんのでアガらないで", kPlain},
    {"おきましょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode128[] = {
    {"安すぎますのでアガらないで", kPlain},
    {"おきましょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode129[] = {
    {"高めを期待してアガらないで", kPlain},
    {"おきましょう。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kCode130[] = {
    {"アドバイスはありません", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode131[] = {
    {"アガリになっています", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode132[] = {
    {"トップですからまわりを警戒して打ちましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode133[] = {
    {"トップですが親ですからがんがんいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode134[] = {
    {"強気でいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode135[] = {
    {"トップですがマイペースでいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode136[] = {
    {"トップねらいですがこれ以上順位が落ちないように警戒しましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode137[] = {
    {"トップを目指して強気でいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode138[] = {
    {"トップを目指して普通にいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode139[] = {
    {"得点がプラスですから無理せずにいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode140[] = {
    {"浮いていませんがこれ以上は無理しないでいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode141[] = {
    {"浮いていますがさらに浮かせるために強気でいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode142[] = {
    {"浮かせるために強気でいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode143[] = {
    {"さらに浮かせるつもりでいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode144[] = {
    {"浮かせるために頑張りましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode145[] = {
    {"ねらいは達成されていますからまわりを警戒して打ちましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode146[] = {
    {"ねらいは達成されていますが親ですからがんがんいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode147[] = {
    {"ねらいは達成されていますが強気でいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode148[] = {
    {"ねらいは達成されていますからマイペースでいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode149[] = {
    {"２位ねらいよりもまわりを警戒しましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode150[] = {
    {"ねらいを達成するために強気でいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode151[] = {
    {"２位に上がるために頑張りましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode152[] = {
    {"まわりを警戒しながら打ちましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode153[] = {
    {"強気で攻めていきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode154[] = {
    {"細かいことは気にせずにいきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode155[] = {
    {"聴牌していますので", kPlain},
    {"%s", kYakuList},
    {"をかけていきましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode156[] = {
    {"手なりで進めましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode157[] = {
    {"%s", kYakuList},
    {"ねらいでいけそうです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode158[] = {
    {"%s", kYakuList},
    {"が考えられます", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode159[] = {
    {"聴牌しているので", kPlain},
    {"%s", kYakuList},
    {"でアガれそうです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode160[] = {
    {"聴牌しているので", kPlain},
    {"%s", kYakuList},
    {"がねらえます", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode161[] = {
    {"一色系の手を考えながらとりあえず門前で手を進めましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode162[] = {
    {"副露して一色系で早アガリねらいが良さそうです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode163[] = {
    {"副露も考慮してタンヤオ、ドラで良さそうです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode164[] = {
    {"副露も考慮して役牌とドラで良さそうです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode165[] = {
    {"聴牌が近いので早アガリを目指したいところです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode166[] = {
    {"聴牌しているのでこのまま早アガリを目指したいところです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode167[] = {
    {"%s", kYakuList},
    {"もありますが手変わりも考えましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode168[] = {
    {"第一ツモで九種九牌になれば流します", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode169[] = {
    {"九種九牌で流します", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode170[] = {
    {"ヤオ九牌がこなければ九種九牌で流します", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode171[] = {
    {"%s", kYakuList},
    {"ですのでこのままアガりましょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode172[] = {
    {"強気で打っているようです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode173[] = {
    {"普通に打っているようです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode174[] = {
    {"オリているようです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode175[] = {
    {"聴牌しています。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode176[] = {
    {"聴牌気配です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode177[] = {
    {"聴牌しているかもしれません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode178[] = {
    {"聴牌が近いかもしれません。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode179[] = {
    {"聴牌していないと思います。", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode180[] = {
    {"役満が確定しています", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode181[] = {
    {"役満の危険があります", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode182[] = {
    {"満貫が確定しています", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode183[] = {
    {"満貫近くありそうです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode184[] = {
    {"満貫まではいかないでしょう", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode185[] = {
    {"この状態からは何とも言えません", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode187[] = {
    {"%sの牌が全く出ていません", kSuit},
    {"", 0},
};

constexpr AdvicePart kCode188[] = {
    {"%sの牌があまり出ていません", kSuit},
    {"", 0},
};

constexpr AdvicePart kCode189[] = {
    {"捨て牌の色が偏っています", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode190[] = {
    {"序盤にヤオ九牌が多く捨てられています", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode191[] = {
    {"序盤に使いやすい牌が捨てられています", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode192[] = {
    {"使いやすい牌ばかり捨てられており、かなり異常です", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode193[] = {
    {"普通の捨て牌と思われます", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode194[] = {
    {"危険な牌を捨ててきています", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode195[] = {
    {"まわし打ちをしているようです", kPlain},
    {"", 0},
};

constexpr AdvicePart kCode196[] = {
    {"安全な牌ばかり捨てています", kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic0[] = {
    {"席を決めます。卓の中央に", kPlain},
    {"風牌", Link(106)},
    {"の東・南・西・北が1枚ずつ伏せてあり", kPlain},
    {"ます。好きな牌を1枚クリックしてください。左右の矢印キーで選んで", kNewLine | kPlain},
    {"Enterキーで決めることもできます。引いた牌の風が、あなたの最初の", kNewLine | kPlain},
    {"席になります。東を引いた人が仮の親となり、続いて", kNewLine | kPlain},
    {"起家", Link(149)},
    {"を決めま", kPlain},
    {"す。", kNewLine | kPlain},
    {"※一度選んだ牌は、ほかの人は選べなくなります。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic1[] = {
    {"ゲームが始まる前に、1人26000点ずつ点棒が配られます。これを「", kPlain},
    {"配給原点（はいきゅうげんてん）」といいます。", kNewLine | kPlain},
    {"※Vezeru2001では、配給原点の点数を変更することができます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic2[] = {
    {"起家（最初の親）を決めます。ただし、この作業はすべてVezeru2001", kPlain},
    {"が自動的に行うので、何もしなくて構いません。起家が決まった", kNewLine | kPlain},
    {"ら、その右側に起家マークが置かれます。", kNewLine | kPlain},
    {"※起家の決め方、起家マークの置き方については、", kNewLine | kEmphasis | kPlain},
    {"起家決め", kEmphasis | Link(600)},
    {"を参照", kEmphasis | kPlain},
    {"麻雀の1ゲームは、", kNewLine | kPlain},
    {"親", Link(147)},
    {"が2巡したとき、つまり全員が2回りめの親を", kPlain},
    {"担当したら終了します。これを「半荘（ハンチャン）」といいます。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic3[] = {
    {"親", Link(147)},
    {"以外の人が和了ったとき、または流局で親が", kPlain},
    {"聴牌", Link(144)},
    {"していなかったと", kPlain},
    {"きは、親が右隣の人に移ります。これを「輪荘（ロンチャン）」とい", kNewLine | kPlain},
    {"います。親が移ると局の数字がひとつ進み、東四局の次は南一局にな", kNewLine | kPlain},
    {"ります。", kNewLine | kPlain},
    {"※流局で親がノーテンのときに親を流すかどうかは、ルールの設定で", kNewLine | kEmphasis | kPlain},
    {"変えることができます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic4[] = {
    {"親が和了ったとき、または流局で親が", kPlain},
    {"聴牌", Link(144)},
    {"していたときは、同じ人が", kPlain},
    {"続けて親をします。これを「", kNewLine | kPlain},
    {"連荘", Link(150)},
    {"（レンチャン）」といいます。連荘", kPlain},
    {"すると", kNewLine | kPlain},
    {"積み棒", Link(188)},
    {"が1本ずつ増えていき、局の表示に「○本場」と出ます。", kPlain},
    {"本場", kNewLine | Link(187)},
    {"の数だけ和了ったときの点数が増えます。", kPlain},
    {"※1本場あたりの点数は、ルールの設定で決められています。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic5[] = {
    {"配牌", Link(120)},
    {"を配ります。親がサイコロを振り、出た目で", kPlain},
    {"山", Link(117)},
    {"のどこから取り始", kPlain},
    {"めるかが決まります。各自4枚ずつ3回、続けて1枚ずつ取り、親だけは", kNewLine | kPlain},
    {"14枚、子は13枚を持って局が始まります。サイコロや配牌の作業は自", kNewLine | kPlain},
    {"動で行われるので、見ているだけで構いません。", kNewLine | kPlain},
    {"※サイコロが転がっている間に画面をクリックすると、先へ進めま", kNewLine | kEmphasis | kPlain},
    {"す。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic6[] = {
    {"山の最後の14枚を「", kPlain},
    {"王牌", Link(118)},
    {"（ワンパイ）」といい、これは", kPlain},
    {"自摸", Link(123)},
    {"に使いま", kPlain},
    {"せん。王牌のうち1枚がめくられて", kNewLine | kPlain},
    {"ドラ表示牌", Link(116)},
    {"になります。", kPlain},
    {"カン", Link(135)},
    {"をした", kPlain},
    {"ときは、王牌から", kNewLine | kPlain},
    {"嶺上牌", Link(119)},
    {"を取り、ドラ表示牌も1枚増えます。王牌を残", kPlain},
    {"して山がなくなると、その局は", kNewLine | kPlain},
    {"流局", Link(151)},
    {"です。", kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic7[] = {
    {"ドラ表示牌", Link(116)},
    {"の次の牌が「", kPlain},
    {"ドラ", Link(113)},
    {"」です。数牌は数字がひとつ上の牌、9の", kPlain},
    {"次は1に戻ります。風牌は東→南→西→北→東、三元牌は白→發→中→", kNewLine | kPlain},
    {"白の順です。和了った手にドラが1枚あるごとに1飜増えます。", kNewLine | kPlain},
    {"※ドラは", kNewLine | kEmphasis | kPlain},
    {"役", kEmphasis | Link(603)},
    {"ではありません。ドラだけでは和了れないので注意しまし", kEmphasis | kPlain},
    {"ょう。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic8[] = {
    {"自分の番では、", kPlain},
    {"手牌", Link(122)},
    {"から1枚を選んで捨てます。これを「", kPlain},
    {"打牌", Link(124)},
    {"」といい", kPlain},
    {"ます。捨てたい牌をクリックするか、マウスのホイールか左右の矢印", kNewLine | kPlain},
    {"キーで選んでEnterキーを押してください。数字キーの1〜9、0、-、", kNewLine | kPlain},
    {"^、￥とBackSpaceキーでも、左から順に手牌を選んで捨てられます。", kNewLine | kPlain},
    {"※捨てた牌は自分の前に順に並び、", kNewLine | kEmphasis | kPlain},
    {"河", kEmphasis | Link(242)},
    {"と呼ばれます。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic9[] = {
    {"自分の番が来ると、", kPlain},
    {"山", Link(117)},
    {"から牌を1枚取ります。これを「", kPlain},
    {"自摸", Link(123)},
    {"」といいま", kPlain},
    {"す。自摸は自動で行われ、取った牌は手牌の右端に少し離して置かれ", kNewLine | kPlain},
    {"ます。そのあと、不要な牌を1枚捨ててください（", kNewLine | kPlain},
    {"打牌", Link(124)},
    {"）。", kPlain},
    {"※自摸した牌で和了りの形ができたら、", kNewLine | kEmphasis | kPlain},
    {"ツモあがり", kEmphasis | Link(138)},
    {"できます。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic10[] = {
    {"チー", Link(133)},
    {"、", kPlain},
    {"ポン", Link(134)},
    {"、", kPlain},
    {"カン", Link(135)},
    {"、", kPlain},
    {"リーチ", Link(183)},
    {"、", kPlain},
    {"ロン", Link(137)},
    {"のいずれかが宣言できます。", kPlain},
    {"宣言したいときは、", kNewLine | kPlain},
    {"ボタンパネル", Link(315)},
    {"の目的のボタンをクリックしてく", kPlain},
    {"ださい。", kNewLine | kPlain},
    {"宣言したくないときは、そのボタン以外の画面のどこかをクリック", kNewLine | kPlain},
    {"してください（リーチまたはアンカンを行いたくないときには、ボ", kNewLine | kPlain},
    {"タンを無視して打牌してください）。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic11[] = {
    {"チー", Link(133)},
    {"のしかたが何通りかあります。チーに使う組み合わせが手牌の中", kPlain},
    {"で明るく示されるので、使いたい牌をクリックして選んでください。", kNewLine | kPlain},
    {"左右の矢印キーで選んでEnterキーで決めることもできます。", kNewLine | kPlain},
    {"※選び直したいときは、別の組み合わせの牌をクリックしてくださ", kNewLine | kEmphasis | kPlain},
    {"い。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic12[] = {
    {"左隣の人（上家）が捨てた牌で", kPlain},
    {"順子", Link(126)},
    {"ができるときは、「", kPlain},
    {"チー", Link(133)},
    {"」と宣言", kPlain},
    {"してその牌をもらえます。チーしたいときは、画面下のアクションバ", kNewLine | kPlain},
    {"ーのチーのボタンをクリックしてください。チーした牌は横に向け", kNewLine | kPlain},
    {"て、手牌の右側にさらします。", kNewLine | kPlain},
    {"※鳴くと", kNewLine | kEmphasis | kPlain},
    {"門前", kEmphasis | Link(142)},
    {"でなくなり、使えなくなる役があります。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic13[] = {
    {"誰かが捨てた牌で", kPlain},
    {"刻子", Link(127)},
    {"ができるときは、「", kPlain},
    {"ポン", Link(134)},
    {"」と宣言してその牌を", kPlain},
    {"もらえます。ポンは誰の捨て牌からでもできます。ポンしたいとき", kNewLine | kPlain},
    {"は、アクションバーのポンのボタンをクリックしてください。ポンし", kNewLine | kPlain},
    {"た牌は、捨てた人の方向がわかるように1枚を横に向けてさらします。", kNewLine | kPlain},
    {"※ポンしたあとは、自摸をせずにすぐ1枚捨てます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic14[] = {
    {"手牌に同じ牌を3枚持っていて、4枚目が捨てられたときは「", kPlain},
    {"明槓", Link(139)},
    {"」が", kPlain},
    {"できます。アクションバーのカンのボタンをクリックしてください。", kNewLine | kPlain},
    {"カンをしたら、", kNewLine | kPlain},
    {"王牌", Link(118)},
    {"から", kPlain},
    {"嶺上牌", Link(119)},
    {"を1枚取り、新しいドラ表示牌がめくら", kPlain},
    {"れます。", kNewLine | kPlain},
    {"※カンした4枚は1つの", kNewLine | kEmphasis | kPlain},
    {"槓子", kEmphasis | Link(128)},
    {"として数え、手牌の枚数は変わりません。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic15[] = {
    {"自分で同じ牌を4枚そろえたときは、自分の番に「", kPlain},
    {"暗槓", Link(136)},
    {"」ができます。", kPlain},
    {"アクションバーのカンのボタンをクリックしてください。暗槓は鳴い", kNewLine | kPlain},
    {"たことにならないので、手は", kNewLine | kPlain},
    {"門前", Link(142)},
    {"のままです。暗槓した牌は両端の2枚", kPlain},
    {"を伏せてさらします。", kNewLine | kPlain},
    {"※カンできる牌が2種類以上あるときは、カンする牌をクリックして選", kNewLine | kEmphasis | kPlain},
    {"びます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic16[] = {
    {"カン", Link(135)},
    {"をすると、", kPlain},
    {"王牌", Link(118)},
    {"から「", kPlain},
    {"嶺上牌", Link(119)},
    {"」を1枚取ります。手牌が1枚足りな", kPlain},
    {"くなった分を補うためです。嶺上牌で和了りの形ができたら、「嶺上", kNewLine | kPlain},
    {"開花」という役がついて和了れます。", kNewLine | kPlain},
    {"※カンをするたびに、ドラ表示牌も1枚ずつ増えていきます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic17[] = {
    {"門前", Link(142)},
    {"で", kPlain},
    {"聴牌", Link(144)},
    {"したときは、「", kPlain},
    {"リーチ", Link(183)},
    {"」をかけることができます。リーチ", kPlain},
    {"をかけると1飜つき、和了ったときに", kNewLine | kPlain},
    {"裏ドラ", Link(114)},
    {"も見られます。ただし、リ", kPlain},
    {"ーチ後は手牌を変えられず、自摸した牌が和了り牌でなければそのま", kNewLine | kPlain},
    {"ま捨てなければいけません。", kNewLine | kPlain},
    {"※リーチには1000点の点棒を出す必要があります。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic18[] = {
    {"ほかの人が捨てた牌で和了りの形ができたら、「", kPlain},
    {"ロン", Link(137)},
    {"」と宣言して和", kPlain},
    {"了れます。アクションバーのロンのボタンをクリックしてください。", kNewLine | kPlain},
    {"ロンで和了ったときは、その牌を捨てた人がひとりで点数を払いま", kNewLine | kPlain},
    {"す。", kNewLine | kPlain},
    {"※自分の捨て牌に和了り牌があるときは、ロンできません（", kNewLine | kEmphasis | kPlain},
    {"フリテン", kNewLine | kEmphasis | Link(161)},
    {"）。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic19[] = {
    {"自分で自摸した牌で和了りの形ができたら、「", kPlain},
    {"ツモあがり", Link(138)},
    {"」ができま", kPlain},
    {"す。アクションバーの和了りのボタンをクリックしてください。ツモ", kNewLine | kPlain},
    {"で和了ったときは、ほかの3人全員が点数を払います。", kNewLine | kPlain},
    {"※門前でツモ和了ると、「門前清自摸和」の役が1飜つきます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic20[] = {
    {"リーチをかけるときは、アクションバーのリーチのボタンをクリック", kPlain},
    {"してから、捨てる牌を選んでください。捨てた牌は横向きに置かれ、1", kNewLine | kPlain},
    {"000点の点棒が卓の中央に出されます。この点棒は次に和了った人のも", kNewLine | kPlain},
    {"のです。", kNewLine | kPlain},
    {"※ルールで", kNewLine | kEmphasis | kPlain},
    {"オープン立直", kEmphasis | Link(235)},
    {"が使えるときは、手牌を見せるかどうかを聞", kEmphasis | kPlain},
    {"かれます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic21[] = {
    {"リーチ", Link(183)},
    {"をかけて和了ったときは、", kPlain},
    {"ドラ表示牌", Link(116)},
    {"の下の牌もめくります。", kPlain},
    {"これが「", kNewLine | kPlain},
    {"裏ドラ", Link(114)},
    {"表示牌」で、その次の牌が裏ドラになります。裏ドラ", kPlain},
    {"も、手にある枚数だけ1飜ずつ増えます。", kNewLine | kPlain},
    {"※リーチをかけていない人には、裏ドラはつきません。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic22[] = {
    {"自分の和了り牌を自分で捨てていると、その待ちではロンで和了れま", kPlain},
    {"せん。これを「", kNewLine | kPlain},
    {"フリテン", Link(161)},
    {"」といいます。ほかの人の捨て牌で和了れる", kPlain},
    {"牌を見逃したときも、次の自分の番まではロンできません（", kNewLine | kPlain},
    {"同巡内振聴", kNewLine | Link(162)},
    {"）。", kPlain},
    {"※フリテンでも、自分で自摸すれば和了れます。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic23[] = {
    {"ロン", Link(137)},
    {"和了りでは、和了り牌を捨てた人が点数をすべて払います。", kPlain},
    {"本場", Link(187)},
    {"があるときは、1本場につき300点が加わります。卓に出ているリーチ", kNewLine | kPlain},
    {"の点棒（", kNewLine | kPlain},
    {"供託", Link(186)},
    {"）は、和了った人がもらいます。", kPlain},
    {"※親が和了ると、子が和了ったときの1.5倍の点数になります。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic24[] = {
    {"ツモあがり", Link(138)},
    {"では、ほかの3人が点数を分けて払います。子が和了ったと", kPlain},
    {"きは、親が半分、子の2人が4分の1ずつを払います。親が和了ったとき", kNewLine | kPlain},
    {"は、子の3人が3分の1ずつを払います。", kNewLine | kPlain},
    {"本場", Link(187)},
    {"があるときは、1本場につ", kPlain},
    {"き1人100点ずつが加わります。", kNewLine | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic25[] = {
    {"誰も和了らずに", kPlain},
    {"山", Link(117)},
    {"の牌がなくなったときは、その局は「", kPlain},
    {"流局", Link(151)},
    {"」になり", kPlain},
    {"ます。", kNewLine | kPlain},
    {"聴牌", Link(144)},
    {"している人は手牌を開けて見せます。このほか、", kPlain},
    {"九種九牌", Link(154)},
    {"や", kNewLine | kPlain},
    {"四風連打", Link(155)},
    {"、", kPlain},
    {"四家立直", Link(156)},
    {"などで、局の途中で流れることもあります（", kPlain},
    {"途中流局", kNewLine | Link(153)},
    {"）。", kPlain},
    {"※流局のあとの親の移り方は、", kNewLine | kEmphasis | kPlain},
    {"連荘", kEmphasis | Link(150)},
    {"と輪荘のページを見てください。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic26[] = {
    {"山がなくなって流局したとき、", kPlain},
    {"聴牌", Link(144)},
    {"していない人は聴牌している人に", kPlain},
    {"点棒を払います。これを「", kNewLine | kPlain},
    {"ノーテン罰符", Link(159)},
    {"」といいます。合計3000点", kPlain},
    {"を、ノーテンの人が払い、テンパイの人が分けてもらいます。", kNewLine | kPlain},
    {"※ノーテン罰符があるかどうかは、ルールの設定で決められていま", kNewLine | kEmphasis | kPlain},
    {"す。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic27[] = {
    {"最後の局を「", kPlain},
    {"オーラス", Link(220)},
    {"」といいます。この局で順位が決まるので、自", kPlain},
    {"分の点数とほかの人との差をよく見て打ちましょう。", kNewLine | kPlain},
    {"※ルールによっては、親が和了ってトップのときにそこで終わること", kNewLine | kEmphasis | kPlain},
    {"ができます。また、トップの点数に誰も届かないときは", kNewLine | kEmphasis | kPlain},
    {"西入", kEmphasis | Link(216)},
    {"します。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic28[] = {
    {"最後の局が終わると、1回の対局（", kPlain},
    {"半荘", Link(219)},
    {"）が終了します。画面に全員の", kPlain},
    {"最終の点数と順位が表示されます。", kNewLine | kPlain},
    {"※途中で誰かの点数がマイナスになって終わることもあります（ドボ", kNewLine | kEmphasis | kPlain},
    {"ン）。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic29[] = {
    {"対局が終わると、点数を精算します。最終の点数から", kPlain},
    {"返し点", Link(192)},
    {"を引いた", kPlain},
    {"点数に、順位による", kNewLine | kPlain},
    {"ウマ", Link(193)},
    {"を加えたものが成績になります。", kPlain},
    {"※100点未満の端数の扱いや、ウマの点数はルールの設定で変えられま", kNewLine | kEmphasis | kPlain},
    {"す。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic30[] = {
    {"本場", Link(187)},
    {"が5本以上になると、和了るのに2飜以上が必要になります。これ", kPlain},
    {"を「二飜縛り」といいます。ドラは飜数に数えますが、", kNewLine | kPlain},
    {"役", Link(603)},
    {"が1飜だけで", kPlain},
    {"は和了れないので注意してください。", kNewLine | kPlain},
    {"※二飜縛りを使うかどうかは、ルールの設定で決められています。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic31[] = {
    {"誰かの点数がマイナスになると、その時点で対局が終わります。これ", kPlain},
    {"を「ドボン」（", kNewLine | kPlain},
    {"トビ", Link(195)},
    {"）といいます。", kPlain},
    {"※ドボンを使うかどうかは、ルールの設定で決められています。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic32[] = {
    {"ひとつの捨て牌で2人以上が同時にロンしたときの扱いです。ルールの", kPlain},
    {"設定により、捨てた人に近い1人だけが和了る（", kNewLine | kPlain},
    {"頭ハネ", Link(228)},
    {"）か、2人まで", kPlain},
    {"（", kNewLine | kPlain},
    {"ダブロン", Link(229)},
    {"）、または3人まで和了れるかが決まります。", kPlain},
    {"※3人が同時にロンしたときは、流局になるルールもあります（", kNewLine | kEmphasis | kPlain},
    {"三家和", kNewLine | kEmphasis | Link(158)},
    {"）。", kEmphasis | kPlain},
    {"", 0},
};

constexpr AdvicePart kTopic33[] = {
    {"鳴いた牌と同じ牌や、その筋の牌をすぐに捨てることを「", kPlain},
    {"食い替え", Link(234)},
    {"」", kPlain},
    {"といいます。ルールで食い替えが禁止されているときは、鳴いた直後", kNewLine | kPlain},
    {"にその牌を捨てることはできません。", kNewLine | kPlain},
    {"※食い替えを認めるかどうかは、ルールの設定で決められています。", kNewLine | kEmphasis | kPlain},
    {"", 0},
};

constexpr std::array<const AdvicePart*, 10> kAssistantLines = {
    kLine0, kLine1, kLine2, kLine3, kLine4, kLine5, kLine6, kLine7, kLine8, kLine9,
};

constexpr AdviceEntry kAdviceTable[] = {
    {0, kCode0},
    {1, kCode1},
    {2, kCode2},
    {3, kCode3},
    {4, kCode4},
    {5, kCode5},
    {6, kCode6},
    {7, kCode7},
    {8, kCode8},
    {9, kCode9},
    {10, kCode10},
    {11, kCode11},
    {12, kCode12},
    {13, kCode13},
    {14, kCode14},
    {15, kCode15},
    {16, kCode16},
    {17, kCode17},
    {18, kCode18},
    {19, kCode19},
    {20, kCode20},
    {21, kCode21},
    {22, kCode22},
    {23, kCode23},
    {24, kCode24},
    {25, kCode25},
    {26, kCode26},
    {27, kCode27},
    {28, kCode28},
    {29, kCode29},
    {30, kCode30},
    {31, kCode31},
    {32, kCode32},
    {33, kCode33},
    {34, kCode34},
    {35, kCode35},
    {36, kCode36},
    {37, kCode37},
    {38, kCode38},
    {39, kCode39},
    {40, kCode40},
    {41, kCode41},
    {42, kCode42},
    {43, kCode43},
    {44, kCode44},
    {45, kCode45},
    {46, kCode46},
    {47, kCode47},
    {48, kCode48},
    {49, kCode49},
    {50, kCode50},
    {51, kCode51},
    {52, kCode52},
    {53, kCode53},
    {54, kCode54},
    {55, kCode55},
    {56, kCode56},
    {57, kCode57},
    {58, kCode58},
    {59, kCode59},
    {60, kCode60},
    {61, kCode61},
    {62, kCode62},
    {63, kCode63},
    {64, kCode64},
    {65, kCode65},
    {66, kCode66},
    {67, kCode67},
    {68, kCode68},
    {69, kCode69},
    {70, kCode70},
    {71, kCode71},
    {72, kCode72},
    {73, kCode73},
    {74, kCode74},
    {75, kCode75},
    {76, kCode76},
    {77, kCode77},
    {78, kCode78},
    {79, kCode79},
    {80, kCode80},
    {81, kCode81},
    {82, kCode82},
    {83, kCode83},
    {84, kCode84},
    {85, kCode85},
    {86, kCode86},
    {87, kCode87},
    {88, kCode88},
    {89, kCode89},
    {90, kCode90},
    {91, kCode91},
    {92, kCode92},
    {93, kCode93},
    {94, kCode94},
    {95, kCode95},
    {96, kCode96},
    {97, kCode97},
    {98, kCode98},
    {99, kCode99},
    {100, kCode100},
    {101, kCode101},
    {102, kCode102},
    {103, kCode103},
    {104, kCode104},
    {105, kCode105},
    {106, kCode106},
    {107, kCode107},
    {108, kCode108},
    {109, kCode109},
    {110, kCode110},
    {111, kCode111},
    {112, kCode112},
    {113, kCode113},
    {114, kCode114},
    {115, kCode115},
    {116, kCode116},
    {117, kCode117},
    {118, kCode118},
    {119, kCode119},
    {120, kCode120},
    {121, kCode121},
    {122, kCode122},
    {123, kCode123},
    {124, kCode124},
    {125, kCode125},
    {126, kCode126},
    {127, kCode127},
    {128, kCode128},
    {129, kCode129},
    {130, kCode130},
    {131, kCode131},
    {132, kCode132},
    {133, kCode133},
    {134, kCode134},
    {135, kCode135},
    {136, kCode136},
    {137, kCode137},
    {138, kCode138},
    {139, kCode139},
    {140, kCode140},
    {141, kCode141},
    {142, kCode142},
    {143, kCode143},
    {144, kCode144},
    {145, kCode145},
    {146, kCode146},
    {147, kCode147},
    {148, kCode148},
    {149, kCode149},
    {150, kCode150},
    {151, kCode151},
    {152, kCode152},
    {153, kCode153},
    {154, kCode154},
    {155, kCode155},
    {156, kCode156},
    {157, kCode157},
    {158, kCode158},
    {159, kCode159},
    {160, kCode160},
    {161, kCode161},
    {162, kCode162},
    {163, kCode163},
    {164, kCode164},
    {165, kCode165},
    {166, kCode166},
    {167, kCode167},
    {168, kCode168},
    {169, kCode169},
    {170, kCode170},
    {171, kCode171},
    {172, kCode172},
    {173, kCode173},
    {174, kCode174},
    {175, kCode175},
    {176, kCode176},
    {177, kCode177},
    {178, kCode178},
    {179, kCode179},
    {180, kCode180},
    {181, kCode181},
    {182, kCode182},
    {183, kCode183},
    {184, kCode184},
    {185, kCode185},
    {187, kCode187},
    {188, kCode188},
    {189, kCode189},
    {190, kCode190},
    {191, kCode191},
    {192, kCode192},
    {193, kCode193},
    {194, kCode194},
    {195, kCode195},
    {196, kCode196},
    {kNoAdviceCode, nullptr},
};

constexpr std::array<const char*, kTutorialTopics> kTutorialTitles = {
    "席決め",
    "点棒の確認",
    "起家（チーチャ）決め",
    "輪荘（ロンチャン）",
    "連荘（レンチャン）",
    "配牌（ハイパイ）決め",
    "王牌（ワンパイ）",
    "ドラについて",
    "打牌（ターパイ）",
    "自模（ツモ）",
    "宣言選択",
    "（複数選択可能時）チー",
    "チー",
    "ポン",
    "明槓（ミンカン）",
    "暗槓（アンカン）",
    "嶺上牌（リンシャンパイ）★カンのとき",
    "リーチ",
    "ロンアガリ",
    "ツモアガリ",
    "リーチの宣言",
    "裏ドラ",
    "フリテン",
    "ロンアガリの得点授受",
    "ツモアガリの得点授受",
    "流局（りゅうきょく）",
    "不聴罰（ノーテンばつ）",
    "オーラス",
    "半荘終了",
    "精算",
    "二飜縛り",
    "ドボン",
    "複数ロン",
    "食い換え",
};

constexpr std::array<const AdvicePart*, kTutorialTopics> kTutorialTexts = {
    kTopic0,  kTopic1,  kTopic2,  kTopic3,  kTopic4,  kTopic5,  kTopic6,  kTopic7,  kTopic8,
    kTopic9,  kTopic10, kTopic11, kTopic12, kTopic13, kTopic14, kTopic15, kTopic16, kTopic17,
    kTopic18, kTopic19, kTopic20, kTopic21, kTopic22, kTopic23, kTopic24, kTopic25, kTopic26,
    kTopic27, kTopic28, kTopic29, kTopic30, kTopic31, kTopic32, kTopic33,
};

// The help topics the tables above link to; a structure test keeps the two
// in step.
constexpr std::array kHelpTopics = {106, 113, 114, 116, 117, 118, 119, 120, 122, 123, 124, 126, 127, 128,
                                    132, 133, 134, 135, 136, 137, 138, 139, 142, 144, 147, 149, 150, 151,
                                    153, 154, 155, 156, 158, 159, 161, 162, 183, 186, 187, 188, 192, 193,
                                    195, 216, 219, 220, 228, 229, 234, 235, 242, 315, 600, 603};

constexpr int kSeatNameIds = 4349;
constexpr int kSuitNameIds = 4353;
constexpr const char* kInvalidSeat = "「無効な面風」";
constexpr const char* kInvalidSuit = "「無効な牌種」";
constexpr const char* kInvalidYaku = "「無効な役名」";
constexpr const char* kYakuSeparator = "、";

std::string StringOf(int id) { return tvres::LoadStdString(id); }

// The part at k of a list, or null past its end; k is checked against the
// list so no index runs past the terminating part.
const AdvicePart* PartAt(const AdvicePart* list, int k)
{
    if (list == nullptr || k < 0)
        return nullptr;
    for (int i = 0; i < k; ++i)
        if (list[i].value == 0)
            return nullptr;
    return list[k].value != 0 ? &list[k] : nullptr;
}

std::string YakuNames(const std::vector<int>& ids, const CYakuData* data)
{
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i > 0)
            out += kYakuSeparator;
        // The list can come from a network host: a slot outside the table or
        // without a yaku is named as invalid, never read.
        const CYaku* yaku = data != nullptr ? data->GetYaku(ids[i]) : nullptr;
        out += yaku != nullptr && data->IsEnabled(ids[i]) ? yaku->m_strName : std::string(kInvalidYaku);
    }
    return out;
}

std::string Substitute(const char* pattern, const std::string& value)
{
    std::string text = pattern;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}
} // namespace

std::span<const int> advicetext::LinkedHelpTopics() { return kHelpTopics; }

uint32_t GetAdviceLine(std::string& text, int row, int k)
{
    if (row < 0 || row >= kAssistantLineRows)
        return 0;
    const AdvicePart* part = PartAt(kAssistantLines[static_cast<std::size_t>(row)], k);
    if (part == nullptr)
        return 0;
    text = part->text;
    return part->value;
}

int FindAdviceCode(int code)
{
    if (code == kNoAdviceCode)
        return -1;
    for (int i = 0; kAdviceTable[i].code != kNoAdviceCode; ++i)
        if (kAdviceTable[i].code == code)
            return i;
    return -1;
}

uint32_t FormatAdvicePart(std::string& text, int index, int k, int seat, int suit,
                          const std::vector<int>* yaku, const CYakuData* data)
{
    text.clear();
    constexpr int kEntries = static_cast<int>(std::size(kAdviceTable)) - 1;
    if (index < 0 || index >= kEntries)
        return 0;
    const AdvicePart* part = PartAt(kAdviceTable[index].parts, k);
    if (part == nullptr)
        return 0;
    std::string s;
    switch (StyleOf(part->value))
    {
    case kSeat:
        s = seat >= 0 && seat <= 3 ? StringOf(kSeatNameIds + seat) : std::string(kInvalidSeat);
        break;
    case kSuit:
        // Zero and below name the characters, as the thinking's first suit.
        s = suit > 3 ? std::string(kInvalidSuit) : StringOf(kSuitNameIds + std::max(suit, 0));
        break;
    case kYakuList:
        if (yaku != nullptr)
            s = YakuNames(*yaku, data);
        break;
    default:
        text = part->text;
        return part->value;
    }
    text = Substitute(part->text, s);
    return kPlain;
}

void FormatAdvice(std::string& text, int code, int seat, int suit)
{
    text.clear();
    const int index = FindAdviceCode(code);
    if (index < 0)
        return;
    std::string part;
    for (int k = 0; FormatAdvicePart(part, index, k, seat, suit, nullptr, nullptr) != 0; ++k)
        text += part;
}

void GetTutorialTitle(std::string& text, int topic)
{
    text = topic >= 0 && topic < kTutorialTopics ? kTutorialTitles[static_cast<std::size_t>(topic)] : "";
}

uint32_t GetTutorialText(std::string& text, int topic, int k)
{
    text.clear();
    if (topic < 0 || topic >= kTutorialTopics)
        return 0;
    const AdvicePart* part = PartAt(kTutorialTexts[static_cast<std::size_t>(topic)], k);
    if (part == nullptr)
        return 0;
    text = part->text;
    return part->value;
}
