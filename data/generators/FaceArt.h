#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <map>
#include <string>

// How one face looks: colours and shapes read from the [Face] section of a
// source. Unknown or missing keys take plain defaults.
struct FaceLook
{
    QColor skin{246, 214, 190};
    QColor hair{60, 40, 30};
    QColor eyes{40, 30, 20};
    QColor clothes{80, 100, 140};
    QColor cheeks; // invalid: none
    std::string hairStyle = "short";
    std::string eyeShape = "round";
    std::string brows = "soft";
    std::string accessory = "none";
    bool female = false;

    static FaceLook FromKeys(const std::map<std::string, std::string>& keys, int sex);
};

// One expression frame: the states of eyes, brows and mouth.
enum class Eyes
{
    Open,
    Half,
    Closed,
    Wide,
    Happy, // closed in a smile
    Sad
};
enum class Brows
{
    Normal,
    Raised,
    Angry,
    Worried
};
enum class Mouth
{
    Neutral,
    Smile,
    Grin,
    Open,
    SmallO,
    Frown,
    Talk,
    Wail
};

struct FaceState
{
    Eyes eyes = Eyes::Open;
    Brows brows = Brows::Normal;
    Mouth mouth = Mouth::Neutral;
    bool blush = false;

    auto operator<=>(const FaceState&) const = default;
};

// Draws a face, 120 x 128, on a transparent background (alpha 0 where the
// colour key belongs).
QImage DrawFace(const FaceLook& look, const FaceState& state);
