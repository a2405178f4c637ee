/*
 * Draws a named test scene into a bitmap of the requested pixel size and saves it as a JPEG. Each
 * scene is a list of flat-colour rectangles, polygons and ovals, given in fractions of the
 * picture's width and height. WritePhoto finds the scene's function by name in a fixed map and
 * builds a bitmap with a draw context on it. It wraps the context in a Scene, which scales
 * fractions to pixels, then runs the scene's steps in order, so later shapes paint over earlier
 * ones. Finally it converts the bitmap to an image and saves it; an unknown name, a failed
 * conversion or a failed save returns false.
 */
#include "examples/Photos.h"

#include "image/Image.h"
#include "platform/Draw.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace examples {
namespace {

using kestrum::Colour;
using kestrum::RgbColour;

// Draws in fractions of the picture's width and height.
class Scene {
public:
    // The scene keeps a reference to the context, which must outlive it; width and height are the
    // bitmap's pixel size that every fraction is scaled by.
    Scene(kestrum::DrawContext& dc, int width, int height) : dc_(dc), width_(width), height_(height) {}

    void Fill(double x0, double y0, double x1, double y1, Colour colour) {
        // On a 300 x 200 picture, Fill(0, 0, 1, 0.45) reaches from pixel (0, 0) to (300, 90).
        dc_.FillRect(kestrum::MakeRect(X(x0), Y(y0), X(x1), Y(y1)), colour);
    }
    void Shape(const std::vector<std::pair<double, double>>& points, Colour colour) {
        std::vector<kestrum::Point> at;
        for (const auto& [x, y] : points) at.push_back(kestrum::MakePoint(X(x), Y(y)));
        // Each shape clears the pen and sets the brush itself, so polygons have no outline and the
        // brush stays at this colour after the call.
        dc_.SetNoPen();
        dc_.SetBrush(colour);
        dc_.Polygon(at);
    }
    void Oval(double cx, double cy, double rx, double ry, Colour colour) {
        // The oval is a 24-corner polygon, one corner every 15 degrees; rx scales with the width
        // and ry with the height, so on a 300 x 200 picture Oval(0.66, 0.38, 0.035, 0.05) reaches
        // 10.5 pixels sideways and 10 up and down.
        constexpr int kCorners = 24;
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < kCorners; ++i) {
            const double a = 2 * M_PI * i / kCorners;
            points.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        Shape(points, colour);
    }

private:
    // The cast truncates toward zero: 0.15 of 333 pixels is 49.95, which gives 49, so shapes that
    // meet at one fraction can land a pixel apart.
    int32_t X(double f) const { return static_cast<int32_t>(f * width_); }
    int32_t Y(double f) const { return static_cast<int32_t>(f * height_); }

    kestrum::DrawContext& dc_;
    int width_, height_;
};

// Scenes paint back to front: the pipe band lies inside the trench rows and is drawn after it, so
// it shows on top of the trench.
void Heating(Scene& s) {
    s.Fill(0, 0, 1, 0.45, RgbColour(176, 190, 205));       // overcast sky
    s.Fill(0, 0.15, 0.3, 0.45, RgbColour(150, 140, 130));  // houses
    s.Fill(0.35, 0.2, 0.6, 0.45, RgbColour(170, 120, 100));
    s.Fill(0, 0.45, 1, 1, RgbColour(236, 238, 242));           // snow
    s.Fill(0.1, 0.62, 0.95, 0.85, RgbColour(120, 90, 60));     // the trench
    s.Fill(0.1, 0.68, 0.95, 0.76, RgbColour(210, 110, 40));    // the new pipe
    s.Fill(0.62, 0.42, 0.7, 0.66, RgbColour(40, 70, 160));     // a worker
    s.Oval(0.66, 0.38, 0.035, 0.05, RgbColour(240, 200, 60));  // his helmet
}

void Bridge(Scene& s) {
    s.Fill(0, 0, 1, 0.6, RgbColour(18, 24, 60));           // night sky
    s.Fill(0, 0.6, 1, 1, RgbColour(10, 40, 60));           // river
    s.Fill(0.2, 0.15, 0.26, 0.6, RgbColour(90, 90, 120));  // towers
    s.Fill(0.72, 0.15, 0.78, 0.6, RgbColour(90, 90, 120));
    const Colour lights[] = {RgbColour(255, 80, 80), RgbColour(255, 200, 60), RgbColour(80, 220, 120),
                             RgbColour(80, 160, 255), RgbColour(200, 100, 255)};
    // Twenty segments 0.05 wide tile the width exactly; the colours repeat every five, and the
    // reflection is shifted by two, so segment 0 has lights[0] on the deck and lights[2] below.
    for (int i = 0; i < 20; ++i) {
        const double x = i / 20.0;
        s.Fill(x, 0.5, x + 0.05, 0.55, lights[i % 5]);        // the lit deck
        s.Fill(x, 0.7, x + 0.05, 0.72, lights[(i + 2) % 5]);  // its reflection
    }
}

void Lab(Scene& s) {
    // The wall covers the whole picture first, and every later shape paints over part of it.
    s.Fill(0, 0, 1, 1, RgbColour(230, 234, 236));             // white wall
    s.Fill(0, 0.62, 1, 1, RgbColour(120, 128, 136));          // the bench
    s.Fill(0.15, 0.2, 0.35, 0.62, RgbColour(250, 250, 250));  // a coat
    s.Oval(0.25, 0.14, 0.06, 0.08, RgbColour(230, 190, 160));
    s.Shape({{0.55, 0.62}, {0.6, 0.4}, {0.62, 0.4}, {0.67, 0.62}}, RgbColour(80, 150, 220));  // flasks
    s.Shape({{0.72, 0.62}, {0.75, 0.45}, {0.77, 0.45}, {0.8, 0.62}}, RgbColour(120, 200, 120));
    s.Fill(0.84, 0.5, 0.95, 0.62, RgbColour(60, 60, 70));  // a balance
}

void Swans(Scene& s) {
    s.Fill(0, 0, 1, 0.35, RgbColour(200, 215, 230));  // pale winter sky
    s.Fill(0, 0.35, 1, 1, RgbColour(90, 130, 160));   // the lake
    // Twelve reeds 0.02 wide, one every 0.08; the last spans 0.9 to 0.92.
    for (int i = 0; i < 12; ++i) s.Fill(0.02 + i * 0.08, 0.25, 0.04 + i * 0.08, 0.4, RgbColour(150, 120, 70));  // reeds
    const double swans[][2] = {{0.25, 0.6}, {0.45, 0.7}, {0.62, 0.55}, {0.8, 0.75}};
    for (const auto& at : swans) {
        s.Oval(at[0], at[1], 0.07, 0.05, RgbColour(250, 250, 250));
        // The neck is a narrow upright strip rising 0.12 from the body's centre line, 0.05 right
        // of centre.
        s.Fill(at[0] + 0.05, at[1] - 0.12, at[0] + 0.065, at[1], RgbColour(250, 250, 250));
    }
}

void Port(Scene& s) {
    s.Fill(0, 0, 1, 0.55, RgbColour(150, 190, 230));     // sky
    s.Fill(0, 0.55, 1, 1, RgbColour(60, 100, 130));      // water
    s.Fill(0, 0.45, 1, 0.58, RgbColour(110, 110, 110));  // the quay
    const Colour boxes[] = {RgbColour(200, 60, 40), RgbColour(40, 110, 190), RgbColour(230, 170, 40),
                            RgbColour(60, 150, 80)};
    // Row r of each stack spans heights 0.45 - (r + 1) x 0.06 to 0.45 - r x 0.06, so row 0 rests
    // on the quay line; the colour index shifts with the row, so stacked boxes differ, and row 1,
    // i = 0 is boxes[1] at x 0.05 to 0.14.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 8; ++i)
            s.Fill(0.05 + i * 0.1, 0.45 - (row + 1) * 0.06, 0.14 + i * 0.1, 0.45 - row * 0.06, boxes[(i + row) % 4]);
    s.Shape({{0.82, 0.45}, {0.85, 0.05}, {0.87, 0.05}, {0.9, 0.45}}, RgbColour(210, 50, 40));  // a crane
    s.Fill(0.6, 0.05, 0.98, 0.09, RgbColour(210, 50, 40));
}

void Park(Scene& s) {
    s.Fill(0, 0, 1, 0.4, RgbColour(170, 205, 235));                                     // sky
    s.Fill(0, 0.4, 1, 1, RgbColour(110, 170, 80));                                      // lawn
    s.Shape({{0.4, 1}, {0.48, 0.4}, {0.52, 0.4}, {0.7, 1}}, RgbColour(210, 195, 160));  // the path
    for (const double x : {0.12, 0.3, 0.8, 0.93}) {
        // The trunk runs from 0.35 to 0.55 and the crown, drawn after it, reaches down to 0.42 and
        // covers the trunk's top.
        s.Fill(x - 0.015, 0.35, x + 0.015, 0.55, RgbColour(100, 70, 40));
        s.Oval(x, 0.3, 0.08, 0.12, RgbColour(50, 120, 50));
    }
    s.Fill(0.72, 0.62, 0.86, 0.66, RgbColour(140, 90, 50));  // a bench
}

void Swim(Scene& s) {
    s.Fill(0, 0, 1, 0.3, RgbColour(185, 200, 215));     // cold haze
    s.Fill(0, 0.22, 1, 0.3, RgbColour(120, 130, 120));  // the far bank
    s.Fill(0, 0.3, 1, 1, RgbColour(70, 110, 120));      // the river
    const double heads[][2] = {{0.2, 0.55}, {0.38, 0.48}, {0.55, 0.62}, {0.7, 0.5}, {0.86, 0.66}};
    for (const auto& at : heads) {
        // The wake sits 0.02 to 0.06 below the cap's centre and is drawn first, so the cap,
        // reaching 0.035 down, overlaps its top.
        s.Oval(at[0], at[1] + 0.04, 0.07, 0.02, RgbColour(220, 235, 240));  // the wake
        s.Oval(at[0], at[1], 0.02, 0.035, RgbColour(230, 60, 40));          // a red swimming cap
    }
}

void Street(Scene& s) {
    s.Fill(0, 0, 1, 0.3, RgbColour(190, 205, 220));   // sky between the roofs
    s.Fill(0, 0.85, 1, 1, RgbColour(120, 125, 130));  // stone paving
    for (int i = 0; i < 3; ++i) {
        // Houses start at 0.03, 0.36 and 0.69 and are 0.3 wide, leaving 0.03 gaps; each roof
        // overhangs its house by 0.02 on both sides.
        const double x = 0.03 + i * 0.33;
        s.Fill(x, 0.3, x + 0.3, 0.85, RgbColour(205, 200, 190));                                 // a whitewashed house
        s.Shape({{x - 0.02, 0.32}, {x + 0.15, 0.18}, {x + 0.32, 0.32}}, RgbColour(60, 60, 70));  // its roof
        s.Fill(x + 0.1, 0.55, x + 0.2, 0.85, RgbColour(110, 70, 40));                            // its door
        s.Oval(x + 0.15, 0.42, 0.025, 0.035, RgbColour(220, 40, 30));                            // a red lantern
    }
}

void Car(Scene& s) {
    s.Fill(0, 0, 1, 1, RgbColour(235, 238, 245));     // the hall
    s.Fill(0, 0.78, 1, 1, RgbColour(170, 175, 185));  // its floor
    s.Shape({{0.12, 0.72}, {0.2, 0.5}, {0.4, 0.35}, {0.68, 0.35}, {0.82, 0.5}, {0.9, 0.72}}, RgbColour(30, 90, 170));
    s.Fill(0.42, 0.4, 0.66, 0.5, RgbColour(190, 220, 240));  // the windows
    // The wheels, drawn after the body, cover its lower edge.
    s.Oval(0.3, 0.74, 0.07, 0.1, RgbColour(40, 40, 45));     // wheels
    s.Oval(0.72, 0.74, 0.07, 0.1, RgbColour(40, 40, 45));
}

}  // namespace

bool WritePhoto(const std::string& path, const std::string& name, int width, int height) {
    // The map is built on the first call only; an unknown name returns false before any bitmap is
    // made.
    static const std::map<std::string, std::function<void(Scene&)>> kScenes = {
        {"heating", Heating}, {"bridge", Bridge}, {"lab", Lab},       {"swans", Swans}, {"port", Port},
        {"park", Park},       {"swim", Swim},     {"street", Street}, {"car", Car},
    };
    const auto scene = kScenes.find(name);
    if (scene == kScenes.end()) return false;
    kestrum::DrawBitmap bitmap(width, height);
    kestrum::DrawContext dc(bitmap);
    Scene s(dc, width, height);
    scene->second(s);
    kestrum::CxImage photo;
    // The save is not attempted when the conversion fails.
    return photo.CreateFromHBITMAP(bitmap) && photo.Save(path, kestrum::CXIMAGE_FORMAT_JPG);
}

}  // namespace examples
