// The rows through SDL 2: primitives from SDL2_gfx on a software renderer
// over a surface, fills and conversions from SDL's own surface calls.
#include <cstring>

#include "bench/blit_rows.h"
#include "bench/draw_rows.h"
#include "bench/peers/peers.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL2_gfxPrimitives.h>

namespace {

using draw_rows::CIRCLE_RADIUS, draw_rows::COLOUR, draw_rows::DIAGONALS, draw_rows::HEIGHT, draw_rows::TEXT_LINE,
    draw_rows::WIDTH, draw_rows::circle_x, draw_rows::circle_y, draw_rows::point_x, draw_rows::point_y,
    draw_rows::report_sweep;
// SDL2_gfx colours are 0xRRGGBBAA; opaque, so nothing is blended.
constexpr Uint32 GFX_COLOUR = 0x000007FF;

// Any depth other than 8, 16 and 24 gets a 32-bit format with an unused top byte.
Uint32 format_of(int depth) {
    switch (depth) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red, like the 24-bit surfaces here
    default: return SDL_PIXELFORMAT_XRGB8888;
    }
}

struct Surface {
    SDL_Surface *surface = nullptr;
    Surface(benchmark::State &state, int depth) {
        // On failure the surface stays null and the row is skipped with SDL's message.
        surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, depth, format_of(depth));
        if (!surface) state.SkipWithError(SDL_GetError());
    }
    ~Surface() { SDL_FreeSurface(surface); }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
};

struct Canvas : Surface {
    SDL_Renderer *renderer = nullptr;
    Canvas(benchmark::State &state, int depth) : Surface(state, depth) {
        // No renderer is tried without a surface, and its failure is reported only when the
        // surface exists, so a row never gets two errors.
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (surface && !renderer) state.SkipWithError(SDL_GetError());
    }
    ~Canvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
    }
    // A renderer may queue its drawing; every call measured must have
    // reached the pixels before the next one is timed.
    void flush() const { SDL_RenderFlush(renderer); }
};

void point(benchmark::State &state, int depth) {
    Canvas c(state, depth);
    // Rows drawn through SDL2_gfx check the renderer, which is null whenever either the surface or
    // the renderer failed.
    if (!c.renderer) return;
    int i = 0;
    for (auto _ : state) {
        pixelColor(c.renderer, static_cast<Sint16>(point_x(i)), static_cast<Sint16>(point_y(i)), GFX_COLOUR);
        c.flush();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void horizontal_line(benchmark::State &state, int depth) {
    Surface s(state, depth);
    if (!s.surface) return;
    int y = 0;
    for (auto _ : state) {
        // Lines and the box go straight to the surface with SDL_FillRect, bypassing the renderer,
        // and COLOUR is passed as a raw pixel value of the surface's format.
        const SDL_Rect row{0, y, WIDTH, 1};
        SDL_FillRect(s.surface, &row, COLOUR);
        // One row per iteration, wrapping back to row 0 after HEIGHT - 1.
        y = (y + 1) % HEIGHT;
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * depth / 8);
}

void filled_box(benchmark::State &state, int depth) {
    Surface s(state, depth);
    if (!s.surface) return;
    // A null rectangle fills the whole surface.
    for (auto _ : state) SDL_FillRect(s.surface, nullptr, COLOUR);
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * depth / 8);
}

void diagonal_sweep(benchmark::State &state, int depth) {
    Canvas c(state, depth);
    if (!c.renderer) return;
    for (auto _ : state) {
        for (int n = 1; n <= DIAGONALS; ++n)
            lineColor(c.renderer, static_cast<Sint16>(n), 0, 0, static_cast<Sint16>(n), GFX_COLOUR);
        // Flushed once per sweep, after all DIAGONALS lines, rather than once per line.
        c.flush();
    }
    report_sweep(state);
}

void circles(benchmark::State &state, int depth, bool fill) {
    Canvas c(state, depth);
    if (!c.renderer) return;
    int i = 0;
    for (auto _ : state) {
        // Positions are narrowed to Sint16, the type SDL2_gfx takes for coordinates.
        const auto x = static_cast<Sint16>(circle_x(i)), y = static_cast<Sint16>(circle_y(i));
        if (fill)
            filledCircleColor(c.renderer, x, y, CIRCLE_RADIUS, GFX_COLOUR);
        else
            circleColor(c.renderer, x, y, CIRCLE_RADIUS, GFX_COLOUR);
        c.flush();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void text80(benchmark::State &state, int depth) {
    Canvas c(state, depth);
    if (!c.renderer) return;
    // Glyphs become textures on first use; a target that takes none has no text.
    if (stringColor(c.renderer, 0, 0, TEXT_LINE, GFX_COLOUR) != 0 || SDL_RenderFlush(c.renderer) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    int y = 0;
    for (auto _ : state) {
        stringColor(c.renderer, 0, static_cast<Sint16>(y), TEXT_LINE, GFX_COLOUR);
        c.flush();
        // Steps down 8 pixels a line and wraps at HEIGHT, as the Allegro text row does.
        y = (y + 8) % HEIGHT;
    }
    state.SetItemsProcessed(state.iterations());
}

void convert(benchmark::State &state, blit_rows::Conversion conversion) {
    Surface from(state, conversion.source_depth), to(state, conversion.depth);
    if (!from.surface || !to.surface) return;
    const blit_rows::Source source(conversion);
    auto *pixels = static_cast<uint8_t *>(from.surface->pixels);
    const size_t row_bytes = size_t(WIDTH) * conversion.source_bytes;
    for (int y = 0; y < HEIGHT; ++y)
        std::memcpy(pixels + size_t(y) * from.surface->pitch, source.pixels.data() + y * row_bytes, row_bytes);
    // Only the INDEX8 source carries a palette; the other sources are copied as they are.
    if (from.surface->format->palette) {
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = source.palette[i];
            // Splits the 0x00BBGGRR entry into channels with full alpha: 0x00332211 gives red
            // 0x11, green 0x22, blue 0x33.
            colours[i] = {Uint8(c), Uint8(c >> 8), Uint8(c >> 16), 255};
        }
        SDL_SetPaletteColors(from.surface->format->palette, colours, 0, 256);
    }
    // With no blending the blit only converts and copies, whatever alpha the source holds.
    SDL_SetSurfaceBlendMode(from.surface, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        // Null rectangles blit the whole surface to the same place.
        SDL_BlitSurface(from.surface, nullptr, to.surface, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(blit_rows::output_bytes(conversion)));
}

}  // namespace

// SDL fills every slot, so it gets a column in each row.
const peers::Library peers::sdl = {
    .name = "sdl2",
    .point = point,
    .horizontal_line = horizontal_line,
    .filled_box = filled_box,
    .diagonal_sweep = diagonal_sweep,
    .circles = circles,
    .text80 = text80,
    .convert = convert,
};
