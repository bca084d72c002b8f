// tvfaces: draws the faces of the built-in characters and the user faces.
//
//   tvfaces OUT_DIR SHEET_PNG SOURCE...
//
// A source is a character source (its [Profile] and [Face] sections) or a
// face source of data/faces/ (Name, Folder, MinAge, MaxAge, Sex and the
// [Face] keys). For each face it writes, into OUT_DIR/UserData/CFACE or
// UFACE: <name>.BMP, the still face (8 bits, 120 x 128, over the application
// palette, pure green as the colour key); <name>.FGF, the header with the
// ages and the sex the face suits; <name>.BAF, the archive of every
// expression that the game's face animation plays. SHEET_PNG shows every
// face with its expressions for a person to look at.

#include "picture/AppPalette.h"
#include "picture/Baf.h"
#include "picture/FacePack.h"
#include "platform/SafeFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/generators/CharaSource.h"
#include "data/generators/FaceArt.h"

namespace
{
namespace fs = std::filesystem;

// Both sizes must match what DrawFace returns, because ToIndices reads exactly this many pixels. A
// face is 120 * 128 = 15360 bytes, one per pixel, row after row; MakeFace hands such a buffer to
// PackFaceBits with the length kFaceBytes, so the two have to stay in step.
constexpr int kWidth = 120;
constexpr int kHeight = 128;
// The largest face that still travels packed to the other players.
constexpr unsigned kMaxPackedFace = 15357;

// One face to make, filled by ReadFaceSource or by main from a character source. The defaults
// stand for whatever a face source leaves out.
struct FaceJob
{
    std::string name;
    std::string folder; // CFACE or UFACE
    int minAge = 0;
    int maxAge = 99;
    int sex = 2;
    // Keys that ReadFaceSource does not use itself land here unchecked and go on to
    // FaceLook::FromKeys.
    std::map<std::string, std::string> keys;
};

// One frame of an animation. MakeFace stores the time in 16 bits, so it must not exceed 65535 ms.
struct Step
{
    FaceState state;
    int ms;
};

// The name is stored in the archive as it stands, and the game finds the animation by it, so
// changing a character here breaks that lookup.
struct Expression
{
    std::string name;
    std::vector<Step> steps;
};

// The moods of rows 1-8: even, above and below the starting points.
FaceState Mood(int variant)
{
    if (variant == 1)
        return {Eyes::Open, Brows::Raised, Mouth::Smile, false};
    if (variant == 2)
        return {Eyes::Sad, Brows::Worried, Mouth::Frown, false};
    // Variant 0, and any value but 1 and 2, gives the neutral state. It equals FaceState{}, which
    // MakeFace later looks up for the still face, so the two must stay equal.
    return {Eyes::Open, Brows::Normal, Mouth::Neutral, false};
}

// The state comes in by value, so the caller's mood stays unchanged and calls can be nested, as
// the wide-eyed, open-mouthed frame below does.
FaceState WithEyes(FaceState s, Eyes e)
{
    s.eyes = e;
    return s;
}

FaceState WithMouth(FaceState s, Mouth m)
{
    s.mouth = m;
    return s;
}

// Every animation the game plays, by its name, with its frames.
std::vector<Expression> Expressions()
{
    // The order of the push_back calls is the order of the animations in the archive and of the
    // columns in the sheet: 3 openings, 3 * 8 for the moods, 3 * 3 for the win sizes and 4 endings
    // make 40.
    std::vector<Expression> out;
    out.push_back({"半荘スタート０",
                   {{Mood(0), 300},
                    {WithMouth(Mood(0), Mouth::Smile), 500},
                    {{Eyes::Happy, Brows::Normal, Mouth::Smile}, 700}}});
    out.push_back({"半荘スタート１", {{Mood(0), 300}, {{Eyes::Happy, Brows::Raised, Mouth::Grin}, 900}}});
    out.push_back({"半荘スタート２", {{Mood(0), 300}, {{Eyes::Open, Brows::Angry, Mouth::Neutral}, 900}}});
    // The suffixes pair with Mood by index, so both must keep the order even, above, below.
    const char* moods[3] = {"（普通）", "（浮き）", "（沈み）"};
    for (int v = 0; v < 3; ++v)
    {
        const FaceState m = Mood(v);
        const std::string mood = moods[v];
        // A blink: the first frame waits, then the lids close and open.
        out.push_back({std::string("目パチ") + mood,
                       {{m, 80},
                        {WithEyes(m, Eyes::Half), 50},
                        {WithEyes(m, Eyes::Closed), 90},
                        {WithEyes(m, Eyes::Half), 50},
                        {m, 80}}});
        out.push_back({std::string("チー") + mood, {{m, 100}, {WithMouth(m, Mouth::Open), 500}, {m, 300}}});
        out.push_back({std::string("ポン") + mood, {{m, 100}, {WithMouth(m, Mouth::Open), 500}, {m, 300}}});
        out.push_back({std::string("カン") + mood,
                       {{m, 100}, {WithMouth(WithEyes(m, Eyes::Wide), Mouth::Open), 600}, {m, 300}}});
        // Six frames, 130 ms of Talk and 110 ms of another mouth by turns, 720 ms in all. Only the
        // fourth frame opens the mouth wide.
        std::vector<Step> talk;
        for (int i = 0; i < 3; ++i)
        {
            talk.push_back({WithMouth(m, Mouth::Talk), 130});
            talk.push_back({WithMouth(m, i == 1 ? Mouth::Open : Mouth::Neutral), 110});
        }
        out.push_back({std::string("口パク") + mood, talk});
        // This state ignores the mood, so the frames built on it are the same for all three
        // suffixes and share their graphics in the archive.
        const FaceState fierce{Eyes::Open, Brows::Angry, Mouth::Neutral, false};
        out.push_back({std::string("リーチ") + mood, {{WithMouth(fierce, Mouth::Open), 500}, {fierce, 600}}});
        out.push_back(
            {std::string("オープン") + mood,
             {{WithMouth(fierce, Mouth::Open), 400}, {{Eyes::Open, Brows::Raised, Mouth::Grin}, 700}}});
        // Only the second frame takes its eyes and mouth from the mood; the startled first one is
        // common to all three.
        out.push_back(
            {std::string("被リーチ") + mood,
             {{{Eyes::Wide, Brows::Raised, Mouth::SmallO}, 400}, {{m.eyes, Brows::Worried, m.mouth}, 600}}});
    }
    // The same index picks the suffix, the win and the loss, so the three arrays must keep one
    // order.
    const char* sizes[3] = {"（通常）", "（満貫）", "（倍満）"};
    const std::vector<Step> wins[3] = {
        {{{Eyes::Open, Brows::Normal, Mouth::Smile}, 300}, {{Eyes::Happy, Brows::Normal, Mouth::Smile}, 700}},
        {{{Eyes::Open, Brows::Raised, Mouth::Open}, 300}, {{Eyes::Happy, Brows::Raised, Mouth::Grin}, 800}},
        {{{Eyes::Wide, Brows::Raised, Mouth::Open}, 300},
         {{Eyes::Happy, Brows::Raised, Mouth::Grin, true}, 400},
         {{Eyes::Wide, Brows::Raised, Mouth::Open, true}, 300},
         {{Eyes::Happy, Brows::Raised, Mouth::Grin, true}, 700}},
    };
    const std::vector<Step> losses[3] = {
        {{{Eyes::Wide, Brows::Raised, Mouth::SmallO}, 400}, {{Eyes::Sad, Brows::Worried, Mouth::Frown}, 600}},
        {{{Eyes::Wide, Brows::Raised, Mouth::Open}, 400}, {{Eyes::Sad, Brows::Worried, Mouth::Frown}, 800}},
        {{{Eyes::Wide, Brows::Raised, Mouth::Open}, 400}, {{Eyes::Closed, Brows::Worried, Mouth::Wail}, 900}},
    };
    for (int v = 0; v < 3; ++v)
    {
        out.push_back({std::string("ツモアガリ") + sizes[v], wins[v]});
        // Works on a copy so that wins[v] keeps its own frames. The extra opening frame makes the
        // smallest win last 300 + 300 + 700 = 1300 ms instead of 1000.
        std::vector<Step> ron = wins[v];
        ron.insert(ron.begin(), {{Eyes::Open, Brows::Angry, Mouth::Open}, 300});
        out.push_back({std::string("ロンアガリ") + sizes[v], ron});
        out.push_back({std::string("フリコミ") + sizes[v], losses[v]});
    }
    out.push_back({"半荘トップ", {{{Eyes::Happy, Brows::Raised, Mouth::Grin, true}, 1200}}});
    out.push_back({"半荘浮き", {{{Eyes::Open, Brows::Normal, Mouth::Smile}, 1000}}});
    out.push_back({"半荘沈み小", {{{Eyes::Sad, Brows::Worried, Mouth::Frown}, 1000}}});
    out.push_back({"半荘沈み大", {{{Eyes::Closed, Brows::Worried, Mouth::Wail}, 1200}}});
    return out;
}

// A drawn face as palette indices, pure green where the picture is clear.
std::vector<uint8_t> ToIndices(const QImage& drawn)
{
    // Brings the picture to one known format, with plain colours not multiplied by alpha, whatever
    // format DrawFace used.
    const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
    const auto key = static_cast<uint8_t>(CAppPalette::GreenKeyIndex());
    // Starts with the key everywhere, so a pixel skipped below stays clear.
    std::vector<uint8_t> out(static_cast<std::size_t>(kWidth * kHeight), key);
    // Remembers the palette index of each colour already met, so Nearest runs once per distinct
    // colour and not once per pixel.
    std::unordered_map<QRgb, uint8_t> cache;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const QRgb c = argb.pixel(x, y);
            // Half-covered edge pixels go to the key or to the face, never
            // to a blend with it: a blend would show a green fringe.
            if (qAlpha(c) < 128)
                continue;
            // Alpha is forced to 255 so that an edge pixel and an inner pixel of the same colour
            // share one cache entry.
            const QRgb opaque = c | 0xFF000000u;
            auto it = cache.find(opaque);
            if (it == cache.end())
            {
                // If the search lands on the key, it is repeated with the same red and blue but
                // green set to 200: a drawn (0, 255, 0) is looked up again as (0, 200, 0).
                int nearest =
                    CAppPalette::Nearest(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                         static_cast<uint8_t>(qBlue(c)));
                // A face colour must never become the key.
                if (nearest == key)
                    nearest = CAppPalette::Nearest(static_cast<uint8_t>(qRed(c)), 200,
                                                   static_cast<uint8_t>(qBlue(c)));
                it = cache.emplace(opaque, static_cast<uint8_t>(nearest)).first;
            }
            out[static_cast<std::size_t>(y * kWidth + x)] = it->second;
        }
    return out;
}

// A face archive being filled by the generator.
class CFaceArchive : public CBaf
{
public:
    // Answers the index of the new graphic, which is what frames refer to, or -1 if the surface
    // cannot be made. The buffer must hold kWidth * kHeight indices.
    int AddGraphic(const std::vector<uint8_t>& indices)
    {
        auto g = std::make_unique<CBafGraphic>();
        const CDibPalette palette = CAppPalette::MakePalette();
        if (!g->Create(kWidth, kHeight, 8, &palette))
            return -1;
        // Copies row by row through GetPixelAddress, so this code need not know how the surface
        // orders or pads its rows.
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(indices.begin() + y * kWidth, kWidth, g->GetPixelAddress(0, y));
        m_Graphics.push_back(std::move(g));
        return static_cast<int>(m_Graphics.size()) - 1;
    }
    void AddAnimation(std::unique_ptr<CBafAnimation> a) { m_Animations.push_back(std::move(a)); }
};

// Uses the same palette as AddGraphic, so an index means the same colour in the BMP and in the
// archive. Answers true only when SaveFile returns 0.
bool WriteSurfaceBmp(const std::vector<uint8_t>& indices, const fs::path& path)
{
    CDibSurface s;
    const CDibPalette palette = CAppPalette::MakePalette();
    if (!s.Create(kWidth, kHeight, 8, &palette))
        return false;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(indices.begin() + y * kWidth, kWidth, s.GetPixelAddress(0, y));
    return s.SaveFile(path.string().c_str(), 1) == 0;
}

QImage Preview(const std::vector<uint8_t>& indices)
{
    QImage out(kWidth, kHeight, QImage::Format_RGB32);
    const auto& colours = CAppPalette::Colors();
    const int key = CAppPalette::GreenKeyIndex();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t i = indices[static_cast<std::size_t>(y * kWidth + x)];
            const RgbQuad& q = colours[i];
            // Clear pixels are shown in light grey, so the sheet does not fill with the green of
            // the key.
            out.setPixel(x, y, i == key ? qRgb(224, 224, 230) : qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        }
    return out;
}

// Draws one face in all its expressions; answers the sheet row.
bool MakeFace(const FaceJob& job, const fs::path& out, std::vector<QImage>& row)
{
    const FaceLook look = FaceLook::FromKeys(job.keys, job.sex);
    const fs::path folder = out / "UserData" / job.folder;
    std::error_code ec;
    // The error goes to ec instead of being thrown and is not examined here; a folder that could
    // not be made shows up as a failed write at the end.
    fs::create_directories(folder, ec);
    // Both maps are keyed by the whole FaceState. A state used by several expressions is therefore
    // drawn once and stored as one graphic.
    std::map<FaceState, int> graphics;
    std::map<FaceState, std::vector<uint8_t>> drawn;
    CFaceArchive archive;
    archive.m_bTransparent = 1;
    archive.m_crTransparent = 0x0000FF00; // pure green, 0x00BBGGRR
    // Draws a state on its first use and answers the stored index afterwards. The pixels are moved
    // into drawn only after AddGraphic has read them.
    const auto frameOf = [&](const FaceState& s) -> int
    {
        auto it = graphics.find(s);
        if (it != graphics.end())
            return it->second;
        std::vector<uint8_t> indices = ToIndices(DrawFace(look, s));
        const int g = archive.AddGraphic(indices);
        drawn.emplace(s, std::move(indices));
        graphics.emplace(s, g);
        return g;
    };
    // Each pass builds one animation and adds one preview to the row. With more than two frames
    // the preview is the middle one, so the five frames of a blink give index 5 / 2 = 2, the
    // closed eyes; otherwise it is the last.
    for (const Expression& e : Expressions())
    {
        auto animation = std::make_unique<CBafAnimation>();
        animation->SetName(e.name);
        for (const Step& step : e.steps)
        {
            auto frame = std::make_unique<CBafFrame>();
            const int g = frameOf(step.state);
            if (g < 0)
                return false;
            // The graphic number is cut to 8 bits, so all expressions together must not use more
            // than 256 distinct states.
            frame->m_nGraphic = static_cast<uint8_t>(g);
            frame->m_nDuration = static_cast<uint16_t>(step.ms);
            // Level 100: the green key colour stays transparent.
            frame->m_dwFlags |= kBafBackdropFull;
            animation->AddAnimation(std::move(frame));
        }
        // The sheet shows each expression by its most telling frame.
        row.push_back(
            Preview(drawn.at(e.steps[e.steps.size() > 2 ? e.steps.size() / 2 : e.steps.size() - 1].state)));
        archive.AddAnimation(std::move(animation));
    }
    // The neutral state is in the map because the first expression starts with it. Without any
    // expression using it, at() would throw.
    const std::vector<uint8_t>& still = drawn.at(FaceState{});
    // Only the size is used here. The unpacked 15360 bytes would already be 3 over the limit, and
    // the check comes before the first write, so a face that is too large leaves none of its three
    // files.
    const unsigned packed = PackFaceBits(nullptr, still.data(), kFaceBytes);
    if (packed > kMaxPackedFace)
    {
        std::fprintf(stderr, "tvfaces: %s packs to %u bytes, more than %u\n", job.name.c_str(), packed,
                     kMaxPackedFace);
        return false;
    }
    // Three decimal numbers, one a line: the defaults would give 0, 99 and 2.
    const std::string header = std::to_string(job.minAge) + "\n" + std::to_string(job.maxAge) + "\n" +
                               std::to_string(job.sex) + "\n";
    // The writes run in the order BMP, FGF, BAF and stop at the first failure; files already
    // written stay in the folder.
    if (!WriteSurfaceBmp(still, folder / (job.name + ".BMP")) ||
        !platform::ReplaceFileContents(folder / (job.name + ".FGF"),
                                       std::vector<uint8_t>(header.begin(), header.end())) ||
        !archive.SaveFile((folder / (job.name + ".BAF")).string()))
    {
        std::fprintf(stderr, "tvfaces: cannot write the face %s\n", job.name.c_str());
        return false;
    }
    return true;
}

// A face source of data/faces/: "key = value" lines, section heads ignored.
bool ReadFaceSource(const std::string& path, FaceJob& job)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
    {
        // The first equals sign divides the line, so a value may contain further ones.
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || line[0] == '[' || eq == std::string::npos)
            continue;
        const auto trim = [](std::string t)
        {
            // For a text of blanks only, the first erase empties it; the second then gets npos + 1
            // = 0 and does nothing. Trimming '\r' lets files with CRLF line ends work.
            t.erase(0, t.find_first_not_of(" \t\r"));
            t.erase(t.find_last_not_of(" \t\r") + 1);
            return t;
        };
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        // A key given twice keeps its last value. The two ages and the sex must begin with a
        // number, since std::stoi throws otherwise.
        if (key == "Name")
            job.name = value;
        else if (key == "Folder")
            job.folder = value;
        else if (key == "MinAge")
            job.minAge = std::stoi(value);
        else if (key == "MaxAge")
            job.maxAge = std::stoi(value);
        else if (key == "Sex")
            job.sex = std::stoi(value);
        else
            job.keys[key] = value;
    }
    return !job.name.empty() && (job.folder == "CFACE" || job.folder == "UFACE");
}
} // namespace

int main(int argc, char** argv)
{
    // At least one source is required, which also guarantees that the sheet has a first row to
    // count columns from.
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: tvfaces OUT_DIR SHEET_PNG SOURCE...\n");
        return 2;
    }
    // Qt needs the application object before the painter can draw text with a font.
    QGuiApplication app(argc, argv);
    const fs::path out = argv[1];
    std::vector<std::vector<QImage>> sheet;
    std::vector<std::string> titles;
    for (int i = 3; i < argc; ++i)
    {
        FaceJob job;
        const std::string path = argv[i];
        // The path alone decides how a source is read: one with /faces/ in it is a face source,
        // any other a character source.
        if (path.find("/faces/") != std::string::npos)
        {
            if (!ReadFaceSource(path, job))
            {
                std::fprintf(stderr, "tvfaces: %s is not a face source\n", path.c_str());
                return 1;
            }
        }
        else
        {
            CharaSource s;
            std::string error;
            if (!ReadCharaSource(path, s, error))
            {
                std::fprintf(stderr, "tvfaces: %s\n", error.c_str());
                return 1;
            }
            job.name = s.Doc.m_FaceName;
            job.folder = "CFACE";
            // The range is ten years either way, cut off at 0: age 17 gives 7 to 27 and age 5
            // gives 0 to 15. A negative age gives 0 to 99.
            job.minAge = s.Doc.m_Age < 0 ? 0 : std::max(0, s.Doc.m_Age - 10);
            job.maxAge = s.Doc.m_Age < 0 ? 99 : s.Doc.m_Age + 10;
            job.sex = s.Doc.m_Sex;
            job.keys = s.Face;
        }
        // The row is added first so that MakeFace can fill it in place. A failure ends the whole
        // run before the sheet is drawn.
        sheet.emplace_back();
        if (!MakeFace(job, out, sheet.back()))
            return 1;
        titles.push_back(job.name);
    }
    // The contact sheet: one row a face, one column an expression.
    const int columns = static_cast<int>(sheet.front().size());
    // The first row's length serves for all rows, as each face gets the same expressions. With
    // gaps of 4 pixels, 40 columns need 40 * 124 + 4 = 4964 pixels.
    QImage image(columns * (kWidth + 4) + 4, static_cast<int>(sheet.size()) * (kHeight + 4) + 4,
                 QImage::Format_RGB32);
    image.fill(qRgb(40, 40, 48));
    QPainter p(&image);
    for (std::size_t r = 0; r < sheet.size(); ++r)
        for (std::size_t c = 0; c < sheet[r].size(); ++c)
            p.drawImage(4 + static_cast<int>(c) * (kWidth + 4), 4 + static_cast<int>(r) * (kHeight + 4),
                        sheet[r][c]);
    // The names come after the pictures because they lie on top of the first column and would
    // otherwise be covered.
    p.setPen(Qt::black);
    for (std::size_t r = 0; r < sheet.size(); ++r)
        p.drawText(8, 16 + static_cast<int>(r) * (kHeight + 4), QString::fromStdString(titles[r]));
    // The painter must let go of the image before it is saved.
    p.end();
    if (!image.save(QString::fromStdString(argv[2])))
    {
        std::fprintf(stderr, "tvfaces: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
