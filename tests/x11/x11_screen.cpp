// gtest first: Xlib's macros (None, Bool) break its templates.
#include <gtest/gtest.h>

#include "x11_screen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>
#include <png.h>

// Each pixel is split by the image's channel masks and shifted down by the mask's count of
// trailing zero bits; for example, with a red mask of 0xFF0000 the shift is 16, and pixel 0x123456
// gives red 0x12.
RgbImage grab_window(Display *display, Window window, int width, int height) {
    RgbImage out;
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    // A failed read gives a 0x0 image, which never equals a real frame.
    if (!image) return out;
    out.width = width;
    out.height = height;
    // Three bytes per pixel, row-major, the same layout read_png produces, so operator== can
    // compare the two images directly.
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    size_t i = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            out.rgb[i++] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            out.rgb[i++] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            out.rgb[i++] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    }
    XDestroyImage(image);
    return out;
}

RgbImage read_png(const std::string &path) {
    RgbImage out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The format is set after the header is read so that libpng converts the file to three bytes
    // per pixel.
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A failed decode returns a fresh empty image and drops the partly filled buffer, so callers
    // see a width of 0.
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return RgbImage{};
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

std::string first_difference(const RgbImage &a, const RgbImage &b) {
    char text[160];
    if (a.width != b.width || a.height != b.height) {
        std::snprintf(text, sizeof text, "sizes differ: %dx%d against %dx%d", a.width, a.height, b.width, b.height);
        return text;
    }
    // Positions are derived from the triple index; at width 320, byte 963 is pixel 321, reported
    // as (1, 1). Equal sizes with no differing byte give "no difference".
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) {
            size_t pixel = i / 3;
            std::snprintf(text, sizeof text, "first difference at (%zu, %zu): %d,%d,%d against %d,%d,%d",
                          pixel % static_cast<size_t>(a.width), pixel / static_cast<size_t>(a.width), a.rgb[i],
                          a.rgb[i + 1], a.rgb[i + 2], b.rgb[i], b.rgb[i + 1], b.rgb[i + 2]);
            return text;
        }
    }
    return "no difference";
}

void send_close_request(Display *display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // Passing False makes XInternAtom create the atom if it does not exist yet.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Only the direct children of parent are searched, from the bottom of the stacking order up, and
// the first title match wins.
Window find_window_named(Display *display, Window parent, const char *name) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char *title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            if (std::strcmp(title, name) == 0) found = children[i];
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

int spawn_program(const char *path, const std::vector<std::string> &environment) {
    std::vector<std::string> entries = environment;
    // The child gets only the given entries plus DISPLAY, not the test's whole environment.
    entries.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
    std::vector<char *> envp;
    for (std::string &e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(path), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so path must name the file itself; argv[0] is that same
    // path.
    int failed = posix_spawn(&pid, path, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Polls every 10 ms without blocking. On a timeout the id is left unchanged, so kill_program can
// still end the program.
int program_exit_status(int &pid, int limit_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

RgbImage capture_final_frame() {
    // One directory per test process: ctest runs the tests that capture side
    // by side, and one must not read frames another is still writing.
    std::string dir = testing::TempDir() + "vq-demo-frames-" + std::to_string(getpid());
    // The capture tool writes its PNG frames into dir and its frame list to frames.txt.
    std::string command = "mkdir -p " + dir + " && " VQ_CAPTURE_PATH " " + dir + " > " + dir + "/frames.txt";
    if (std::system(command.c_str()) != 0) return {};
    // The last line is the final wait: "NN <ms> wait <hash>".
    FILE *list = std::fopen((dir + "/frames.txt").c_str(), "r");
    if (!list) return {};
    char line[128];
    int last = -1;
    while (std::fgets(line, sizeof line, list)) {
        // atoi reads the leading frame number NN, and the last wait line seen wins.
        if (std::strstr(line, " wait ")) last = std::atoi(line);
    }
    std::fclose(list);
    if (last < 0) return {};
    char name[32];
    // For example, a last frame of 7 opens "/frame-07.png".
    std::snprintf(name, sizeof name, "/frame-%02d.png", last);
    RgbImage frame = read_png(dir + name);
    std::filesystem::remove_all(dir);
    return frame;
}

// The window is looked up once and then kept; each pass grabs exactly the frame's size, and the
// comparison covers both size and every byte.
Window wait_for_window_showing(Display *display, const char *name, const RgbImage &frame, int limit_s) {
    Window window = 0;
    RgbImage shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The first look happens only after a 500 ms sleep, giving the program time to map its
        // window.
        if (!window) window = find_window_named(display, DefaultRootWindow(display), name);
        if (!window) continue;
        shown = grab_window(display, window, frame.width, frame.height);
        if (shown == frame) return window;
    }
    // If the window was never found, shown is empty and the message reports a size mismatch.
    ADD_FAILURE() << "the window never showed the frame: " << first_difference(shown, frame);
    return 0;
}

void kill_program(int &pid) {
    if (pid <= 0) return;
    // SIGKILL cannot be caught, so the blocking waitpid that follows returns once the program has
    // ended and reaps it.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}
