#pragma once

#include <QFont>
#include <QString>

#include <array>

// The ten text fonts of the table drawing and its label strings. Gothic
// faces are Noto Sans CJK JP (its monospaced cut where the face has a fixed
// pitch), mincho faces Noto Serif CJK JP, each at its height in pixels.
class CScreenFonts
{
public:
    static constexpr int kFonts = 10;
    static constexpr int kLabels = 16;
    // The default text font of the table drawing.
    static constexpr int kTextFont = 2;
    // Fonts 1 and 2 are the waits box's large and small caption fonts.
    static constexpr int kLargeTextFont = 1;

    // Builds the fonts and loads the labels; dpiY is the screen's vertical
    // resolution, 0 when it is unknown (font 8 then takes 16 pixels). False
    // when a label string is missing from the string table.
    bool Create(int dpiY);
    bool IsCreated() const { return m_fCreated; }

    // Font n, 1-10; font 2 for any other number.
    const QFont& Font(int n) const;
    // Label n, 0-15 (the hand-state words, the analyses, the last hand);
    // an empty text for any other number.
    const QString& Label(int n) const;
    // "山牌", the wall's label.
    const QString& WallLabel() const { return m_wallLabel; }

    // The face a font of the table drawing asks for.
    static QString GothicFamily(bool fixedPitch);
    static QString MinchoFamily();

private:
    std::array<QFont, kFonts> m_fonts{};
    std::array<QString, kLabels> m_labels{};
    QString m_wallLabel;
    bool m_fCreated = false;
};
