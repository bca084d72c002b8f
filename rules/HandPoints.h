#pragma once

#include <cstdint>

// The haneman mark of a reported limit class: a hand of 6 or 7 han scored as one and a half
// mangan.
constexpr int kHanemanMark = 0x8000;

// The points of a win from its han, fu and limit (the mangan count of its yaku; 4 and above
// count yakuman).
//
// The hand's value V is what a non-dealer's ron pays: fu x 2^(han + 4), capped at a mangan
// (8000); a limit hand pays limit x 8000 (haneman 12000). Han alone raise the limit: 6 han a
// haneman, 8 a baiman (2), 11 a sanbaiman (3) and, with the counted-yakuman switch, 13 a yakuman
// (4). Without the multiple-yakuman switch no hand pays more than one yakuman. A dealer is paid
// one and a half times V. A ron pays V rounded up to 100; on a self-draw the dealer pays half
// and each other seat a quarter (a dealer's self-draw: each seat a third), each share rounded
// up to 100. With the round-up switch a non-dealer total of 7700-7999 or a dealer total of
// 11600-11999 becomes a mangan. The doubling flag doubles every amount.
//
// Answers the total; 0, with no output written, when the hand has neither han nor limit. The
// reported limit class carries kHanemanMark for a haneman; on a ron both shares are 0. Every
// output may be null.
int CalcHandPoints(int han, int fu, int limit, bool dealer, bool kazoeSwitch, bool multipleYakumanSwitch,
                   bool kiriageSwitch, bool doubleFlag, int* limitClass, int* dealerShare, int* otherShare,
                   bool ron);
