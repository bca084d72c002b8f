#pragma once

#include <QImage>

#include <string>

namespace gfxgen
{
// The program's icon for the desktop's menu: a red dragon tile standing
// before a face-down one on a square of table felt, drawn at size x size.
QImage AppIcon(int size);

// Writes the icon into an icon theme folder at every size the desktops ask
// for: <folder>/<N>x<N>/apps/tilvar.png.
bool WriteAppIcons(const std::string& folder);
} // namespace gfxgen
