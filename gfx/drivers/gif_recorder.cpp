// The capture's animation.
//
// The animation runs on virtual time, less the key waits: a wait stands as
// long as the capture takes to see it (a minute), not as long as a person
// would, so it is cut out, and a program that goes on after the key goes on
// in the animation at once. A frame is timed at the first moment of a sleep
// at which it is both changed and due, which the screen shows unchanged for
// the rest of that sleep. Each frame's delay is only known when the next
// one comes, so one frame is always held back; the last one shows until
// the program ends, and the file has no loop, so it stays.
#include "gfx/drivers/gif_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/drivers/capture_canvas.h"
#include "gfx/drivers/gif_file.h"
#include "vq/state.h"

namespace vq {

namespace {

constexpr int GIF_MAX_SIDE = 65535;
constexpr int64_t GIF_MAX_DELAY_CS = 65535;

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct HeldFrame {
    bool present = false;
    int64_t at_ms = 0;
    Rect rect;
    std::vector<uint8_t> pixels;
    int transparent = -1;
    bool own_palette = false;
    std::array<uint32_t, 256> palette{};
    int bits = 1;
};

struct Recorder {
    int interval_ms = 40;
    int scale = 1;
    bool begun = false;     // the screen size and the file's colours are written
    bool changed = false;   // drawn on since the last frame
    int64_t cut_ms = 0;     // virtual time taken out at key waits
    int64_t now_ms = 0;     // on the animation's time line
    int64_t last_ms = 0;    // the time of the last frame
    Canvas shown, next;
    std::array<uint32_t, 256> file_palette{};
    int file_bits = 1;
    HeldFrame held;
};

Recorder &recorder() {
    static Recorder r;
    return r;
}

[[noreturn]] void give_up(const std::string &why) {
    std::fprintf(stderr, "%s: %s\n", CAPTURE_VARIABLE, why.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

void check(const std::string &error) {
    if (!error.empty()) give_up(error);
}

// Centiseconds from the start, rounded, so that the delays add up to the
// time line whatever their rounding.
int64_t centiseconds(int64_t ms) { return (ms + 5) / 10; }

void write_held(int64_t until_ms) {
    Recorder &r = recorder();
    HeldFrame &h = r.held;
    if (!h.present) return;
    const int64_t delay = centiseconds(std::max(until_ms, h.at_ms)) - centiseconds(h.at_ms);
    check(gif_file_put({h.rect.left, h.rect.top, h.rect.width, h.rect.height, h.pixels.data(),
                        static_cast<int>(std::min(delay, GIF_MAX_DELAY_CS)), h.transparent,
                        h.own_palette ? &h.palette : nullptr, h.bits}));
    h.present = false;
}

bool same_colours(const Canvas &a, const Canvas &b) { return a.bits == b.bits && a.palette == b.palette; }

// The smallest rectangle holding every pixel that differs; empty when none.
Rect changed_rect(const Canvas &before, const Canvas &after) {
    const size_t w = static_cast<size_t>(after.width);
    int top = -1, bottom = -1, left = after.width, right = -1;
    for (int y = 0; y < after.height; ++y) {
        const uint8_t *a = before.pixels.data() + y * w, *b = after.pixels.data() + y * w;
        if (std::memcmp(a, b, w) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x]) ++x;
        left = std::min(left, x);
        x = after.width - 1;
        while (a[x] == b[x]) --x;
        right = std::max(right, x);
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// A colour number that no changed pixel has, to stand for "unchanged".
int free_colour_number(const Canvas &after, const Rect &rect) {
    if (after.bits < 8) return 1 << after.bits;
    std::array<bool, 256> used{};
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const uint8_t *row = after.pixels.data() + static_cast<size_t>(y) * after.width;
        for (int x = rect.left; x < rect.left + rect.width; ++x) used[row[x]] = true;
    }
    const auto it = std::find(used.begin(), used.end(), false);
    return it == used.end() ? -1 : static_cast<int>(it - used.begin());
}

void hold_frame(int64_t at_ms, const Rect &rect, int transparent) {
    Recorder &r = recorder();
    HeldFrame &h = r.held;
    h.present = true;
    h.at_ms = at_ms;
    h.rect = rect;
    h.transparent = transparent;
    h.own_palette = r.next.bits != r.file_bits || r.next.palette != r.file_palette;
    h.palette = r.next.palette;
    h.bits = r.next.bits;
    h.pixels.resize(static_cast<size_t>(rect.width) * rect.height);
    uint8_t *out = h.pixels.data();
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        const size_t from = static_cast<size_t>(y) * r.next.width + rect.left;
        for (int x = 0; x < rect.width; ++x) {
            const uint8_t now = r.next.pixels[from + x];
            *out++ = transparent >= 0 && now == r.shown.pixels[from + x] ? static_cast<uint8_t>(transparent) : now;
        }
    }
}

// The first frame fixes the size of the animation; later modes of another
// size are cut to it or padded.
void begin(const GfxState &gs) {
    Recorder &r = recorder();
    int width = 0, height = 0;
    canvas_screen_size(gs, r.scale, width, height);
    if (width > GIF_MAX_SIDE || height > GIF_MAX_SIDE)
        give_up("the screen at scale " + std::to_string(r.scale) + " is " + std::to_string(width) + "x" +
                std::to_string(height) + ", more than an animation can hold (65535 a side)");
    r.shown.width = r.next.width = width;
    r.shown.height = r.next.height = height;
    canvas_from_screen(gs, r.scale, r.next);
    r.file_palette = r.next.palette;
    r.file_bits = r.next.bits;
    check(gif_file_begin(width, height, r.file_palette, r.file_bits));
    r.begun = true;
}

void take_frame(int64_t at_ms) {
    Recorder &r = recorder();
    r.changed = false;
    const GfxState *gs = gfx_state();
    if (!gs || !gs->visible_buffer) return;
    Rect rect;
    int transparent = -1;
    if (!r.begun) {
        begin(*gs);
        rect = {0, 0, r.next.width, r.next.height};
    } else {
        canvas_from_screen(*gs, r.scale, r.next);
        if (!same_colours(r.shown, r.next)) {
            rect = {0, 0, r.next.width, r.next.height};
        } else {
            rect = changed_rect(r.shown, r.next);
            if (rect.width == 0) return;
            transparent = free_colour_number(r.next, rect);
        }
    }
    write_held(at_ms);
    hold_frame(at_ms, rect, transparent);
    std::swap(r.shown, r.next);
    r.last_ms = at_ms;
}

int64_t due_ms() {
    const Recorder &r = recorder();
    return r.begun ? r.last_ms + r.interval_ms : 0;
}

void on_slept(const CaptureSleep &sleep) {
    Recorder &r = recorder();
    const int64_t from = sleep.from_ms - r.cut_ms;
    r.now_ms = from + sleep.ms;
    r.changed |= sleep.drawn;
    if (!r.changed) return;
    const int64_t at = std::max(from, due_ms());
    if (at < r.now_ms) take_frame(at);
}

void on_key_wait(int64_t still_since_ms, int64_t now_ms) {
    Recorder &r = recorder();
    const int64_t wait_begins = std::max(still_since_ms - r.cut_ms, r.last_ms);
    const int64_t now = now_ms - r.cut_ms;
    if (now > wait_begins) r.cut_ms += now - wait_begins;
    r.now_ms = now_ms - r.cut_ms;
}

// What the closing mode showed last is kept, even if it came after the
// last sleep.
void on_screen_closing() {
    Recorder &r = recorder();
    if (r.changed) take_frame(std::max(r.now_ms, due_ms()));
}

void on_ended(int64_t now_ms) {
    Recorder &r = recorder();
    r.now_ms = now_ms - r.cut_ms;
    on_screen_closing();
    if (!r.held.present) {
        gif_file_discard();
        give_up("the program showed no graphics screen: no animation written");
    }
    write_held(r.now_ms);
    check(gif_file_close());
}

}  // namespace

std::string gif_recorder_open(const CaptureOptions &options) {
    Recorder &r = recorder();
    r.interval_ms = 1000 / std::clamp(options.fps, 1, CAPTURE_MAX_FPS);
    r.scale = std::clamp(options.scale, 1, CAPTURE_MAX_SCALE);
    return gif_file_create(options.gif_path);
}

const CaptureObserver gif_recorder{on_slept, on_key_wait, on_screen_closing, on_ended};

}  // namespace vq
