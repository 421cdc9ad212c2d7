// Reading a window's pixels back and sending it a close request, from the
// test's own connection to the server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // R, G, B per pixel, rows top to bottom
    bool operator==(const RgbImage &) const = default;
};

// The window's contents as RGB, or an empty image when it cannot be read.
RgbImage grab_window(Display *display, Window window, int width, int height);
// Reads an 8-bit RGB or RGBA PNG file; empty when it cannot be read.
RgbImage read_png(const std::string &path);
// Describes the first difference, for a failure message.
std::string first_difference(const RgbImage &a, const RgbImage &b);

// The child window of `parent` whose title is `name`, or 0.
Window find_window_named(Display *display, Window parent, const char *name);

// Starts a program with standard input from /dev/null, DISPLAY passed on and
// the given extra environment entries ("NAME=value"); -1 when it cannot.
int spawn_program(const char *path, const std::vector<std::string> &environment);
// Its exit status once it ended: -1 when a signal ended it, -2 when it still
// runs after `limit_ms`. The id is set to -1 once the program is reaped.
int program_exit_status(int &pid, int limit_ms = 5000);
// Ends a program still running and reaps it.
void kill_program(int &pid);

// The frame the capture tool records at the scene's final wait; empty when it
// cannot be made.
RgbImage capture_final_frame();
// Polls for the window named `name` until it shows `frame`; 0 when it does
// not within `limit_s` seconds (a failure is added then).
Window wait_for_window_showing(Display *display, const char *name, const RgbImage &frame, int limit_s);

// Sends WM_PROTOCOLS/WM_DELETE_WINDOW, as a window manager's close button does.
void send_close_request(Display *display, Window window);
