// The capture's virtual clock, its observers, and its start from the
// environment.
//
// A sleep of the program is where virtual time passes: the program cannot
// draw during it, so the screen seen at its start holds for its length.
// Sleeps of 100 ms and more, and the key wait, reach the clock as 50 ms
// slices, which the clock cannot tell from one another; a stretch of
// KEY_WAIT_MS without drawing is therefore taken as the wait for a key, and
// Enter is posted as the window thread would post it. A program that is
// still sleeping after another such stretch would never end by itself: the
// capture finishes its observers and stops it with status 2.
#include "gfx/drivers/capture.h"

#include <cstdio>
#include <cstdlib>

#include "gfx/console/keybuffer.h"
#include "gfx/core/context.h"
#include "gfx/drivers/gif_recorder.h"
#include "host/clock.h"
#include "vq/state.h"

namespace vq {

namespace {

constexpr int64_t KEY_WAIT_MS = 60000;
constexpr int KEY_ENTER = 13;
constexpr int MAX_OBSERVERS = 4;
constexpr int STATUS_STILL_SLEEPING = 2;

struct Engine {
    bool active = false;
    bool ended = false;
    bool key_posted = false;
    int64_t now_ms = 0;
    int64_t still_since_ms = 0;
    int64_t still_ms = 0;
    const CaptureObserver *observers[MAX_OBSERVERS] = {};
    int observer_count = 0;
};

// Trivially constructed, so it is ready for the start-up below whatever the
// order of the static initialisers.
Engine engine;

template <typename Call>
void notify(Call call) {
    for (int i = 0; i < engine.observer_count; ++i) call(*engine.observers[i]);
}

void end_capture() {
    if (!engine.active || engine.ended) return;
    engine.ended = true;
    notify([](const CaptureObserver &o) {
        if (o.ended) o.ended(engine.now_ms);
    });
}

void press_key() {
    if (engine.key_posted) {
        end_capture();
        std::fprintf(stderr, "%s: the program went on sleeping after the key\n", CAPTURE_VARIABLE);
        std::fflush(stdout);
        std::_Exit(STATUS_STILL_SLEEPING);
    }
    notify([](const CaptureObserver &o) {
        if (o.key_wait) o.key_wait(engine.still_since_ms, engine.now_ms);
    });
    engine.key_posted = true;
    engine.still_ms = 0;
    // The key arrives as from the window thread, under the display lock.
    lock_screen();
    keybuffer_post(KEY_ENTER);
    unlock_screen();
}

double virtual_seconds() { return static_cast<double>(engine.now_ms) / 1000.0; }

void virtual_sleep_ms(int ms) {
    const bool drawn = capture_take_dirty_rows();
    if (drawn) engine.still_ms = 0;
    if (engine.still_ms == 0) engine.still_since_ms = engine.now_ms;
    const int span = ms > 0 ? ms : 0;
    const CaptureSleep sleep{engine.now_ms, span, drawn, engine.still_since_ms, engine.still_ms + span};
    engine.now_ms += span;
    engine.still_ms += span;
    notify([&sleep](const CaptureObserver &o) {
        if (o.slept) o.slept(sleep);
    });
    if (engine.still_ms >= KEY_WAIT_MS) press_key();
}

const HostClock virtual_clock{virtual_seconds, virtual_sleep_ms};

[[noreturn]] void refuse_start(const std::string &why) {
    std::fprintf(stderr, "%s: %s\n", CAPTURE_VARIABLE, why.c_str());
    std::_Exit(1);
}

// The variable is taken out of the environment once read, so that a program
// the captured one starts does not write over the same file.
__attribute__((constructor)) void start_from_environment() {
    const char *value = std::getenv(CAPTURE_VARIABLE);
    if (!value || !*value) return;
    CaptureOptions options;
    std::string error = capture_parse_options(value, options);
    if (error.empty()) error = capture_start(options);
    if (!error.empty()) refuse_start(error);
    unsetenv(CAPTURE_VARIABLE);
}

}  // namespace

std::string capture_start(const CaptureOptions &options) {
    if (engine.active) return "a capture is already running";
    if (!options.gif_path.empty()) {
        const std::string error = gif_recorder_open(options);
        if (!error.empty()) return error;
        capture_observe(&gif_recorder);
    }
    engine.active = true;
    host_set_clock(&virtual_clock);
    std::atexit(end_capture);
    return {};
}

void capture_observe(const CaptureObserver *observer) {
    if (observer && engine.observer_count < MAX_OBSERVERS) engine.observers[engine.observer_count++] = observer;
}

bool capture_active() { return engine.active; }

void capture_screen_closing() {
    if (!engine.active || engine.ended) return;
    notify([](const CaptureObserver &o) {
        if (o.screen_closing) o.screen_closing();
    });
}

bool capture_take_dirty_rows() {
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

}  // namespace vq
