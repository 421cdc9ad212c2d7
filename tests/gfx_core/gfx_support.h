// Shared by the graphics core tests: a fixture that runs headless on the
// Null driver and always leaves text mode behind, and a driver record that
// records what mode set-up and the palette code ask of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/core/context.h"
#include "gfx/core/mode.h"
#include "gfx/core/pixel_routines.h"
#include "support/graphics_fixture.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

struct RecordingDriver {
    struct Try {
        std::string driver;
        int width, height, depth, refresh_rate, flags;
    };
    struct PaletteCall {
        int index, red, green, blue;
    };
    static inline std::vector<Try> tries;
    static inline std::vector<std::string> exits;
    static inline std::vector<PaletteCall> palette_calls;
    static inline std::string last_title;
    static inline int locks = 0, unlocks = 0, vsync_waits = 0;
    // Name of the driver whose init succeeds, and at which refresh rate
    // (-1: any); empty: every init fails.
    static inline std::string accepting;
    static inline int accepted_rate = -1;

    static void reset() {
        tries.clear();
        exits.clear();
        palette_calls.clear();
        last_title.clear();
        locks = unlocks = vsync_waits = 0;
        accepting.clear();
        accepted_rate = -1;
    }
};

// Driver records named by the template argument; all share the recording.
template <const char *NAME>
struct FakeDriver {
    static int init(const char *title, int width, int height, int depth, int refresh_rate, int flags) {
        RecordingDriver::tries.push_back({NAME, width, height, depth, refresh_rate, flags});
        RecordingDriver::last_title = title ? title : "";
        bool accept = RecordingDriver::accepting == NAME &&
                      (RecordingDriver::accepted_rate < 0 || RecordingDriver::accepted_rate == refresh_rate);
        return accept ? 0 : -1;
    }
    static void exit() { RecordingDriver::exits.push_back(NAME); }
    static void lock() { ++RecordingDriver::locks; }
    static void unlock() { ++RecordingDriver::unlocks; }
    static void set_palette(int index, int red, int green, int blue) {
        RecordingDriver::palette_calls.push_back({index, red, green, blue});
    }
    static void wait_vsync() { ++RecordingDriver::vsync_waits; }
    static void set_title(const char *title) { RecordingDriver::last_title = title; }

    static constexpr GfxDriver record{NAME, init, exit, lock, unlock, set_palette, wait_vsync, nullptr, nullptr,
                                      set_title};
};

inline constexpr char FAKE_A[] = "Alpha";
inline constexpr char FAKE_B[] = "Beta";
using DriverA = FakeDriver<FAKE_A>;
using DriverB = FakeDriver<FAKE_B>;
inline const GfxDriver *const FAKE_LIST[] = {&DriverA::record, &DriverB::record, nullptr};
inline const GfxDriver *const NO_DRIVERS[] = {nullptr};

class GfxTest : public GraphicsFixture {
protected:
    void SetUp() override {
        setenv("VORAV", "null", 1);
        RecordingDriver::reset();
    }

    // Sets a mode on the fake drivers; driver A accepts.
    static int set_mode_on_fake(int mode, int depth = 0, int pages = 0, int flags = 0) {
        unsetenv("VORAV");
        mode_set_driver_list(FAKE_LIST);
        RecordingDriver::accepting = FAKE_A;
        return gfx_screen(mode, depth, pages, flags, 0);
    }
};

// 0x00BBGGRR from its channels.
constexpr uint32_t rgb_entry(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
