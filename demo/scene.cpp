// The demo scene. Every coordinate is a loop counter handed over as a float;
// every text is a temporary descriptor over the literal, released by the
// text primitive. The generator is never seeded, so the colours are the same
// on every run.
#include "demo/scene.h"

#include "demo/colour_rule.h"

#include <cstdint>
#include <cstring>

#include "vq/vq.h"

namespace {

constexpr float RADIUS = 20.0f;
constexpr float TEXT_X = 300.0f;
constexpr uint32_t POINT_ABS = COORD_POINT_ABS;
constexpr uint32_t POINT_ABS_CURRENT_COLOUR = COORD_POINT_ABS | COLOR_ABSENT;
constexpr uint32_t LINE_CURRENT_COLOUR = COORD_ABS_ABS | COLOR_ABSENT;
constexpr int SOLID = 0xFFFF;
constexpr int KEEP_BACKGROUND = 2;
constexpr int WHITE = 15;
constexpr int WAIT_FOR_KEY = -1;

// One unit in the last place above the float nearest 2*pi: with start 0 this
// end angle asks for the full figure.
float full_turn() {
    const uint32_t bits = 0x40C90FDC;
    float f;
    // memcpy moves the bit pattern into the float without any numeric conversion.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void circle(float x, float y, uint32_t colour) {
    // Every circle has radius 20 and runs from angle 0 to full_turn.
    gfx_ellipse(nullptr, x, y, RADIUS, colour, 0.0f, 0.0f, full_turn(), 0, POINT_ABS);
}

template <int32_t N>
void text(float y, const char (&literal)[N], uint32_t flags, uint32_t colour) {
    // N counts the literal's closing null, so N - 1 passes the length without it: "heute:" gives
    // 6.
    gfx_draw_text(nullptr, TEXT_X, y, flags, rt_str_from_literal(literal, N - 1), colour, nullptr, 0,
                  nullptr, 0, 0);
}

template <int32_t N>
void greeting(float y, const char (&literal)[N]) {
    text(y, literal, POINT_ABS_CURRENT_COLOUR, 0);
}

template <int32_t N>
void farewell(float y, const char (&literal)[N]) {
    // Farewells name WHITE outright, unlike greetings, whose flags carry COLOR_ABSENT; the band
    // fills never pick 15, so these texts stay readable.
    text(y, literal, POINT_ABS, WHITE);
}

void install(int colour) { rt_color(static_cast<uint32_t>(colour), 0, KEEP_BACKGROUND); }

void greeting_grid() {
    int x = 20, y = 20;
    for (;;) {
        // x runs 20 to 620 in steps of 10 and y 20 to 460, so the grid is 61 by 45 circles;
        // reaching y 470 ends it before drawing.
        circle(static_cast<float>(x), static_cast<float>(y), 9);
        x += 10;
        if (x == 630) {
            x = 20;
            y += 10;
        }
        if (y == 470) break;
        // Each greeting appears once the grid has grown down to its line and is redrawn on every
        // step, so circles never cover it.
        if (y > 59) greeting(60.0f, "Herzlich Willkommen");
        if (y > 89) greeting(90.0f, "zu meiner");
        if (y > 119) greeting(120.0f, "Vellumark");
        if (y > 149) greeting(150.0f, "Grafik-Demo");
        rt_sleep(1);
    }
}

void black_sweep() {
    int x = 630, y = 470;
    for (;;) {
        // Erases in reverse with colour 0, from 630,470 leftwards and up to row 20, covering one
        // column and one row past the greeting grid's right and bottom edges.
        circle(static_cast<float>(x), static_cast<float>(y), 0);
        x -= 10;
        if (x == 10) {
            x = 630;
            y -= 10;
        }
        if (y == 10) break;
        rt_sleep(1);
    }
}

using BandTexts = void (*)(int x, int y);

void first_farewell(int x, int y) {
    if (x > 300 && y > 60) farewell(60.0f, "Vielen Dank");
    if (x > 300 && y > 90) farewell(90.0f, "fuers anschauen");
    if (x > 300 && y > 120) farewell(120.0f, "meiner Vellumark");
    if (x > 300 && y > 150) farewell(150.0f, "Grafikdemo!!!");
}

void second_farewell(int x, int y) {
    if (x > 300 && y > 60) farewell(60.0f, "Besuchen Sie noch");
    if (x > 300 && y > 90) farewell(90.0f, "heute:");
    if (x > 300 && y > 120) farewell(120.0f, "www.vellumark-demo.de/gfx");
    if (x > 300 && y > 240) farewell(240.0f, "Zum Beenden Taste druecken...");
}

// Bands of 31 lines start every 30 lines, so neighbours share one line; the
// plotter clips what falls off the screen.
void band_fill(BandTexts texts) {
    int colour = demo_random_colour();
    install(colour);
    int x = 1, y = 1;
    for (;;) {
        for (int i = 0; i <= 30; ++i) {
            gfx_point(nullptr, static_cast<float>(x), static_cast<float>(y + i), 0,
                      POINT_ABS_CURRENT_COLOUR, 0);
        }
        x += 1;
        if (x > 640) {
            x = 1;
            // Tops go 1, 31, ... 451; the next, 481, passes 480 and ends the fill, so there are 16
            // bands.
            y += 30;
            // Each band gets a colour unlike the one before, and never white.
            colour = demo_next_colour(colour, NO_WHITE);
            install(colour);
        }
        if (y > 480) break;
        // Called after the step with the new position, so a text appears once a band below its
        // line has swept past x 300.
        texts(x, y);
        rt_sleep(1);
    }
}

void line(int n, uint32_t flags) {
    // Line n runs from (n, 1) to (1, n).
    gfx_line(nullptr, static_cast<float>(n), 1.0f, 1.0f, static_cast<float>(n), 0, 0, SOLID, flags);
}

void random_diagonals() {
    int colour = demo_random_colour();
    install(colour);
    int n = 1;
    for (;;) {
        line(n, LINE_CURRENT_COLOUR);
        // A new colour after every line, white allowed, for 1119 lines.
        colour = demo_next_colour(colour, WHITE_ALLOWED);
        install(colour);
        rt_sleep(1);
        n += 1;
        if (n == 1120) break;
        rt_sleep(1);
    }
}

void black_diagonals(int step) {
    int n = 1;
    for (;;) {
        line(n, COORD_ABS_ABS);
        rt_sleep(1);
        n += step;
        if (n > 1120) break;
        rt_sleep(1);
    }
}

void white_grid() {
    int x = 10, y = 10;
    for (;;) {
        // Same walk as the greeting grid, but starting at 10 and in white, giving 62 by 46
        // circles.
        circle(static_cast<float>(x), static_cast<float>(y), WHITE);
        x += 10;
        if (x == 630) {
            x = 10;
            y += 10;
        }
        if (y == 470) break;
        rt_sleep(1);
    }
}

}  // namespace

void demo_scene_run(int argc, char **argv) {
    rt_init(argc, argv, 0);
    gfx_screen(12, 8, 0, 0, 0);
    greeting_grid();
    rt_sleep(1500);
    black_sweep();
    rt_sleep(500);
    band_fill(first_farewell);
    rt_sleep(1500);
    random_diagonals();
    rt_sleep(500);
    black_diagonals(6);
    rt_sleep(500);
    black_diagonals(11);
    rt_sleep(500);
    black_sweep();
    rt_sleep(500);
    white_grid();
    rt_sleep(500);
    band_fill(second_farewell);
    rt_sleep(WAIT_FOR_KEY);
    rt_end(0);
}
