// How a primitive writes single pixels in its one colour. The chosen plot
// routine is either the plain store of the target's depth, which primitives
// inline as a typed store through the address, or a blending routine, which
// they call with the coordinates. Primitive bodies are templates over the
// store and walk a cursor that carries both, so each algorithm exists once;
// the plain store's unused coordinates cost nothing once inlined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/core/context.h"
#include "gfx/core/pixel_routines.h"

namespace vq {

struct Cursor {
    uint8_t *p;
    int x, y;
};

struct CursorStep {
    ptrdiff_t bytes;
    int dx, dy;
};

inline void advance(Cursor &c, const CursorStep &s) {
    c.p += s.bytes;
    c.x += s.dx;
    c.y += s.dy;
}

// The cursor at (x, y) of the bound target; the caller has clipped.
inline Cursor cursor_at(const GfxContext *ctx, int x, int y) {
    return {pixel_address(ctx, x, y), x, y};
}
// The cursor at the first of n pixels from (x, y) within one row; the
// checking build proves the run lies inside the row.
inline Cursor span_cursor(const GfxContext *ctx, int x, int y, int64_t n) {
    return {span_address(ctx, x, y, static_cast<int>(n)), x, y};
}
inline CursorStep step_right(const GfxContext *ctx) { return {ctx->bytes_per_pixel, 1, 0}; }
inline CursorStep step_down(const GfxContext *ctx) { return {ctx->pitch, 0, 1}; }
inline CursorStep reversed(CursorStep s) { return {-s.bytes, -s.dx, -s.dy}; }

// The plain store of one pixel size. Spans of up to SHORT_SPAN_BYTES are
// filled here with 16-byte stores, the last one overlapping, because a call
// through the span routine costs more than such a span; longer spans go to
// the chosen span routine, which has the widest stores.
//
// The store is two words, the pixel kept only inside its repeated pattern,
// so that it travels to the primitives' bodies in registers: a larger
// struct goes through memory, where the caller writes it in pieces and the
// callee reads it back whole, a stall on every call.
template <typename Pixel>
struct DirectStore {
    GfxFillSpanFn fill_span;
    uint64_t pattern;  // the pixel repeated over 8 bytes

    static constexpr int64_t SHORT_SPAN_BYTES = 256;
    static constexpr int64_t ALIGNED_SPAN_BYTES = 64;

    DirectStore(uint32_t c, GfxFillSpanFn routine) : fill_span(routine), pattern(repeated(static_cast<Pixel>(c))) {}

    uint32_t colour() const { return static_cast<Pixel>(pattern); }

    void put(const Cursor &c) const { put_at(c.p); }
    // Of the 8 pixels from p, those whose bit is set in `bits` (bit i is
    // pixel i), by masked writes of whole chunks; the others keep their
    // values. Returns the bits that changed, folded into one word: zero when
    // every pixel kept its value, as when a text is drawn over itself.
    uint64_t put_bits8(uint8_t *p, unsigned bits) const {
        constexpr int PER_CHUNK = CHUNK_BYTES / static_cast<int>(sizeof(Pixel));
        const uint64_t fill = pattern;
        uint64_t changes = 0;
        for (int k = 0; k < 8 / PER_CHUNK; ++k, p += CHUNK_BYTES) {
            const uint64_t *mask = CHUNK_MASKS.of[(bits >> (k * PER_CHUNK)) & ((1u << PER_CHUNK) - 1)];
#if defined(__SSE2__)
            if constexpr (CHUNK_BYTES == 16) {
                const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i *>(mask));
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i f = _mm_set1_epi64x(static_cast<long long>(fill));
                const __m128i diff = _mm_and_si128(_mm_xor_si128(f, d), m);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm_xor_si128(d, diff));
                changes |= static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_or_si128(diff, _mm_unpackhi_epi64(diff, diff))));
                continue;
            }
#endif
            for (int w = 0; w < CHUNK_BYTES / 8; ++w) {
                uint64_t word;
                std::memcpy(&word, p + 8 * w, 8);
                const uint64_t diff = (fill ^ word) & mask[w];
                word ^= diff;
                changes |= diff;
                std::memcpy(p + 8 * w, &word, 8);
            }
        }
        return changes;
    }
    // n pixels from c, each `step` after the one before: unrolled, as a
    // steep or diagonal line spends a store and little else per pixel.
    void put_steps(const Cursor &c, const CursorStep &step, int64_t n) const {
        uint8_t *p = c.p;
        const ptrdiff_t s = step.bytes;
        int64_t i = 0;
        for (; i + 4 <= n; i += 4, p += 4 * s) {
            put_at(p);
            put_at(p + s);
            put_at(p + 2 * s);
            put_at(p + 3 * s);
        }
        for (; i < n; ++i, p += s) put_at(p);
    }
    void fill(const Cursor &c, int64_t n) const {
        const int64_t bytes = n * static_cast<int64_t>(sizeof(Pixel));
        if (bytes > SHORT_SPAN_BYTES) {
            // Every family fills bytes with memset; called here directly.
            if constexpr (sizeof(Pixel) == 1) std::memset(c.p, static_cast<int>(colour()), static_cast<size_t>(n));
            else fill_span(c.p, colour(), static_cast<int>(n));
            return;
        }
        if (bytes < 8) {
            Cursor at = c;
            for (int64_t i = 0; i < n; ++i, at.p += sizeof(Pixel)) put(at);
            return;
        }
        // Every store starts on a pixel boundary, so the repeated pattern
        // lines up even where the last store overlaps the one before.
        if (bytes < 16) {
            std::memcpy(c.p, &pattern, 8);
            std::memcpy(c.p + bytes - 8, &pattern, 8);
            return;
        }
        // On spans of several stores, the stores after the first start on a
        // 16-byte boundary when that is a pixel boundary too: a store split
        // across two cache lines costs nearly two. Shorter spans are not
        // worth the arithmetic.
        const uint64_t block[2] = {pattern, pattern};
        std::memcpy(c.p, block, 16);
        int64_t i = 16;
        if (bytes >= ALIGNED_SPAN_BYTES) {
            const int64_t to_boundary = static_cast<int64_t>(-reinterpret_cast<uintptr_t>(c.p) & 15);
            if (to_boundary != 0 && to_boundary % static_cast<int64_t>(sizeof(Pixel)) == 0) i = to_boundary;
        }
        for (; i + 32 <= bytes; i += 32) {
            std::memcpy(c.p + i, block, 16);
            std::memcpy(c.p + i + 16, block, 16);
        }
        if (i + 16 <= bytes) std::memcpy(c.p + i, block, 16);
        std::memcpy(c.p + bytes - 16, block, 16);
    }

private:
    // Glyph rows are written in chunks of 16 bytes where SSE2 is there,
    // else of 8; bytes hold 8 pixels in one word either way.
#if defined(__SSE2__)
    static constexpr int CHUNK_BYTES = sizeof(Pixel) == 1 ? 8 : 16;
#else
    static constexpr int CHUNK_BYTES = 8;
#endif
    // For each pattern of one chunk's bits, the bytes of the pixels it sets.
    struct ChunkMasks {
        alignas(16) uint64_t of[1 << (CHUNK_BYTES / sizeof(Pixel))][CHUNK_BYTES / 8];
        constexpr ChunkMasks() : of{} {
            constexpr int per_chunk = CHUNK_BYTES / static_cast<int>(sizeof(Pixel));
            constexpr int per_word = 8 / static_cast<int>(sizeof(Pixel));
            constexpr uint64_t pixel_bytes = ~uint64_t{0} >> (64 - 8 * sizeof(Pixel));
            for (unsigned part = 0; part < (1u << per_chunk); ++part)
                for (int i = 0; i < per_chunk; ++i)
                    if (part & (1u << i))
                        of[part][i / per_word] |= pixel_bytes << (8 * sizeof(Pixel) * (i % per_word));
        }
    };
    static constexpr ChunkMasks CHUNK_MASKS{};

    void put_at(uint8_t *p) const {
        const Pixel v = static_cast<Pixel>(pattern);
        std::memcpy(p, &v, sizeof v);
    }
    // A 1 in the lowest byte of every pixel slot of 8 bytes.
    static constexpr uint64_t SLOT_ONES = ~uint64_t{0} / ((uint64_t{1} << (8 * sizeof(Pixel))) - 1);
    static uint64_t repeated(Pixel v) { return static_cast<uint64_t>(v) * SLOT_ONES; }
};

struct RoutineStore {
    GfxContext *ctx;
    uint32_t colour;
    void put(const Cursor &c) const { ctx->plot(ctx, c.x, c.y, colour); }
    void put_steps(Cursor c, const CursorStep &step, int64_t n) const {
        for (int64_t i = 0; i < n; ++i, advance(c, step)) put(c);
    }
    void fill(const Cursor &c, int64_t n) const { ctx->fill_span(c.p, colour, static_cast<int>(n)); }
};

// Calls body(store) with the store that matches the context's chosen
// routines for `colour`.
template <typename Body>
void with_pixel_store(GfxContext *ctx, uint32_t colour, Body &&body) {
    if (ctx->plot != depth_routines.plot) {
        body(RoutineStore{ctx, colour});
        return;
    }
    switch (ctx->bytes_per_pixel) {
    case 1: body(DirectStore<uint8_t>{colour, ctx->fill_span}); break;
    case 2: body(DirectStore<uint16_t>{colour, ctx->fill_span}); break;
    default: body(DirectStore<uint32_t>{colour, ctx->fill_span}); break;
    }
}

// Calls body(store) with the plain store of the context's depth, as the
// fast paths use it: the colour is stored as it is.
template <typename Body>
void with_plain_store(const GfxContext *ctx, uint32_t colour, Body &&body) {
    switch (ctx->bytes_per_pixel) {
    case 1: body(DirectStore<uint8_t>{colour, depth_routines.fill_span}); break;
    case 2: body(DirectStore<uint16_t>{colour, depth_routines.fill_span}); break;
    default: body(DirectStore<uint32_t>{colour, depth_routines.fill_span}); break;
    }
}

// A 16-bit dash pattern read from bit 15 down and repeating: the mask walks
// right by one bit per pixel, drawn or not.
struct Dash {
    uint16_t style;
    uint16_t mask;

    static Dash starting_at(uint16_t style, uint64_t pixel_index) {
        return {style, static_cast<uint16_t>(0x8000u >> (pixel_index & 15))};
    }
    bool next() {
        const bool on = (style & mask) != 0;
        mask = static_cast<uint16_t>((mask >> 1) | (mask << 15));
        return on;
    }
};

inline constexpr uint16_t SOLID_STYLE = 0xFFFF;

// Puts `count` pixels from c, one step apart, under the dash.
template <typename Store>
void put_run(Store store, Cursor c, CursorStep step, int64_t count, Dash &dash) {
    if (dash.style == SOLID_STYLE) {
        store.put_steps(c, step, count);
        return;
    }
    for (int64_t i = 0; i < count; ++i, advance(c, step))
        if (dash.next()) store.put(c);
}

}  // namespace vq
