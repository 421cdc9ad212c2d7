#include "host/x11/x11_display_mode.h"

#include "host/x11/x11_randr.h"

namespace vq {

namespace {

struct DesktopMode {
    bool changed = false;
    SizeID size = 0;
    Rotation rotation = 0;
    short rate = 0;
};
DesktopMode desktop;

int find_size(const XRRScreenSize *sizes, int count, int width, int height) {
    for (int i = 0; i < count; ++i) {
        if (sizes[i].width == width && sizes[i].height == height) return i;
    }
    return -1;
}

// The requested rate when the size offers it, else 0: the server's choice.
short offered_rate(const X11RandR &r, XRRScreenConfiguration *config, int size, int rate) {
    int count = 0;
    short *rates = r.config_rates(config, size, &count);
    for (int i = 0; rates && i < count; ++i) {
        if (rates[i] == rate) return rates[i];
    }
    return 0;
}

bool apply(const X11RandR &r, Display *display, XRRScreenConfiguration *config, SizeID size,
           Rotation rotation, short rate) {
    Status status = r.set_screen_config_and_rate(display, config, DefaultRootWindow(display), size, rotation,
                                                 rate, CurrentTime);
    XSync(display, False);
    return status == RRSetConfigSuccess;
}

}  // namespace

bool x11_display_mode_set(Display *display, int width, int height, int rate) {
    const X11RandR &r = x11_randr();
    if (!display || !r.loaded) return false;
    XRRScreenConfiguration *config = r.get_screen_info(display, DefaultRootWindow(display));
    if (!config) return false;
    int count = 0;
    XRRScreenSize *sizes = r.config_sizes(config, &count);
    int size = find_size(sizes, count, width, height);
    Rotation rotation = 0;
    SizeID current = r.current_configuration(config, &rotation);
    short current_rate = r.current_rate(config);
    bool done = false;
    if (size >= 0) {
        done = apply(r, display, config, static_cast<SizeID>(size), rotation, offered_rate(r, config, size, rate));
        // A second change keeps the first desktop to go back to.
        if (done && !desktop.changed) desktop = {true, current, rotation, current_rate};
    }
    r.free_screen_info(config);
    return done;
}

void x11_display_mode_restore(Display *display) {
    const X11RandR &r = x11_randr();
    if (!desktop.changed || !display || !r.loaded) return;
    desktop.changed = false;
    XRRScreenConfiguration *config = r.get_screen_info(display, DefaultRootWindow(display));
    if (!config) return;
    apply(r, display, config, desktop.size, desktop.rotation, desktop.rate);
    r.free_screen_info(config);
}

}  // namespace vq
