// The X11 host layer against a real server: keys and buttons sent with
// xdotool come back as the window messages the window procedure expects.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/window_platform.h"
#include "host/x11/x11_events.h"
#include "host/x11/x11_keyboard.h"
#include "host/x11/x11_window.h"
#include "xvfb_environment.h"

using namespace vq;

namespace {

// Bits 16 to 23 of lparam hold the scan code in the key message layout; for example, an lparam of
// 0x003B0001 gives 0x3B, which is 59, the F1 case below.
int scan_of(const WindowMessage &m) { return (m.lparam >> 16) & 0xFF; }
// Bit 24 is the extended-key flag, which the cases below expect set for the arrow, Delete and
// keypad Enter keys.
bool extended_of(const WindowMessage &m) { return (static_cast<uint32_t>(m.lparam) >> 24) & 1; }
// Bit 29 is the context bit, which is set when Alt was held as the key went down.
bool alt_of(const WindowMessage &m) { return (static_cast<uint32_t>(m.lparam) >> 29) & 1; }

// Each test gets a fresh 320x200 window and an X11InputState of its own, and reads the translated
// messages back through drain.
class X11Host : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11_prepare_threads());
        ASSERT_EQ(x11_window_open(window_, "x11host", 320, 200, {}), 0);
        // Waiting lets the startup events be translated before any test acts; the assertion below
        // fails if no exposure was seen within that time.
        drain(300);  // Expose and the focus
        ASSERT_TRUE(window_.exposed);
        // xdotool's --window option takes the window id in decimal.
        window_id_ = std::to_string(window_.window);
    }
    void TearDown() override { x11_window_close(window_); }

    // Keeps reading for the whole quiet_ms even when the queue is empty, checking every 5 ms, so
    // late events are caught; a zero or negative time returns nothing. Messages keep their event
    // order.
    std::vector<WindowMessage> drain(int quiet_ms) {
        std::vector<WindowMessage> messages;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(quiet_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(window_.display)) {
                XEvent event;
                x11_next_event(window_.display, event);
                WindowMessage out[X11_MAX_MESSAGES];
                // An event may yield no message at all, in which case n is 0 and nothing is
                // appended.
                int n = x11_translate_event(window_, input_, event, out);
                messages.insert(messages.end(), out, out + n);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return messages;
    }

    // xdotool runs to completion first; a nonzero exit status records a failure, but the messages
    // are still collected so the assertions that follow report what did arrive.
    std::vector<WindowMessage> send(const std::string &xdotool_args) {
        EXPECT_EQ(run_with_display("xdotool " + xdotool_args), 0) << xdotool_args;
        return drain(250);
    }

    // Filters by message kind and keeps the arrival order, so index 0 is the earliest match.
    static std::vector<WindowMessage> only(const std::vector<WindowMessage> &all, uint32_t message) {
        std::vector<WindowMessage> picked;
        for (const WindowMessage &m : all) {
            if (m.message == message) picked.push_back(m);
        }
        return picked;
    }

    // window_ holds the display connection and the window id.
    X11Window window_;
    // The state that translation updates, such as key_state with 0x80 meaning held, current_char
    // and the pointer fields; the tests read and seed it directly.
    X11InputState input_;
    std::string window_id_;
};

TEST_F(X11Host, KeysArriveWithVirtualKeyScanCodeAndExtendedBit) {
    struct Case {
        const char *keys;
        uint32_t down_message;
        uint32_t virtual_key;
        int scan;
        bool extended;
    };
    // Up and KP_Up share a virtual key and scan code 0x48 and differ only in the extended bit. F12
    // is VK_F1 + 11 because the function-key codes run in sequence. F10 arrives as a system key.
    const Case cases[] = {
        {"F1", WM_KEYDOWN, VK_F1, 59, false},       {"F12", WM_KEYDOWN, VK_F1 + 11, 88, false},
        {"Up", WM_KEYDOWN, VK_UP, 0x48, true},      {"KP_Up", WM_KEYDOWN, VK_UP, 0x48, false},
        {"KP_Enter", WM_KEYDOWN, VK_RETURN, 0x1C, true}, {"Delete", WM_KEYDOWN, VK_DELETE, 0x53, true},
        {"a", WM_KEYDOWN, 'A', 30, false},           {"F10", WM_SYSKEYDOWN, VK_F1 + 9, 68, false},
    };
    for (const Case &c : cases) {
        std::vector<WindowMessage> messages = send(std::string("key ") + c.keys);
        std::vector<WindowMessage> downs = only(messages, c.down_message);
        ASSERT_EQ(downs.size(), 1u) << c.keys;
        EXPECT_EQ(downs[0].wparam, c.virtual_key) << c.keys;
        EXPECT_EQ(scan_of(downs[0]), c.scan) << c.keys;
        EXPECT_EQ(extended_of(downs[0]), c.extended) << c.keys;
        // The low 16 bits hold the repeat count, which is 1 for a single press.
        EXPECT_EQ(downs[0].lparam & 0xFFFF, 1) << c.keys;
        // The release kind follows the press kind, so F10's release must be WM_SYSKEYUP.
        ASSERT_EQ(only(messages, c.down_message == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP).size(), 1u) << c.keys;
    }
}

TEST_F(X11Host, CharactersFollowKeysAndAltMakesThemSystemCharacters) {
    std::vector<WindowMessage> plain = send("key a");
    ASSERT_EQ(only(plain, WM_CHAR).size(), 1u);
    EXPECT_EQ(only(plain, WM_CHAR)[0].wparam, static_cast<uint32_t>('a'));

    std::vector<WindowMessage> ctrl = send("key ctrl+a");
    ASSERT_EQ(only(ctrl, WM_CHAR).size(), 1u);
    // Ctrl+A gives control character 1, the letter's position in the alphabet.
    EXPECT_EQ(only(ctrl, WM_CHAR)[0].wparam, 1u);

    std::vector<WindowMessage> alt = send("key alt+a");
    // With Alt held no WM_CHAR comes, only system key messages.
    EXPECT_TRUE(only(alt, WM_CHAR).empty());
    std::vector<WindowMessage> sys = only(alt, WM_SYSKEYDOWN);
    ASSERT_EQ(sys.size(), 2u);  // Alt itself, then A with the Alt bit
    EXPECT_EQ(sys[1].wparam, static_cast<uint32_t>('A'));
    EXPECT_TRUE(alt_of(sys[1]));
    // The 0x80 held mark on Alt must be gone once xdotool releases it.
    EXPECT_EQ(input_.key_state[VK_MENU], 0) << "released again";

    // Keys without a character, such as Delete, produce key messages only.
    EXPECT_TRUE(only(send("key Delete"), WM_CHAR).empty());
}

// Where X's text differs from a PC keyboard's character for the key, the
// PC keyboard's comes.
TEST_F(X11Host, CharactersAreThoseOfAPcKeyboard) {
    struct Case {
        const char *keys;
        uint32_t virtual_key;
        uint32_t character;
    };
    const Case cases[] = {
        {"shift+Tab", VK_TAB, '\t'},     {"Tab", VK_TAB, '\t'},
        {"ctrl+Return", VK_RETURN, '\n'}, {"ctrl+KP_Enter", VK_RETURN, '\n'},
        {"Return", VK_RETURN, '\r'},     {"KP_Enter", VK_RETURN, '\r'},
        {"ctrl+BackSpace", VK_BACK, 127}, {"BackSpace", VK_BACK, 8},
    };
    for (const Case &c : cases) {
        std::vector<WindowMessage> messages = send(std::string("key ") + c.keys);
        std::vector<WindowMessage> downs = only(messages, WM_KEYDOWN);
        ASSERT_FALSE(downs.empty()) << c.keys;
        // With a modifier in the chord the first key-down belongs to the modifier, so the named
        // key's down is the last one.
        EXPECT_EQ(downs.back().wparam, c.virtual_key) << c.keys;
        std::vector<WindowMessage> chars = only(messages, WM_CHAR);
        ASSERT_EQ(chars.size(), 1u) << c.keys;
        EXPECT_EQ(chars[0].wparam, c.character) << c.keys;
    }
}

// The key procedure asks for the character of the event it handles; a
// release answers with its own key's character, not the last press's.
TEST_F(X11Host, ReleasesCarryTheirOwnCharacter) {
    // While a is held, F1 is pressed and released; a's release must still report 'a' and not F1's
    // lack of a character.
    send("keydown a key F1");
    send("keyup a");
    EXPECT_EQ(input_.current_char, 'a');
    send("keydown shift key b");
    EXPECT_EQ(input_.current_char, 'B');
    // Shift has no character of its own, so its release leaves current_char at 0.
    send("keyup shift");
    EXPECT_EQ(input_.current_char, 0);
}

// A modifier release the window never saw (it went to a window destroyed
// meanwhile) must not leave any entry of that modifier held.
TEST_F(X11Host, ModifiersFollowTheKeysActuallyHeld) {
    const int alt_entries[] = {VK_MENU, VK_LMENU, VK_RMENU};
    // Seeds a stale held state, as if the window had missed these releases.
    for (int vk : alt_entries) input_.key_state[vk] = 0x80;
    input_.key_state[VK_RSHIFT] = input_.key_state[VK_LCONTROL] = 0x80;
    // Translating z corrects the stale entries; if the seeded Alt still counted, z would arrive as
    // WM_SYSKEYDOWN.
    std::vector<WindowMessage> messages = send("key z");
    EXPECT_EQ(only(messages, WM_KEYDOWN).size(), 1u) << "an ordinary key, not a system key";
    for (int vk : alt_entries) EXPECT_EQ(input_.key_state[vk], 0) << vk;
    EXPECT_EQ(input_.key_state[VK_RSHIFT], 0);
    EXPECT_EQ(input_.key_state[VK_LCONTROL], 0);

    // On regaining the focus the keymap tells what is held: Shift, pressed
    // meanwhile, and no Alt, whose release was lost.
    XSetInputFocus(window_.display, None, RevertToParent, CurrentTime);
    // XSync makes the server apply the focus change before the drain, so the focus-out is among
    // the events read.
    XSync(window_.display, False);
    drain(100);
    // Shift_R is pressed while another window has the focus, so no key-down for it reaches this
    // window.
    send("keydown Shift_R");
    // Stale Alt is seeded again so that the focus-in must clear it.
    for (int vk : alt_entries) input_.key_state[vk] = 0x80;
    XSetInputFocus(window_.display, window_.window, RevertToParent, CurrentTime);
    XSync(window_.display, False);
    std::vector<WindowMessage> activations = only(drain(200), WM_ACTIVATE);
    ASSERT_FALSE(activations.empty());
    EXPECT_EQ(activations.back().wparam, WA_ACTIVE);
    // Both the right-hand entry and the generic Shift entry are set from the server's keymap on
    // focus-in.
    EXPECT_EQ(input_.key_state[VK_RSHIFT], 0x80);
    EXPECT_EQ(input_.key_state[VK_SHIFT], 0x80);
    for (int vk : alt_entries) EXPECT_EQ(input_.key_state[vk], 0) << vk;
    // The Xvfb server is shared by every test in the process, so Shift is released here to keep it
    // from leaking into later tests.
    send("keyup Shift_R");
}

TEST_F(X11Host, CloseRequestBecomesTheCloseMessage) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_.window;
    event.xclient.message_type = window_.wm_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(window_.wm_delete_window);
    // With an empty event mask and no propagation, the server delivers the event to the client
    // that created the window, which is this test's own connection.
    XSendEvent(window_.display, window_.window, False, NoEventMask, &event);
    XFlush(window_.display);
    std::vector<WindowMessage> messages = drain(200);
    EXPECT_EQ(only(messages, WM_CLOSE).size(), 1u);
}

TEST_F(X11Host, PointerButtonsAndWheelsBecomeMouseMessages) {
    send("mousemove --window " + window_id_ + " 30 40");
    // Drains the motion events caused by the move so that the clicks below are read on their own.
    std::vector<WindowMessage> moves = only(drain(50), WM_MOUSEMOVE);
    std::vector<WindowMessage> clicks = send("click 1");
    ASSERT_EQ(only(clicks, WM_LBUTTONDOWN).size(), 1u);
    // The button-down carries the pointer's window position, packed by point_lparam.
    EXPECT_EQ(only(clicks, WM_LBUTTONDOWN)[0].lparam, point_lparam(30, 40));
    EXPECT_EQ(only(clicks, WM_LBUTTONUP).size(), 1u);

    // Two right clicks 50 ms apart make exactly one double-click message, for the second press.
    EXPECT_EQ(only(send("click --repeat 2 --delay 50 3"), WM_RBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(only(send("click 2"), WM_MBUTTONDOWN).size(), 1u);

    std::vector<WindowMessage> up = only(send("click 4"), WM_MOUSEWHEEL);
    ASSERT_EQ(up.size(), 1u);
    // X buttons 4 and 5 are the vertical wheel; the sign of wparam read as a signed 32-bit value
    // gives the direction, positive for button 4.
    EXPECT_GT(static_cast<int32_t>(up[0].wparam), 0);
    std::vector<WindowMessage> down = only(send("click 5"), WM_MOUSEWHEEL);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_LT(static_cast<int32_t>(down[0].wparam), 0);
    // Button 7 is a horizontal wheel step.
    EXPECT_EQ(only(send("click 7"), WM_MOUSEHWHEEL).size(), 1u);

    std::vector<WindowMessage> extra = send("click 8");
    ASSERT_EQ(only(extra, WM_XBUTTONDOWN).size(), 1u);
    // Button 8 maps to the first extra button; on the down, the low word carries the MK_XBUTTON1
    // held flag and the high word is 1. On the up, the held flag is gone and only the high word
    // remains.
    EXPECT_EQ(only(extra, WM_XBUTTONDOWN)[0].wparam, MK_XBUTTON1 | (1u << 16));
    ASSERT_EQ(only(extra, WM_XBUTTONUP).size(), 1u);
    EXPECT_EQ(only(extra, WM_XBUTTONUP)[0].wparam, 1u << 16);
}

// Moves queued together come as one move message with the final position,
// and the pointer position the procedure is given is that move's.
TEST_F(X11Host, QueuedMotionMergesIntoOneMoveWithTheFinalPosition) {
    send("mousemove --window " + window_id_ + " 20 30");
    std::string steps;
    // A single xdotool process issues the moves from x = 21 to 80 back to back, so they reach the
    // queue together.
    for (int x = 21; x <= 80; ++x) steps += " mousemove --window " + window_id_ + " " + std::to_string(x) + " 30";
    ASSERT_EQ(run_with_display("xdotool" + steps), 0);
    std::vector<WindowMessage> moves = only(drain(200), WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lparam, point_lparam(80, 30));
    EXPECT_TRUE(input_.pointer_event);
    int x = 0, y = 0;
    x11_pointer_on_screen(window_, &x, &y);
    EXPECT_EQ(input_.pointer_root_x, x);
    // The stored root position must equal the pointer position the server reports on screen.
    EXPECT_EQ(input_.pointer_root_y, y);
}

TEST_F(X11Host, LeaveIsReportedOnlyWhenAskedFor) {
    send("mousemove --window " + window_id_ + " 10 10");
    // The point (1000, 900) lies outside the 320x200 window. Leaving it reports nothing unless a
    // report was requested.
    EXPECT_TRUE(only(send("mousemove 1000 900"), WM_MOUSELEAVE).empty());
    send("mousemove --window " + window_id_ + " 10 10");
    input_.leave_requested = true;
    EXPECT_EQ(only(send("mousemove 1000 900"), WM_MOUSELEAVE).size(), 1u);
    // The request is consumed by the report it produces, so a second leave needs a new request.
    EXPECT_FALSE(input_.leave_requested);
}

TEST_F(X11Host, PointerQueriesAndWarp) {
    x11_warp_pointer(window_, 100, 50);
    int x = -1, y = -1;
    // x11_warp_pointer takes window coordinates, and the query returns them unchanged.
    EXPECT_TRUE(x11_pointer_in_picture(window_, &x, &y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    send("mousemove 1200 1000");
    EXPECT_FALSE(x11_pointer_in_picture(window_, &x, &y));
}

TEST_F(X11Host, MovingTheWindowAnswersWhereItWas) {
    auto corner = [&] {
        ::Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(window_.display, window_.window, DefaultRootWindow(window_.display), 0, 0, &x, &y,
                              &child);
        // Packs the corner as x in the low 16 bits and y above them; for example (40, 30) gives
        // 0x1E0028, the same form x11_move_window returns.
        return (x & 0xFFFF) | (y << 16);
    };
    int first = corner();
    // x11_move_window answers with the corner the window had before the move.
    EXPECT_EQ(x11_move_window(window_, 40, 30), first);
    EXPECT_EQ(corner(), 40 | (30 << 16));
    EXPECT_EQ(x11_move_window(window_, INT32_MIN, 60), 40 | (30 << 16)) << "INT32_MIN keeps x";
    EXPECT_EQ(corner(), 40 | (60 << 16));
    x11_window_close(window_);
    // A closed window has no position, so the move returns 0.
    EXPECT_EQ(x11_move_window(window_, 1, 2), 0) << "no window to move";
}

TEST(X11HostWithoutDisplay, OpeningFailsCleanly) {
    const char *saved = std::getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    // The test's private Xvfb server is not expected at :4711, so opening the display fails.
    setenv("DISPLAY", ":4711", 1);
    X11Window window;
    EXPECT_EQ(x11_window_open(window, "none", 64, 64, {}), -1);
    EXPECT_EQ(window.display, nullptr);
    // Closing a window whose open failed must still be allowed.
    x11_window_close(window);
    // DISPLAY is restored for the tests that follow in the same process; if it was unset, it is
    // left set to an empty string.
    setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
