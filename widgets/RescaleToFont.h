#pragma once

class QFont;
class QWidget;

// Resizes a window about its centre, and its children placed by geometry,
// from the window's current font to a new one, and gives the new font to the
// window and every child. Horizontal sizes scale by the fonts' average
// character widths (their maximum widths when the averages are equal),
// vertical sizes by their line heights. Children that a layout places only
// get the font. A combo box keeps its dropped-down height (the dynamic
// property "droppedHeight", in pixels) in proportion.
void RescaleToFont(QWidget* window, const QFont& font);
