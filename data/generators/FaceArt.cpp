/*
 * Paints a character's face on a transparent image of 120 by 128 pixels. FromKeys turns text keys
 * into a look, with defaults for missing ones, and DrawFace combines that look with the passing
 * expression in a FaceState. The parts are painted from back to front, so the order of the calls
 * decides what covers what. The painter keeps its pen and brush between calls, so a helper sets
 * what it needs before drawing. All coordinates are pixels with y growing downwards.
 */
#include "data/generators/FaceArt.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// A missing key gives the fallback, "none" an invalid colour, and a value Qt cannot read the
// fallback again. The invalid colour is how DrawFace knows that no cheeks are wanted.
QColor Parse(const std::map<std::string, std::string>& keys, const char* key, QColor fallback)
{
    const auto it = keys.find(key);
    if (it == keys.end() || it->second == "none")
        return it == keys.end() ? fallback : QColor();
    const QColor c(QString::fromStdString(it->second));
    return c.isValid() ? c : fallback;
}

// The value is not checked against the known names. A name the drawing code does not know ends in
// its default branch, such as bangs for the hair.
std::string Text(const std::map<std::string, std::string>& keys, const char* key, const char* fallback)
{
    const auto it = keys.find(key);
    return it == keys.end() ? fallback : it->second;
}

// Half the image width. Head, hair and clothes use fixed numbers laid out round the same centre,
// so changing these constants alone would shift the features off the head.
constexpr double kCx = 60.0;     // the face's centre line
constexpr double kEyeY = 62.0;   // eye line
constexpr double kEyeDx = 17.0;  // eye distance from the centre
constexpr double kMouthY = 87.0; // mouth line

// Painted before the head, so only what sticks out stays visible: long hair spans x 22 to 98 and
// the head 30 to 90, which leaves eight pixels on each side. Styles without a branch have nothing
// behind the head.
void DrawHairBack(QPainter& p, const FaceLook& f)
{
    p.setBrush(f.hair);
    p.setPen(Qt::NoPen);
    const std::string& s = f.hairStyle;
    if (s == "long")
        p.drawRoundedRect(QRectF(22, 28, 76, 92), 30, 30);
    else if (s == "twintails")
    {
        p.drawEllipse(QRectF(6, 48, 26, 62));
        p.drawEllipse(QRectF(88, 48, 26, 62));
    }
    else if (s == "bob")
        p.drawRoundedRect(QRectF(26, 28, 68, 72), 26, 26);
    else if (s == "bun")
        p.drawEllipse(QRectF(44, 8, 32, 26));
}

// Builds the crown as one outline from left to right, then returns along a lower edge that depends
// on the style. An unknown style gets the bangs.
void DrawHairFront(QPainter& p, const FaceLook& f)
{
    p.setBrush(f.hair);
    p.setPen(Qt::NoPen);
    const std::string& s = f.hairStyle;
    if (s == "bald")
    {
        // A fringe of hair round the sides only.
        p.drawEllipse(QRectF(30, 50, 10, 22));
        p.drawEllipse(QRectF(80, 50, 10, 22));
        return;
    }
    // The crown rises above the head's own outline.
    QPainterPath top;
    top.moveTo(28, 64);
    // Halfway the curve reaches y = 0.25 * 64 + 0.75 * 6 = 20.5, against 29 for the top of the
    // head.
    top.cubicTo(22, 6, 98, 6, 92, 64);
    if (s == "spiky")
    {
        top.lineTo(86, 44);
        // Six teeth, each 9.3 wide, run from x 86 back to about 30, with tips at y 36 and 42 in
        // turn.
        for (int i = 0; i < 6; ++i)
        {
            const double x = 86 - i * 9.3;
            top.lineTo(x - 4.5, 36 + (i % 2) * 6);
            top.lineTo(x - 9.3, 44);
        }
        top.lineTo(34, 44);
        top.lineTo(30, 62);
        p.drawPath(top);
        // Under a cap only the fringe shows.
        for (int i = 0; i < 5 && f.accessory != "cap"; ++i)
        {
            QPainterPath spike;
            // The tips alternate between y 14 and 20, so they rise above the crown's own top.
            const double x = 34 + i * 13;
            spike.moveTo(x, 30);
            spike.lineTo(x + 6, 14 + (i % 2) * 6);
            spike.lineTo(x + 12, 30);
            p.drawPath(spike);
        }
        return;
    }
    if (s == "parted" || s == "slicked")
    {
        top.lineTo(88, 46);
        // The two curves meet at x 52, left of the centre, which makes the parting.
        top.cubicTo(76, 34, 60, 36, 52, 44);
        top.cubicTo(44, 38, 36, 42, 32, 50);
    }
    else if (s == "short")
    {
        top.lineTo(86, 48);
        top.cubicTo(72, 38, 48, 38, 34, 48);
    }
    else
    {
        // Bangs: a wavy edge across the forehead.
        top.lineTo(88, 50);
        // Five arcs of 11.6 pixels lead from x 88 to exactly 30. Each rises from y 50 to 45 in its
        // middle, as a quadratic curve goes half the way to its control point.
        for (int i = 0; i < 5; ++i)
        {
            const double x = 88 - (i + 1) * 11.6;
            top.quadTo(x + 5.8, 40, x, 50);
        }
    }
    top.closeSubpath();
    p.drawPath(top);
    if (s == "long" || s == "bob")
    {
        // Side locks that hang over the ears and link the crown to the back hair.
        p.drawRect(QRectF(28, 48, 6, 34));
        p.drawRect(QRectF(86, 48, 6, 34));
    }
}

// The eye shape sets the size, and the expression sets how far the eye opens. Closed and happy
// eyes are a single arc without iris or lid.
void DrawEyes(QPainter& p, const FaceLook& f, Eyes e)
{
    const bool narrow = f.eyeShape == "narrow" || f.eyeShape == "sleepy";
    const double w = f.eyeShape == "big" ? 14 : (narrow ? 12 : 12);
    double h = f.eyeShape == "big" ? 14 : (narrow ? 6 : (f.eyeShape == "sharp" ? 8 : 11));
    // Only the plain open state is lowered, so a sleepy face can still look wide-eyed, sad or
    // closed.
    if (f.eyeShape == "sleepy" && e == Eyes::Open)
        e = Eyes::Half;
    const QColor line(30, 20, 20);
    // side is -1 for the eye on the left of the image and 1 for the right; multiplying by it
    // mirrors the offsets.
    for (int side = -1; side <= 1; side += 2)
    {
        const double x = kCx + side * kEyeDx;
        if (e == Eyes::Closed || e == Eyes::Happy)
        {
            QPainterPath arc;
            // A negative value bends the arc upwards for a happy eye, a positive one slightly down
            // for a shut eye.
            const double dy = e == Eyes::Happy ? -4 : 2;
            arc.moveTo(x - w / 2, kEyeY);
            arc.quadTo(x, kEyeY + dy, x + w / 2, kEyeY);
            p.setPen(QPen(line, 2.0, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            continue;
        }
        double eh = h;
        if (e == Eyes::Half)
            eh = h * 0.5;
        if (e == Eyes::Wide)
            eh = h * 1.3;
        // For a half-open eye the two quarter terms cancel and top is the eye line itself. The
        // upper half disappears while the lower edge stays where it was.
        const double top = kEyeY - eh / 2 + (e == Eyes::Half ? h * 0.25 : 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QRectF(x - w / 2, top, w, eh));
        p.setBrush(f.eyes);
        // The smaller side limits the iris so that it fits the opening. A round open eye gets 11 *
        // 0.8 = 8.8, a wide one 12 * 0.55 = 6.6 with more white round it.
        const double iris = std::min(w, eh) * (e == Eyes::Wide ? 0.55 : 0.8);
        p.drawEllipse(QRectF(x - iris / 2, top + eh / 2 - iris / 2, iris, iris));
        p.setBrush(QColor(15, 10, 10));
        p.drawEllipse(QRectF(x - iris / 4, top + eh / 2 - iris / 4, iris / 2, iris / 2));
        // Very low eyes get no highlight: a sleepy one is 6 * 0.5 = 3 high.
        if (eh > 5)
        {
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(x - iris / 4, top + eh / 2 - iris / 3, 2.5, 2.5));
        }
        // The upper lid; sad eyes droop outwards.
        p.setPen(QPen(line, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const double droop = e == Eyes::Sad ? 3.0 : 0.0;
        p.drawLine(QPointF(x - side * w / 2, top + (side < 0 ? droop : 0)),
                   QPointF(x + side * w / 2, top + (side > 0 ? droop : 0)));
        if (f.female)
            p.drawLine(QPointF(x + side * w / 2, top + (side > 0 ? droop : 0)),
                       QPointF(x + side * (w / 2 + 3), top - 2));
    }
}

void DrawBrows(QPainter& p, const FaceLook& f, Brows b)
{
    const double width = f.brows == "thick" || f.brows == "bushy" ? 4.0 : (f.brows == "thin" ? 1.6 : 2.4);
    // Brows follow the hair colour, but a bald head gets grey ones, whatever its hair key says.
    QColor colour = f.hair;
    if (f.hairStyle == "bald")
        colour = QColor(200, 200, 200);
    p.setPen(QPen(colour.darker(130), width, Qt::SolidLine, Qt::RoundCap));
    const double y = kEyeY - 12;
    for (int side = -1; side <= 1; side += 2)
    {
        const double x = kCx + side * kEyeDx;
        double inner = 0, outer = 0; // rise of the inner and outer end
        switch (b)
        {
        case Brows::Normal:
            break;
        case Brows::Raised:
            inner = outer = 4;
            break;
        case Brows::Angry:
            inner = -4;
            outer = 2;
            break;
        case Brows::Worried:
            inner = 4;
            outer = -2;
            break;
        }
        // A look with angry brows is tilted slightly at rest; the other expressions override it.
        if (f.brows == "angry" && b == Brows::Normal)
            inner = -2;
        // The rises are subtracted because y grows downwards. Angry brows put the inner end at 50
        // + 4 = 54 and the outer one at 50 - 2 = 48.
        p.drawLine(QPointF(x - side * 7, y - inner), QPointF(x + side * 7, y - outer));
    }
}

// A beard sits below the mouth, which stays visible above it.
void DrawBeard(QPainter& p, const FaceLook& f)
{
    if (f.accessory != "beard")
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(f.hair.lighter(110));
    QPainterPath beard;
    beard.moveTo(36, 80);
    // At the centre this edge reaches y 104 and the returning one 90, just under the mouth line at
    // 87.
    beard.quadTo(kCx, 128, 84, 80);
    beard.quadTo(kCx, 100, 36, 80);
    p.drawPath(beard);
}

// Lines use the pen alone; open mouths also set a brush to fill the shape.
void DrawMouth(QPainter& p, Mouth m)
{
    const QColor line(120, 40, 40);
    const QColor inside(110, 30, 40);
    p.setPen(QPen(line, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    switch (m)
    {
    case Mouth::Neutral:
        p.drawLine(QPointF(kCx - 6, kMouthY), QPointF(kCx + 6, kMouthY));
        return;
    case Mouth::Smile:
        path.moveTo(kCx - 9, kMouthY - 2);
        path.quadTo(kCx, kMouthY + 6, kCx + 9, kMouthY - 2);
        p.drawPath(path);
        return;
    case Mouth::Frown:
        path.moveTo(kCx - 8, kMouthY + 3);
        path.quadTo(kCx, kMouthY - 4, kCx + 8, kMouthY + 3);
        p.drawPath(path);
        return;
    case Mouth::Grin:
        // Two curves share their ends at y 84. In the middle the upper sags to 85 and the lower to
        // 91, which leaves a white band of teeth.
        path.moveTo(kCx - 11, kMouthY - 3);
        path.quadTo(kCx, kMouthY - 1, kCx + 11, kMouthY - 3);
        path.quadTo(kCx, kMouthY + 11, kCx - 11, kMouthY - 3);
        p.setBrush(Qt::white);
        p.drawPath(path);
        return;
    case Mouth::Open:
        p.setBrush(inside);
        p.drawEllipse(QRectF(kCx - 8, kMouthY - 5, 16, 13));
        return;
    case Mouth::SmallO:
        p.setBrush(inside);
        p.drawEllipse(QRectF(kCx - 4, kMouthY - 3, 8, 8));
        return;
    case Mouth::Talk:
        p.setBrush(inside);
        p.drawEllipse(QRectF(kCx - 7, kMouthY - 3, 14, 7));
        return;
    case Mouth::Wail:
        path.moveTo(kCx - 10, kMouthY + 5);
        path.quadTo(kCx, kMouthY - 8, kCx + 10, kMouthY + 5);
        path.closeSubpath();
        p.setBrush(inside);
        p.drawPath(path);
        return;
    }
}

// One accessory is drawn at most. "none" and unknown names match no branch, and "beard" is left to
// DrawBeard.
void DrawAccessory(QPainter& p, const FaceLook& f)
{
    const std::string& a = f.accessory;
    if (a == "glasses")
    {
        p.setPen(QPen(QColor(40, 40, 40), 1.6));
        p.setBrush(Qt::NoBrush);
        // The lenses are centred on the eyes and cover x 34-52 and 68-86; the bridge below joins
        // 52 to 68.
        p.drawRoundedRect(QRectF(kCx - kEyeDx - 9, kEyeY - 8, 18, 15), 4, 4);
        p.drawRoundedRect(QRectF(kCx + kEyeDx - 9, kEyeY - 8, 18, 15), 4, 4);
        p.drawLine(QPointF(kCx - kEyeDx + 9, kEyeY - 2), QPointF(kCx + kEyeDx - 9, kEyeY - 2));
    }
    else if (a == "ribbon" || a == "hairpin" || a == "hairband")
    {
        p.setPen(Qt::NoPen);
        const QColor c = a == "hairpin" ? QColor(230, 200, 60) : QColor(230, 60, 90);
        p.setBrush(c);
        if (a == "hairband")
            p.drawRect(QRectF(30, 34, 60, 5));
        else if (a == "hairpin")
            p.drawRect(QRectF(72, 38, 14, 4));
        else
        {
            QPolygonF bow;
            // The outline passes through the knot at (74, 30) twice, which gives two triangles.
            bow << QPointF(74, 30) << QPointF(88, 22) << QPointF(88, 38) << QPointF(74, 30) << QPointF(60, 22)
                << QPointF(60, 38);
            p.drawPolygon(bow);
        }
    }
    else if (a == "cap")
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse.
        p.drawChord(QRectF(28, 18, 64, 44), 0, 180 * 16);
        p.drawRect(QRectF(24, 38, 52, 6));
    }
    else if (a == "headband")
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(29, 42, 62, 7));
    }
    else if (a == "tie")
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 30, 40));
        QPolygonF tie;
        tie << QPointF(kCx - 4, 108) << QPointF(kCx + 4, 108) << QPointF(kCx + 6, 128)
            << QPointF(kCx - 6, 128);
        p.drawPolygon(tie);
    }
    else if (a == "earring")
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 210, 60));
        p.drawEllipse(QRectF(88, 78, 5, 5));
    }
    else if (a == "scar")
    {
        // Crosses the eye on the right, so it has to be painted after the eyes.
        p.setPen(QPen(f.skin.darker(150), 1.5));
        p.drawLine(QPointF(70, 50), QPointF(80, 72));
    }
}
} // namespace

// Colours fall back on the initial values of a new FaceLook, style names on the texts given here.
// Cheeks default to an invalid colour, so they stay off unless the face blushes. Among the sex
// values, 1 alone adds the lashes.
FaceLook FaceLook::FromKeys(const std::map<std::string, std::string>& keys, int sex)
{
    FaceLook f;
    f.skin = Parse(keys, "Skin", f.skin);
    f.hair = Parse(keys, "Hair", f.hair);
    f.eyes = Parse(keys, "Eyes", f.eyes);
    f.clothes = Parse(keys, "Clothes", f.clothes);
    f.cheeks = Parse(keys, "Cheeks", QColor());
    f.hairStyle = Text(keys, "HairStyle", "short");
    f.eyeShape = Text(keys, "EyeShape", "round");
    f.brows = Text(keys, "Brows", "soft");
    f.accessory = Text(keys, "Accessory", "none");
    f.female = sex == 1;
    return f;
}

QImage DrawFace(const FaceLook& f, const FaceState& s)
{
    QImage image(120, 128, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    DrawHairBack(p, f);
    // Shoulders and neck.
    p.setPen(Qt::NoPen);
    p.setBrush(f.clothes);
    // Reaches down to y 144, past the image's 128, so the lower round corners are cut off.
    p.drawRoundedRect(QRectF(14, 104, 92, 40), 18, 18);
    // A darker tone sets the neck apart from the chin that is painted over it.
    p.setBrush(f.skin.darker(108));
    p.drawRect(QRectF(50, 88, 20, 22));
    // Ears and head.
    p.setBrush(f.skin);
    p.drawEllipse(QRectF(26, 56, 10, 16));
    p.drawEllipse(QRectF(84, 56, 10, 16));
    QPainterPath head;
    head.moveTo(30, 56);
    head.cubicTo(30, 20, 90, 20, 90, 56);
    head.cubicTo(90, 84, 76, 100, kCx, 100);
    head.cubicTo(44, 100, 30, 84, 30, 56);
    p.drawPath(head);
    DrawHairFront(p, f);
    if (f.cheeks.isValid() || s.blush)
    {
        QColor c = f.cheeks.isValid() ? f.cheeks : QColor(240, 150, 150);
        // No outline appears because DrawHairFront has left the pen switched off. A look with its
        // own cheek colour keeps it when blushing.
        p.setBrush(c);
        p.drawEllipse(QRectF(kCx - kEyeDx - 8, kEyeY + 12, 12, 6));
        p.drawEllipse(QRectF(kCx + kEyeDx - 4, kEyeY + 12, 12, 6));
    }
    // The nose: a small shadow.
    p.setPen(QPen(f.skin.darker(135), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kCx, kEyeY + 10), QPointF(kCx - 2, kEyeY + 16));
    // The features come after the front hair, so bangs never hide the eyes or brows.
    DrawEyes(p, f, s.eyes);
    DrawBrows(p, f, s.brows);
    DrawBeard(p, f);
    DrawMouth(p, s.mouth);
    DrawAccessory(p, f);
    // The painter must let go of the image before it is returned.
    p.end();
    return image;
}
