// The search for a full-screen display mode: the exact size, then the same
// size at the twin depth, then ever taller standard heights, on which the
// picture is centred.
#pragma once

namespace vq {

// Flag of a mode attempt: 320 x 200 at 8 bits asks for the standard VGA
// mode rather than any other mode of that size.
inline constexpr int MODE_STANDARD_VGA = 1;

// 16 <-> 15 and 32 <-> 24; other depths are their own twin.
constexpr int twin_depth(int depth) {
    switch (depth) {
    case 16: return 15;
    case 15: return 16;
    case 32: return 24;
    case 24: return 32;
    default: return depth;
    }
}

inline constexpr int TALLER_HEIGHTS[] = {240, 480, 600, 768, 1024};

// Calls attempt(width, h, depth, refresh_rate, mode_flags) -> bool until one
// succeeds and returns that h, or -1 when even 1024 rows were refused.
template <typename Attempt>
int mode_search(int width, int height, int depth, int refresh_rate, Attempt attempt) {
    int h = height;
    for (;;) {
        int mode_flags = width == 320 && h == 200 && depth == 8 ? MODE_STANDARD_VGA : 0;
        if (attempt(width, h, depth, refresh_rate, mode_flags)) return h;
        int twin = twin_depth(depth);
        if (twin != depth && attempt(width, h, twin, refresh_rate, mode_flags)) return h;
        if (h >= 1024) return -1;
        for (int taller : TALLER_HEIGHTS) {
            if (taller > h) {
                h = taller;
                break;
            }
        }
    }
}

// The first picture row on a mode h rows tall: the picture is centred.
constexpr int picture_offset(int mode_height, int height) { return (mode_height - height) >> 1; }

}  // namespace vq
