#pragma once

// The command ids of the main window's menus (resources/menus). The help
// page of a command is the help context base plus its id, so the in-game
// menu names its items' help by these too. The standard commands (about,
// exit, help) are in TvResources.h.
namespace cmdid
{
constexpr int kFreeGame = 32771;
constexpr int kBackToMenu = 32772;
constexpr int kResume = 32773;
constexpr int kSave = 32774;
constexpr int kChi = 32775;
constexpr int kPon = 32776;
constexpr int kKan = 32777;
constexpr int kRiichi = 32778;
constexpr int kWin = 32779;
constexpr int kCharacters = 32780;
constexpr int kRanking = 32781;
constexpr int kYakumanRecords = 32782;
constexpr int kYaku = 32783;
constexpr int kRule = 32784;
constexpr int kSystem = 32785;
constexpr int kResearch = 32787;
constexpr int kSuspendExit = 32789;
constexpr int kNewCharacter = 32790;
// Eight user characters to switch to, then the user selection.
constexpr int kUserFirst = 32791;
constexpr int kUserSelect = 32799;
constexpr int kAssistant = 32800;
constexpr int kSound = 32801;
constexpr int kMusicOff = 32802;
constexpr int kMusicOn = 32803;
// An item that does nothing and is always greyed.
constexpr int kNothing = 32804;
// Five game speeds, fastest first.
constexpr int kSpeedFirst = 32805;
constexpr int kSpeedLast = 32809;
constexpr int kNetSettings = 32810;
// Three window layouts to save and to load, then the two built-in ones.
constexpr int kSaveLayoutFirst = 32812;
constexpr int kSaveLayoutLast = 32814;
constexpr int kLoadLayoutFirst = 32815;
constexpr int kLoadLayoutLast = 32817;
constexpr int kLoadDefault1 = 32818;
constexpr int kLoadDefault2 = 32819;
constexpr int kConnect = 32820;
constexpr int kDisconnect = 32821;
constexpr int kHost = 32822;
constexpr int kEndHost = 32823;
constexpr int kMaster = 32824;
constexpr int kWatch = 32825;
constexpr int kStopWatch = 32826;
// Random music, then the five tracks.
constexpr int kMusicRandom = 32827;
constexpr int kMusicLast = 32832;
constexpr int kMainMenu = 32838;
constexpr int kNineTerminals = 32839;
constexpr int kLocalRule = 32840;
constexpr int kVsHumanRecords = 32841;
constexpr int kProxy = 32842;
constexpr int kScoreStatus = 32843;
constexpr int kTitleBar = 32844;
constexpr int kPoints = 32846;
constexpr int kRoundStatus = 32847;
constexpr int kDiceGuide = 32848;
constexpr int kKeyGuide = 32849;
constexpr int kFaceNever = 32850;
constexpr int kFaceAsNeeded = 32851;
constexpr int kFaceAlways = 32852;
constexpr int kLines = 32853;
constexpr int kRoundRepeat = 32854;
constexpr int kAutoSort = 32855;
constexpr int kDiceAnimation = 32858;
constexpr int kFaceAnimation = 32859;
constexpr int kRiichiAnimation = 32860;
constexpr int kDiscardAnimation = 32861;
// The faces' pop-up menus: the characters at positions 1 to 3, the
// assistant, then the character at position 4.
constexpr int kPropertyChar1 = 32904;
constexpr int kPropertyChar4 = 32908;
// The debug module's menu.
constexpr int kDebugUnavailable = 39871;
constexpr int kDebugSaveAs = 39872;
constexpr int kDebugOpenHands = 39873;
constexpr int kDebugDealerEdit = 39874;
constexpr int kDebugDealEdit = 39875;
constexpr int kDebugDoraEdit = 39876;
constexpr int kDebugDrawEdit = 39877;
constexpr int kDebugStacking = 39878;
constexpr int kDebugMenuSwitch = 39880;
// The eight choices of the starting round.
constexpr int kDebugValueFirst = 39881;
constexpr int kDebugValueLast = 39888;
// The automatic play switch (the module's menu gives it this id).
constexpr int kDebugAutoPlay = 101;
} // namespace cmdid
