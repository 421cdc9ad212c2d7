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

// Sends WM_PROTOCOLS/WM_DELETE_WINDOW, as a window manager's close button does.
void send_close_request(Display *display, Window window);
