#pragma once

#include "picture/DibPicture.h"

#include <QWidget>

#include <memory>

// A picture frame: shows a BMP file at its natural size or scaled to the
// shown size, its key-coloured pixels showing the dialog's background
// beneath (with "use background"), or a surface handed to it unchanged.
// The picture is composed when the file is set, not per paint.
class CLabelStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CLabelStatic(QWidget* parent = nullptr);
    ~CLabelStatic() override;

    // The picture's natural size, the shown size, the control's rectangle in
    // the parent (where its background piece lies); with resize the control
    // takes the shown size.
    void SetLayout(int pictureWidth, int pictureHeight, int shownWidth, int shownHeight, const QRect& rect,
                   bool resize);
    // Set before the first SetText to compose the picture over the dialog's background.
    void SetUseBackground(bool use) { m_bUseBackground = use; }
    // Shows a BMP file (empty: nothing but the background).
    void SetText(const QString& pictureFile, bool scaled);
    // Shows a surface as it is; the owner keeps it alive while it is shown.
    void SetPicture(const CDibSurface* surface);

    const CDibSurface* GetDisplay() const;
    QSize sizeHint() const override { return QSize(m_nShownWidth, m_nShownHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Compose();
    void FreeSurfaces();

    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    int m_nShownWidth = 0;
    int m_nShownHeight = 0;
    bool m_bScaled = false;
    QRect m_rect;
    QString m_strPictureFile;
    std::unique_ptr<CDibPicture> m_pDisplay;
    const CDibSurface* m_pExternal = nullptr;
    bool m_bUseBackground = false;
};
