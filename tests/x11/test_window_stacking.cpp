// A mode set with SF_TOPMOST gives a window that stays above all others: on
// a private server with a window manager running, the program's window stays
// above a window that another client maps and raises after it; without the
// flag that window covers it. Every back end with a window of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "host/x11/x11_platform.h"
#include "vq/state.h"
#include "vq/vq.h"
#include "x11_screen.h"
#include "x11_test_support.h"
#include "xvfb_environment.h"

using namespace vq;

namespace {

constexpr const char *WINDOW_MANAGER = "/usr/bin/openbox";

bool window_manager_running(Display *display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    bool running = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &items, &after, &data) == Success &&
                   items == 1;
    if (data) XFree(data);
    return running;
}

// The top-level window (a child of the root: the manager's frame) that
// holds `window`.
Window top_level_of(Display *display, Window window) {
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root) return window;
        window = parent;
    }
}

// The place of a top-level window in the root's stacking order (0 is the
// bottom), or -1.
int stacking_place(Display *display, Window top_level) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    int place = -1;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) return -1;
    for (unsigned i = 0; i < n; ++i)
        if (children[i] == top_level) place = static_cast<int>(i);
    if (children) XFree(children);
    return place;
}

bool viewable(Display *display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

struct Case {
    const char *name;
    const char *vorav;  // null: the default driver
    int flags;
};

// A private server with a window manager on it, which the test starts.
class ManagedServer : public testing::Test {
protected:
    void SetUp() override {
        if (access(WINDOW_MANAGER, X_OK) != 0) GTEST_SKIP() << "no window manager installed (" << WINDOW_MANAGER << ")";
        ASSERT_FALSE(server_.display().empty());
        display_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(display_, nullptr);
        manager_ = spawn_program(WINDOW_MANAGER, {"HOME=/tmp"});
        ASSERT_GT(manager_, 0);
        ASSERT_TRUE(eventually([&] { return window_manager_running(display_); }, 10s)) << "no manager announced";
    }
    void TearDown() override {
        gfx_screen(0, 0, 0, 0, 0);
        unsetenv("VORAV");
        if (other_) XDestroyWindow(display_, other_);
        if (display_) XCloseDisplay(display_);
        if (manager_ > 0) kill_program(manager_);
    }

    // A manager announces itself before it takes the windows that are mapped
    // meanwhile: a probe window is mapped, and given up on after a while,
    // until one is put into a frame.
    bool manages_a_new_window() {
        if (!window_manager_running(display_)) return false;
        Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 8, 8, 0, 0, 0);
        XMapWindow(display_, probe);
        XSync(display_, False);
        const bool framed = eventually([&] { return top_level_of(display_, probe) != probe; }, 300ms);
        XDestroyWindow(display_, probe);
        XSync(display_, False);
        return framed;
    }

    SecondXvfb server_;
    DisplayOverride on_server_{server_.display()};
    Display *display_ = nullptr;
    int manager_ = -1;
    Window other_ = 0;
};

// A manager that has just announced itself does not yet take the windows
// mapped then; the window is mapped again until it is taken, and the mode
// set gets its window.
TEST_F(ManagedServer, AModeSetRightAfterTheManagerAnnouncesItselfGetsItsWindow) {
    setenv("VORAV", "GDI", 1);
    ASSERT_EQ(gfx_screen_sized(320, 200, 32, 1, 0, 0), VQ_OK);
    const Window program = x11_host_window().window;
    EXPECT_TRUE(eventually([&] { return viewable(display_, program) && top_level_of(display_, program) != program; }))
        << "the manager frames the window";
}

class WindowStacking : public ManagedServer, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ManagedServer::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(eventually([&] { return manages_a_new_window(); }, 10s)) << "the manager did not start";
    }

    // Sets the case's mode with or without SF_TOPMOST, then maps and raises
    // a window of the test's own over it. True when the program's window
    // ends up above it.
    bool program_window_stays_above(bool topmost) {
        if (GetParam().vorav) setenv("VORAV", GetParam().vorav, 1);
        else unsetenv("VORAV");
        const int flags = GetParam().flags | (topmost ? SF_TOPMOST : 0);
        EXPECT_EQ(gfx_screen_sized(320, 200, 32, 1, flags, 0), VQ_OK);
        const Window program = x11_host_window().window;
        EXPECT_NE(program, 0u);
        if (!program || !eventually([&] { return viewable(display_, program); })) return false;

        other_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1280, 1024, 0, 0, 0);
        XMapRaised(display_, other_);
        XSync(display_, False);
        EXPECT_TRUE(eventually([&] { return viewable(display_, other_); }));
        XRaiseWindow(display_, top_level_of(display_, other_));
        XSync(display_, False);
        // The manager restacks on its own time: the order is read once it
        // has settled on an answer twice in a row.
        bool above = false;
        int same = 0;
        eventually([&] {
            const bool now = stacking_place(display_, top_level_of(display_, program)) >
                             stacking_place(display_, top_level_of(display_, other_));
            same = now == above ? same + 1 : 0;
            above = now;
            return same >= 20;
        });
        return above;
    }
};

TEST_P(WindowStacking, ATopmostWindowStaysAboveALaterRaisedOne) { EXPECT_TRUE(program_window_stays_above(true)); }

TEST_P(WindowStacking, AnOrdinaryWindowIsCoveredByALaterRaisedOne) { EXPECT_FALSE(program_window_stays_above(false)); }

INSTANTIATE_TEST_SUITE_P(Drivers, WindowStacking,
                         testing::Values(Case{"DirectX", nullptr, 0}, Case{"GDI", "GDI", 0},
                                         Case{"OpenGL", nullptr, SF_OPENGL}),
                         [](const testing::TestParamInfo<Case> &c) { return std::string(c.param.name); });

}  // namespace
