/*
 * Prepares a picture once as a 16-bit surface and then draws that surface on each paint. SetText
 * leads to Compose, which layers the button face, the optional background piece and the keyed
 * picture into m_pDisplay. SetPicture instead points m_pExternal at the caller's surface, which
 * GetDisplay prefers. SetLayout and SetUseBackground do not compose again, so their values reach
 * the picture at the next SetText.
 */
#include "widgets/LabelStatic.h"

#include "widgets/SurfaceImage.h"
#include "widgets/WidgetHost.h"
#include "picture/DibBltParam.h"

#include <QFile>
#include <QMessageBox>
#include <QPainter>

CLabelStatic::CLabelStatic(QWidget* parent) : QWidget(parent) {}

CLabelStatic::~CLabelStatic() = default;

void CLabelStatic::SetLayout(int pictureWidth, int pictureHeight, int shownWidth, int shownHeight,
                             const QRect& rect, bool resize)
{
    m_nPictureWidth = pictureWidth;
    m_nPictureHeight = pictureHeight;
    m_nShownWidth = shownWidth;
    m_nShownHeight = shownHeight;
    m_rect = rect;
    if (resize)
        setFixedSize(shownWidth, shownHeight);
}

const CDibSurface* CLabelStatic::GetDisplay() const
{
    return m_pExternal ? m_pExternal : m_pDisplay.get();
}

void CLabelStatic::FreeSurfaces() { m_pDisplay.reset(); }

void CLabelStatic::SetText(const QString& pictureFile, bool scaled)
{
    m_strPictureFile = pictureFile;
    m_bScaled = scaled;
    // While an external surface is set the file is just remembered. SetPicture(nullptr) does not
    // compose it, so the file appears after another SetText.
    if (m_pExternal)
        return;
    Compose();
    update();
}

void CLabelStatic::SetPicture(const CDibSurface* surface)
{
    FreeSurfaces();
    m_pExternal = surface;
    update();
}

void CLabelStatic::Compose()
{
    // Freed first, so that each early return below leaves no stale picture on show.
    FreeSurfaces();
    if (!m_bUseBackground && m_strPictureFile.isEmpty())
        return;

    auto picture = std::make_unique<CDibPicture>();
    const bool loaded = !m_strPictureFile.isEmpty() &&
                        picture->LoadConvert16(QFile::encodeName(m_strPictureFile).constData());
    const int w = m_bScaled ? m_nShownWidth : m_nPictureWidth;
    const int h = m_bScaled ? m_nShownHeight : m_nPictureHeight;
    auto display = std::make_unique<CDibPicture>();
    if (w <= 0 || h <= 0 || !display->Create(w, h, 16, GetWidgetHost().GetAppPalette()))
    {
        // A missing size ends quietly; the warning is for a surface that could not be created.
        if (w > 0 && h > 0)
            QMessageBox::warning(this, QString(),
                                 QStringLiteral("ﾒﾓﾘが不足しています。他のｱﾌﾟﾘｹｰｼｮﾝを終了してから実行してください。"));
        return;
    }
    FillButtonFace(*display);
    if (m_bUseBackground)
    {
        // The piece of the dialog's background the frame covers, at its natural size.
        CDibPicture piece;
        if (piece.Create(m_nPictureWidth, m_nPictureHeight, 16, GetWidgetHost().GetAppPalette()))
        {
            // Without a stored rectangle the widget's own position in its parent locates the
            // background piece.
            const QPoint at = m_rect.isNull() ? pos() : m_rect.topLeft();
            ComposeUnderlay(this, piece, at);
            piece.Blt(*display, 0, 0, 0, 0, m_nPictureWidth, m_nPictureHeight);
        }
    }
    // When the file cannot be loaded, the button face and the background piece are still shown.
    if (loaded)
    {
        const uint32_t key = GetWidgetHost().GetTransparentColor(*picture);
        if (m_bScaled)
        {
            CDibBltParam param;
            // Scaling goes from the natural size, given in the call, to the shown size, given in
            // param.
            param.dwFlags = DBF_KEY | DBF_SCALE;
            param.crKey = key;
            param.nOpacity = 10000;
            param.nWidth = m_nShownWidth;
            param.nHeight = m_nShownHeight;
            picture->Blt(*display, 0, 0, 0, 0, m_nPictureWidth, m_nPictureHeight, &param);
        }
        else
            picture->BltKeyed(*display, 0, 0, 0, 0, m_nPictureWidth, m_nPictureHeight, key);
    }
    // Handed over once complete, so GetDisplay does not return a half-composed surface.
    m_pDisplay = std::move(display);
}

void CLabelStatic::paintEvent(QPaintEvent*)
{
    const CDibSurface* display = GetDisplay();
    if (!display || !display->IsValid())
        return;
    QPainter painter(this);
    DrawSurface(painter, QPoint(0, 0), *display, QRect(0, 0, m_nShownWidth, m_nShownHeight));
}
