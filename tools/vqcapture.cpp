// vqcapture: runs a program headless and writes what its screen shows.
//
//   vqcapture OUTDIR
//   vqcapture [--fps N] [--scale N] --gif FILE [OUTDIR]
//   vqcapture [--fps N] [--scale N] --gif FILE -- PROGRAM [ARGUMENTS...]
//
// The first two run the demo scene, the third any program linked with the
// library. Every run goes through the library's capture: the Null driver, a
// virtual clock (the scene's pauses cost no real time, the whole scene takes
// seconds), and Enter pressed when the program waits for a key. Another
// program gets the capture through the environment variable VQ_CAPTURE,
// which its runtime reads at start-up and which this tool sets.
//
// --gif writes the whole run as an animation: a frame whenever the screen
// changed and a frame interval (1/N s of virtual time, --fps, default 25)
// has passed, each pixel N x N (--scale, default 1).
//
// OUTDIR receives the scene's still frames:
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
// The stretch the capture takes as the key wait is written with the pause
// length "wait". The scene then ends normally through rt_end.
//
// Colours are the device palette's for paletted modes and the pixels' own
// for 16- and 32-bit modes; lines repeated on the display (scanline repeat)
// are repeated in the image.
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "demo/scene.h"
#include "gfx/core/color.h"
#include "gfx/core/context.h"
#include "gfx/drivers/capture.h"
#include "gfx/drivers/gif_file.h"
#include "vq/state.h"

using namespace vq;

namespace {

constexpr int64_t FRAME_PAUSE_MS = 500;
constexpr int STATUS_USAGE = 64;

struct PendingFrame {
    int index;
    int64_t start_ms;
    uint64_t hash;
};

struct StillFrames {
    std::string dir;
    int64_t quiet_ms = 0;        // of the current quiet stretch so far
    bool frame_written = false;  // for the current quiet stretch
    int next_index = 0;
    PendingFrame pending{};
};

StillFrames capture;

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

void write_frame(int64_t start_ms) {
    const GfxState *gs = gfx_state();
    if (!gs || !gs->visible_buffer) return;
    const Image img = screen_image(*gs);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02d.png", capture.next_index);
    write_png(capture.dir + "/" + name, img);
    capture.pending = {capture.next_index, start_ms, fnv1a(FNV_OFFSET, img.rgb.data(), img.rgb.size())};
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

void end_quiet_stretch() {
    if (capture.frame_written) {
        const std::string pause = std::to_string(capture.quiet_ms);
        report_frame(pause.c_str());
    }
    capture.quiet_ms = 0;
    capture.frame_written = false;
}

void stills_slept(const vq::CaptureSleep &sleep) {
    if (sleep.drawn) end_quiet_stretch();
    capture.quiet_ms = sleep.still_ms;
    if (!capture.frame_written && capture.quiet_ms >= FRAME_PAUSE_MS) write_frame(sleep.still_since_ms);
}

void stills_key_wait(int64_t still_since_ms, int64_t) {
    if (!capture.frame_written) write_frame(still_since_ms);
    report_frame("wait");
    capture.frame_written = false;
    capture.quiet_ms = 0;
}

// A program that ends while standing still still gets its last line.
void stills_ended(int64_t) {
    if (capture.frame_written) end_quiet_stretch();
}

const vq::CaptureObserver still_frames{stills_slept, stills_key_wait, nullptr, stills_ended};

// ---- Command line ------------------------------------------------------------

struct Request {
    std::string gif;
    std::string fps = "25", scale = "1";
    std::string dir;
    char **program = nullptr;  // after "--"
};

[[noreturn]] void usage(const char *program, const std::string &why) {
    if (!why.empty()) std::fprintf(stderr, "vqcapture: %s\n", why.c_str());
    std::fprintf(stderr,
                 "usage: %s OUTDIR\n"
                 "       %s [--fps N] [--scale N] --gif FILE [OUTDIR]\n"
                 "       %s [--fps N] [--scale N] --gif FILE -- PROGRAM [ARGUMENTS...]\n",
                 program, program, program);
    std::exit(STATUS_USAGE);
}

Request read_command_line(int argc, char **argv) {
    const char *self = argc > 0 ? argv[0] : "vqcapture";
    Request request;
    bool options_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string *value = arg == "--gif" ? &request.gif : arg == "--fps" ? &request.fps
                             : arg == "--scale" ? &request.scale : nullptr;
        if (value) {
            if (i + 1 >= argc) usage(self, arg + " needs a value");
            *value = argv[++i];
            options_given |= arg != "--gif";
        } else if (arg == "--") {
            if (i + 1 >= argc) usage(self, "no program after --");
            request.program = argv + i + 1;
            break;
        } else if (arg.starts_with("-") || !request.dir.empty()) {
            usage(self, "unexpected argument " + arg);
        } else {
            request.dir = arg;
        }
    }
    if (request.gif.empty() && (options_given || request.program)) usage(self, "--fps, --scale and -- go with --gif");
    if (request.gif.empty() && request.dir.empty()) usage(self, "");
    if (request.program && !request.dir.empty()) usage(self, "still frames are written for the demo scene only");
    return request;
}

vq::CaptureOptions animation_options(const Request &request) {
    vq::CaptureOptions options;
    if (request.gif.empty()) return options;
    const std::string text = "fps=" + request.fps + ",scale=" + request.scale + "," + request.gif;
    const std::string error = vq::capture_parse_options(text.c_str(), options);
    if (!error.empty()) usage("vqcapture", error);
    return options;
}

// ---- Another program ---------------------------------------------------------

// The file is created here first, so that a path that cannot be written is
// reported before the program runs.
void check_writable(const std::string &path) {
    if (!vq::gif_output_available()) fail("--gif", "GIF output is not available: built without giflib (libgif-dev)");
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "vqcapture: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
    std::fclose(f);
}

int exit_status_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

int run_program(const vq::CaptureOptions &options, char **program) {
    check_writable(options.gif_path);
    const std::string value = vq::capture_options_text(options);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) fail("cannot start", std::string(program[0]) + ": " + std::strerror(errno));
    if (child == 0) {
        setenv(vq::CAPTURE_VARIABLE, value.c_str(), 1);
        execvp(program[0], program);
        std::fprintf(stderr, "vqcapture: cannot start %s: %s\n", program[0], std::strerror(errno));
        std::_Exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = exit_status_of(status);
    if (code != 0) {
        std::fprintf(stderr, "vqcapture: %s ended with status %d\n", program[0], code);
        return code;
    }
    struct stat written {};
    if (stat(options.gif_path.c_str(), &written) != 0 || written.st_size == 0)
        fail("no animation written", std::string(program[0]) + " does not seem to be linked with the library");
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // The variable is for the programs this tool runs, not for the tool.
    if (vq::capture_active()) {
        std::fprintf(stderr, "vqcapture: unset %s; the tool sets it for the program it runs\n",
                     vq::CAPTURE_VARIABLE);
        std::_Exit(STATUS_USAGE);
    }
    const Request request = read_command_line(argc, argv);
    const vq::CaptureOptions options = animation_options(request);
    if (request.program) return run_program(options, request.program);
    if (!request.dir.empty()) {
        capture.dir = request.dir;
        if (mkdir(capture.dir.c_str(), 0777) != 0 && errno != EEXIST)
            fail("cannot create", capture.dir + ": " + std::strerror(errno));
        vq::capture_observe(&still_frames);
    }
    const std::string error = vq::capture_start(options);
    if (!error.empty()) {
        std::fprintf(stderr, "vqcapture: %s\n", error.c_str());
        return 1;
    }
    char *scene_argv[] = {argv[0], nullptr};
    demo_scene_run(1, scene_argv);
}
