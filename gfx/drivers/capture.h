// Capture: a program runs on the Null driver and a virtual clock while its
// screen is recorded. The virtual clock turns every sleep into a step of
// virtual time, so a scene of minutes runs in seconds; the capture plays the
// display's part (it takes the dirty rows) and presses Enter when the
// program waits for a key.
//
// A capture starts from the environment variable VQ_CAPTURE, read once at
// start-up, or from the capture tool calling capture_start itself. Without
// either, nothing here runs and nothing changes.
#pragma once

#include <cstdint>
#include <string>

namespace vq {

inline constexpr const char *CAPTURE_VARIABLE = "VQ_CAPTURE";

struct CaptureOptions {
    std::string gif_path;  // empty: no animation is written
    int fps = 25;          // at most this many frames per second of virtual time
    int scale = 1;         // each pixel becomes scale x scale
};

inline constexpr int CAPTURE_MAX_FPS = 50;
inline constexpr int CAPTURE_MAX_SCALE = 16;

// Reads a value of VQ_CAPTURE, "[fps=N,][scale=N,]FILE": each option at
// most once, then the file name, which may hold any character. Returns an
// empty string, or what is wrong with the value.
std::string capture_parse_options(const char *text, CaptureOptions &options);
// The value of VQ_CAPTURE that asks for `options`; both options are
// always written, so that the file name can never be taken for one.
std::string capture_options_text(const CaptureOptions &options);

// The time of one sleep of the captured program.
struct CaptureSleep {
    int64_t from_ms;         // virtual time at which the sleep began
    int ms;                  // its length, at least 0
    bool drawn;              // the visible page changed since the previous sleep
    int64_t still_since_ms;  // the screen has not changed since then...
    int64_t still_ms;        // ...for this long, this sleep included
};

// What a capture tells its observers; empty slots are skipped.
struct CaptureObserver {
    void (*slept)(const CaptureSleep &sleep);
    // The screen stood still from `still_since_ms` to `now_ms` long enough to
    // be the program's wait for a key; Enter is posted right after.
    void (*key_wait)(int64_t still_since_ms, int64_t now_ms);
    // The mode is about to close (a new mode set or the program's end): the
    // last moment its screen can be read.
    void (*screen_closing)();
    // The program ends at `now_ms`; nothing is called after this.
    void (*ended)(int64_t now_ms);
};

// Starts the capture: virtual clock, the Null driver for every mode set,
// the end of the program watched, and the animation file created when the
// options name one. Returns an empty string, or why it cannot start (the
// file cannot be created, GIF output is not built in, a capture runs).
std::string capture_start(const CaptureOptions &options);
// Adds an observer (at most a few; a static record that outlives the run).
void capture_observe(const CaptureObserver *observer);
bool capture_active();

// Called by the Null driver when its mode closes.
void capture_screen_closing();

// Reports whether anything was drawn on the visible page since the last
// look, and clears the marks, as a display pass would.
bool capture_take_dirty_rows();

}  // namespace vq
