/*
 * Turns a face BMP into a QImage for the face lists. The picture is brought to 16 bits, drawn
 * without its key colour over a surface filled with the window colour, and that surface becomes
 * the image. A failing load or surface gives a null image.
 */
#include "chareditor/FaceImage.h"

#include "chareditor/CharCopier.h"
#include "picture/DibPicture.h"
#include "picture/SysColor.h"
#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"

#include <QFile>

QImage LoadFaceImage(const QString& path, const QSize& size, bool olderForm)
{
    if (path.isEmpty() || size.isEmpty())
        return {};
    CDibPicture picture;
    if (olderForm)
    {
        // The palette is converted before the copy to 16 bits, because pixels of that depth no
        // longer refer to a palette.
        CDibPicture own;
        if (!own.LoadFile(QFile::encodeName(path).constData()))
            return {};
        ConvertOldFacePalette(own);
        if (!picture.CreateSection(own.GetWidth(), own.GetHeight(), 16, 0, nullptr) ||
            !own.Blt(picture, 0, 0, 0, 0, own.GetWidth(), own.GetHeight(), nullptr))
            return {};
    }
    else if (!picture.LoadConvert16(QFile::encodeName(path).constData()))
        return {};
    CDibPicture display;
    if (!display.Create(size.width(), size.height(), 16, GetWidgetHost().GetAppPalette()))
        return {};
    // The fill has to come before the blit, which skips key-coloured pixels and so lets this
    // colour show through.
    display.FillRect(0, 0, size.width(), size.height(), display.SysColor(kColorWindow), 10000);
    CDibBltParam param;
    param.dwFlags = DBF_KEY | DBF_SCALE;
    param.crKey = GetWidgetHost().GetTransparentColor(picture);
    param.nOpacity = 10000;
    param.nWidth = size.width();
    param.nHeight = size.height();
    picture.Blt(display, 0, 0, 0, 0, kFacePictureWidth, kFacePictureHeight, &param);
    return SurfaceToImage(display);
}
