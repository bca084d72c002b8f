#pragma once

#include <QCursor>

#include <optional>

// The program's own cursors, drawn here: 904 help pick, 905 dragging, 906
// the normal arrow, 907-911 the countdown 1-5, 912 the busy (help pick)
// cursor. Nothing for another id.
std::optional<QCursor> MakeProgramCursor(int id);
