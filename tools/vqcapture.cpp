// vqcapture: runs the demo scene headless and writes what the screen shows
// whenever it stands still.
//
//   vqcapture OUTDIR
//
// The scene runs on the Null driver (VORAV=null) with a virtual clock put in
// through host_set_clock, so its pauses cost no real time and the whole
// scene takes seconds. Nothing in the runtime or the scene knows about the
// capture: the tool only replaces the clock, plays the display's part of
// clearing the dirty rows, and presses a key when the program waits for one.
//
// A *quiet stretch* is a run of sleeps with nothing drawn in between (no
// dirty row set since the previous sleep): the time the screen stood still.
// Sleeps of 100 ms and more reach the clock as 50 ms slices, so a stretch
// is one pause of the program together with any short sleeps next to it
// whose drawing fell outside the screen (a pause of 1500 ms after a drawing
// step that only plotted off-screen and slept 1 ms is reported as 1501 ms).
// When a stretch reaches
// 500 ms the screen is written as OUTDIR/frame-NN.png; nothing can change it
// until the stretch ends. When the stretch ends, one line goes to standard
// output:
//
//   NN TIME_MS PAUSE_MS HASH
//
// the frame's index, the virtual time at which the pause began, its length,
// and the FNV-1a 64-bit hash of the frame's RGB bytes (16 hex digits).
//
// The key wait polls in 50 ms slices for ever, which the clock cannot tell
// from a long pause; a stretch of KEY_WAIT_MS is therefore taken as the key
// wait: its line is written with the pause length "wait", and a key (Enter)
// is posted to the key buffer as a key press would be. The scene then ends
// normally through rt_end. A program that still sleeps after that key is
// stopped with status 2.
//
// Colours are the device palette's for paletted modes and the pixels' own
// for 16- and 32-bit modes; lines repeated on the display (scanline repeat)
// are repeated in the image.
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo/scene.h"
#include "gfx/console/keybuffer.h"
#include "gfx/core/color.h"
#include "gfx/core/context.h"
#include "host/clock.h"
#include "vq/state.h"

using namespace vq;

namespace {

constexpr int64_t FRAME_PAUSE_MS = 500;
constexpr int64_t KEY_WAIT_MS = 60000;
constexpr int KEY_ENTER = 13;

struct PendingFrame {
    int index;
    int64_t start_ms;
    uint64_t hash;
};

struct CaptureState {
    std::string dir;
    int64_t now_ms = 0;
    int64_t quiet_start_ms = 0;
    int64_t quiet_ms = 0;
    bool frame_written = false;  // for the current quiet stretch
    bool key_posted = false;
    int next_index = 0;
    PendingFrame pending{};
};

CaptureState capture;

[[noreturn]] void fail(const char *what, const std::string &detail) {
    std::fprintf(stderr, "vqcapture: %s: %s\n", what, detail.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

// ---- Frames ----------------------------------------------------------

uint64_t fnv1a(uint64_t hash, const uint8_t *data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        hash ^= data[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}
constexpr uint64_t FNV_OFFSET = 0xCBF29CE484222325ull;

// One framebuffer row of the visible page as R, G, B bytes.
void row_to_rgb(const GfxState &gs, int y, uint8_t *out) {
    const uint8_t *row = gs.visible_buffer + static_cast<size_t>(y) * gs.pitch;
    for (int x = 0; x < gs.width; ++x, out += 3) {
        uint32_t rgb;  // 0xRRGGBB
        if (gs.bytes_per_pixel == 1) {
            const uint32_t bgr = gs.device_palette[row[x]];
            rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        } else if (gs.bytes_per_pixel == 2) {
            uint16_t v;
            std::memcpy(&v, row + 2 * x, 2);
            rgb = expand_rgb565(v) & 0xFFFFFF;
        } else {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            rgb = v & 0xFFFFFF;
        }
        out[0] = static_cast<uint8_t>(rgb >> 16);
        out[1] = static_cast<uint8_t>(rgb >> 8);
        out[2] = static_cast<uint8_t>(rgb);
    }
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Image screen_image(const GfxState &gs) {
    const int repeat = gs.scanline_repeat > 0 ? gs.scanline_repeat : 1;
    Image img;
    img.width = gs.width;
    img.height = gs.height * repeat;
    img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
    const size_t stride = static_cast<size_t>(img.width) * 3;
    for (int d = 0; d < img.height; ++d) row_to_rgb(gs, d / repeat, img.rgb.data() + d * stride);
    return img;
}

void write_png(const std::string &path, const Image &img) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot create", path + ": " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        fail("cannot write", path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width), static_cast<png_uint_32>(img.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(img.width) * 3;
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(img.rgb.data() + y * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) fail("cannot write", path);
}

void write_frame() {
    const GfxState *gs = gfx_state();
    if (!gs || !gs->visible_buffer) return;
    const Image img = screen_image(*gs);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02d.png", capture.next_index);
    write_png(capture.dir + "/" + name, img);
    capture.pending = {capture.next_index, capture.quiet_start_ms,
                       fnv1a(FNV_OFFSET, img.rgb.data(), img.rgb.size())};
    capture.frame_written = true;
    ++capture.next_index;
}

void report_frame(const char *pause) {
    std::printf("%02d %lld %s %016llx\n", capture.pending.index,
                static_cast<long long>(capture.pending.start_ms), pause,
                static_cast<unsigned long long>(capture.pending.hash));
    std::fflush(stdout);
}

// ---- Quiet stretches -----------------------------------------------------

// Plays the display's part: reports whether anything was drawn on the
// visible page since the last look, and clears the marks.
bool take_dirty_rows() {
    GfxState *gs = gfx_state();
    if (!gs || !gs->dirty) return false;
    const size_t n = static_cast<size_t>(gs->height) *
                     static_cast<size_t>(gs->scanline_repeat > 0 ? gs->scanline_repeat : 1);
    bool drawn = false;
    lock_screen();
    for (size_t i = 0; i < n; ++i) {
        drawn |= gs->dirty[i] != 0;
        gs->dirty[i] = 0;
    }
    unlock_screen();
    return drawn;
}

void end_quiet_stretch() {
    if (capture.frame_written) {
        const std::string pause = std::to_string(capture.quiet_ms);
        report_frame(pause.c_str());
    }
    capture.quiet_ms = 0;
    capture.frame_written = false;
}

void press_key() {
    if (capture.key_posted) {
        std::fprintf(stderr, "vqcapture: the program went on sleeping after the key\n");
        std::fflush(stdout);
        std::_Exit(2);
    }
    report_frame("wait");
    capture.frame_written = false;
    capture.key_posted = true;
    capture.quiet_ms = 0;
    // The key arrives as from the window thread, under the display lock.
    lock_screen();
    keybuffer_post(KEY_ENTER);
    unlock_screen();
}

double virtual_seconds() { return static_cast<double>(capture.now_ms) / 1000.0; }

void virtual_sleep_ms(int ms) {
    if (take_dirty_rows()) end_quiet_stretch();
    if (capture.quiet_ms == 0) capture.quiet_start_ms = capture.now_ms;
    const int64_t span = ms > 0 ? ms : 0;
    capture.now_ms += span;
    capture.quiet_ms += span;
    if (!capture.frame_written && capture.quiet_ms >= FRAME_PAUSE_MS) write_frame();
    if (capture.quiet_ms >= KEY_WAIT_MS) {
        if (!capture.frame_written) write_frame();
        press_key();
    }
}

const HostClock virtual_clock{virtual_seconds, virtual_sleep_ms};

// A program that ends while standing still still gets its last line.
void report_at_exit() {
    if (capture.frame_written) end_quiet_stretch();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argc > 0 ? argv[0] : "vqcapture");
        return 64;
    }
    capture.dir = argv[1];
    if (mkdir(capture.dir.c_str(), 0777) != 0 && errno != EEXIST)
        fail("cannot create", capture.dir + ": " + std::strerror(errno));
    setenv("VORAV", "null", 1);
    host_set_clock(&virtual_clock);
    std::atexit(report_at_exit);
    char *scene_argv[] = {argv[0], nullptr};
    demo_scene_run(1, scene_argv);
}
