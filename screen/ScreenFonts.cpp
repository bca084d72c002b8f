/*
 * Builds the table drawing's fonts from a fixed list of specs and reads its label texts from the
 * string resources. Create has to run first: until then the getters hand out default fonts and
 * empty labels. After that they only index the stored arrays, with a fallback for numbers out of
 * range.
 */
#include "screen/ScreenFonts.h"

#include <cmath>

#include "resources/TvResources.h"

namespace
{
struct FontSpec
{
    bool mincho;
    // Has no effect on the family when mincho is set.
    bool fixedPitch;
    int pixels;
    bool bold;
    bool underline;
};

// Font 8's height comes from the screen resolution; its entry is a stand-in.
constexpr std::array<FontSpec, CScreenFonts::kFonts> kSpecs = {{
    {false, true, 16, false, true},
    {false, true, 12, false, false},
    {false, true, 12, false, true},
    {false, true, 24, false, false},
    {false, true, 16, true, false},
    {true, true, 16, false, false},
    {true, true, 16, false, true},
    {false, false, 16, true, false},
    {false, false, 10, false, false},
    {false, false, 18, true, false},
}};

// The index is the label number and the ids are not in sequence: label 8 is 4784, label 9 is 4768.
constexpr std::array<int, CScreenFonts::kLabels> kLabelIds = {
    4760, 4761, 4762, 4763, 4764, 4765, 4766, 4767, 4784, 4768, 4769, 4770, 4771, 4772, 4773, 4759,
};
constexpr int kWallLabelId = 4416;
constexpr int kFont8 = 8;
} // namespace

QString CScreenFonts::GothicFamily(bool fixedPitch)
{
    return fixedPitch ? QStringLiteral("Noto Sans Mono CJK JP") : QStringLiteral("Noto Sans CJK JP");
}

QString CScreenFonts::MinchoFamily() { return QStringLiteral("Noto Serif CJK JP"); }

bool CScreenFonts::Create(int dpiY)
{
    for (int i = 0; i < kFonts; ++i)
    {
        const FontSpec& spec = kSpecs[static_cast<std::size_t>(i)];
        QFont font(spec.mincho ? MinchoFamily() : GothicFamily(spec.fixedPitch));
        font.setStyleHint(spec.mincho ? QFont::Serif
                                      : (spec.fixedPitch ? QFont::TypeWriter : QFont::SansSerif));
        // Only font 8 scales: 96 dpi gives 12 * 96 / 72 = 16 pixels, 120 dpi gives 20.
        int pixels = spec.pixels;
        // Twelve points at the screen's resolution.
        if (i + 1 == kFont8 && dpiY > 0)
            pixels = static_cast<int>(std::lround(12.0 * dpiY / 72.0));
        font.setPixelSize(pixels);
        font.setBold(spec.bold);
        font.setUnderline(spec.underline);
        m_fonts[static_cast<std::size_t>(i)] = font;
    }
    // An empty string does not stop the loading, so the other labels are still filled when Create
    // returns false.
    bool all = true;
    for (int i = 0; i < kLabels; ++i)
    {
        m_labels[static_cast<std::size_t>(i)] = tvres::LoadString(kLabelIds[static_cast<std::size_t>(i)]);
        all = all && !m_labels[static_cast<std::size_t>(i)].isEmpty();
    }
    m_wallLabel = tvres::LoadString(kWallLabelId);
    m_fCreated = all && !m_wallLabel.isEmpty();
    return m_fCreated;
}

const QFont& CScreenFonts::Font(int n) const
{
    // Fonts count from 1 but the array from 0.
    return m_fonts[static_cast<std::size_t>(n >= 1 && n <= kFonts ? n - 1 : kTextFont - 1)];
}

const QString& CScreenFonts::Label(int n) const
{
    // Static because the caller gets a reference that must outlive this call.
    static const QString kNone;
    return n >= 0 && n < kLabels ? m_labels[static_cast<std::size_t>(n)] : kNone;
}
