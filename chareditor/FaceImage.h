#pragma once

#include <QImage>
#include <QString>

// A face picture as the lists show it: the top-left 120 x 128 pixels of the BMP file, its key-coloured
// pixels in the window colour, scaled to size (120 x 128 shows it 1:1). A null image when the file does
// not load. The face of an older-form character is read at its own depth and its palette converted first
// (its grey background becomes the key colour).
QImage LoadFaceImage(const QString& path, const QSize& size, bool olderForm = false);

// The size of a face picture.
inline constexpr int kFacePictureWidth = 120;
inline constexpr int kFacePictureHeight = 128;
