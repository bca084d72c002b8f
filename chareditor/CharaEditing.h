#pragma once

#include <QFlags>
#include <Qt>

#include <functional>
#include <string>

class CPdatDoc;
class CYakuData;
class QWidget;

// The profile editors of a new character: a user character (user 1, dialog 190; it becomes of the user
// thinking type) or a computer character (condition type) by the full setting dialog 181, or with wizard
// set by the wizard's profile step 211. 0 when confirmed (the record is then valid), -2 for "戻る" in the
// wizard's step, -1 otherwise. The record is changed in place whatever the result; the caller saves it.
int EditNewProfile(CPdatDoc& doc, int user, int gameType, int wizard, QWidget* parent = nullptr);
// The profile editor of an existing character by its kind (190 or 181); answers the dialog's result
// (IDOK when confirmed).
int EditProfile(CPdatDoc& doc, int gameType, QWidget* parent = nullptr);

// How the voice dialog plays a voice set's sample: whether sound can be played and the player. The
// program sets it as its sound starts; without it the sample button stays disabled.
struct CVoiceSamplePlayer
{
    std::function<bool()> ready;
    std::function<void(const std::string& path)> play;
};
void SetVoiceSamplePlayer(CVoiceSamplePlayer player);
const CVoiceSamplePlayer& GetVoiceSamplePlayer();

// The editors a character record opens on its own fields. The records are
// plain C++; these are the window side of their editing operations.

// The condition editor on parameter set `set` (0 the basic setting, 1-4 a condition with its condition
// record); the game type names the hands. Answers true only when it wrote the edits back (not read-only,
// closed with OK).
bool EditCondition(CPdatDoc& doc, int set, int gameType, bool readOnly, QWidget* parent = nullptr);
// The reading dialog on the record's 13 reading values; true when it wrote them back.
bool EditReading(CPdatDoc& doc, bool readOnly, QWidget* parent = nullptr);

// What the property sheet needs of the program around it.
struct CCharaSheetContext
{
    // The yaku the record sheet lists (none: an empty list).
    const CYakuData* yakuData = nullptr;
    // The game engine's debug module is loaded: the statistics page is shown.
    bool debugModule = false;
    // The modifier keys held as the sheet is built (Shift, Ctrl and Alt together also show the statistics
    // page); the keyboard's state when not given.
    std::function<Qt::KeyboardModifiers()> heldKeys;
    // The character's rank in the catalogue; the program's catalogue when not given.
    std::function<int(const std::string& name)> rankOf;
};

// The property sheet "キャラクターのプロパティ": the main page, for a computer character its thinking page
// (set or situation `first` shown first; the game type names the hands), and the statistics page when
// WantsStatisticsPage. Only the statistics page's clear commands change the record (and save it).
void ShowProperties(CPdatDoc& doc, int gameType, int first, const CCharaSheetContext& context,
                    QWidget* parent = nullptr);
// The record sheet "成績": the totals and the wins per yaku.
void ShowRecord(const CPdatDoc& doc, const CYakuData* yakuData, QWidget* parent = nullptr);
// Whether the property sheet would show the statistics page: the debug module is loaded, or Shift, Ctrl
// and Alt are held.
bool WantsStatisticsPage(const CCharaSheetContext& context);
