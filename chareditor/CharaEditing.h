#pragma once

class CPdatDoc;
class QWidget;

// The editors a character record opens on its own fields. The records are
// plain C++; these are the window side of their editing operations.

// The condition editor on parameter set `set` (0 the basic setting, 1-4 a condition with its condition
// record); the game type names the hands. Answers true only when it wrote the edits back (not read-only,
// closed with OK).
bool EditCondition(CPdatDoc& doc, int set, int gameType, bool readOnly, QWidget* parent = nullptr);
// The reading dialog on the record's 13 reading values; true when it wrote them back.
bool EditReading(CPdatDoc& doc, bool readOnly, QWidget* parent = nullptr);
