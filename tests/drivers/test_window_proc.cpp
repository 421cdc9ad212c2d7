// The window procedure fed with synthesized window messages.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include "console/graphics_mode_fixture.h"
#include "drivers/window_host_fake.h"
#include "gfx/console/key_translate.h"
#include "gfx/drivers/driver.h"
#include "gfx/drivers/window_layer.h"
#include "gfx/drivers/window_proc.h"

using namespace vq;

namespace {

using Host = FakeWindowHost;

// The codes in the key ring, oldest first; the ring is left empty. (A take
// cannot tell a stored 0 from an empty ring, so the ring is read directly.)
std::vector<int> ring_codes() {
    std::vector<int> codes;
    KeyBuffer &kb = key_buffer();
    // The ring has 16 slots and is read from read_index up to write_index, wrapping modulo 16. For
    // example, read 14 and write 1 visits slots 14, 15 and 0.
    for (int i = kb.read_index; i != kb.write_index; i = (i + 1) % 16) codes.push_back(kb.codes[i]);
    // Emptying the ring keeps the codes of one step out of the next.
    empty_key_buffer();
    return codes;
}

std::vector<int> event_kinds() {
    std::vector<int> kinds;
    // The queue is read without being cleared. Tests call forget_events between steps.
    for (const EventRecord &e : queued_events()) kinds.push_back(e.kind);
    return kinds;
}

bool all_rows_dirty() {
    const GfxState &s = *gfx_state();
    // One dirty entry per displayed line. The whole picture counts as dirty only if every entry is
    // exactly 1.
    int n = s.height * s.scanline_repeat;
    return std::all_of(s.dirty, s.dirty + n, [](uint8_t d) { return d == 1; });
}

// Every test starts with the fake host's platform in place and an active 640 x 480 window. The
// cursor is visible and no pointer position has been recorded yet.
class WindowProc : public GraphicsModeTest {
protected:
    void SetUp() override {
        GraphicsModeTest::SetUp();
        Host::reset();
        WindowPlatform p = Host::platform();
        win_set_platform(&p);
        WindowLayer &layer = window_layer();
        layer = WindowLayer{};
        layer.window = Host::WINDOW;
        layer.width = 640;
        layer.height = 480;
        layer.active = 1;
        mouse() = WindowMouse{};
        mouse().cursor_visible = 1;
        // NO_LAST_POSITION means no move has been seen yet, so the first WM_MOUSEMOVE enters with
        // zero motion.
        mouse().last_x = NO_LAST_POSITION;
    }
    void TearDown() override {
        // The platform is taken away first, so nothing left over can reach the fake host after
        // this test.
        win_set_platform(nullptr);
        window_layer() = WindowLayer{};
        GraphicsModeTest::TearDown();
    }

    static WindowLayer &layer() { return window_layer(); }
    static WindowMouse &mouse() { return window_mouse(); }
    // Each message is sent as if to the fake host's own window. The fake's default procedure
    // answers 0x77, which lets tests tell a passed-on message from one handled here.
    static intptr_t send(uint32_t message, uint32_t wparam = 0, int32_t lparam = 0) {
        return window_proc(Host::WINDOW, message, wparam, lparam);
    }
    static void hold(const std::vector<int> &vks) {
        // The high bit 0x80 in the fake key state marks a key as held. Keys stay held until
        // Host::reset.
        for (int vk : vks) Host::keys[vk] = 0x80;
    }
    static void clear_dirty() {
        GfxState &s = *gfx_state();
        // Clearing lets a test see which messages mark every line again.
        std::fill(s.dirty, s.dirty + s.height * s.scanline_repeat, 0);
    }
};

// ---- The key path -------------------------------------------------------

struct KeyCase {
    const char *name;
    uint32_t message;
    int vk, scan;
    // These flags, with repeat and scan, are packed into lparam by key_lparam.
    bool extended, alt_context, was_down;
    int repeat;
    // Keys marked held in the fake key state while the message is handled.
    std::vector<int> held;
    // The character the fake host gives when asked to translate the key; 0 means none.
    int key_char;
    // Codes expected in the key ring, oldest first.
    std::vector<int> posted;
    int event_kind;  // 0: none
    // Expected word 0 (scan) and word 1 (character) of the queued event.
    int event_scan, event_char;
    bool consumed;   // returns 0 without default processing
};

// Virtual-key codes of the function keys are consecutive, so F4 is F1 + 3.
const int VK_F4 = VK_F1 + 3;

// An extended code is posted as code * 256 + 0xFF. F1 (scan 59 = 0x3B) posts 0x3BFF. With
// modifiers the code differs from the scan: right Ctrl+Up posts 0x8DFF and Ctrl+Tab posts 0x94FF.
// Keys that produce a character post nothing on key-down and wait for WM_CHAR. Their event carries
// the character; an event whose press posted an extended code carries 0 instead.
const KeyCase key_cases[] = {
    {"F1", WM_KEYDOWN, VK_F1, 59, false, false, false, 1, {}, 0, {0x3BFF}, EV_KEY_DOWN, 59, 0, false},
    {"F1 repeating three times", WM_KEYDOWN, VK_F1, 59, false, false, true, 3, {}, 0,
     {0x3BFF, 0x3BFF, 0x3BFF}, EV_KEY_REPEAT, 59, 0, false},
    {"F1 released", WM_KEYUP, VK_F1, 59, false, false, true, 1, {}, 0, {}, EV_KEY_UP, 59, 0, false},
    {"a waits for its character message", WM_KEYDOWN, 'A', 30, false, false, false, 1, {}, 'a', {},
     EV_KEY_DOWN, 30, 'a', false},
    {"Shift+a", WM_KEYDOWN, 'A', 30, false, false, false, 1, {VK_SHIFT, VK_LSHIFT}, 'A', {}, EV_KEY_DOWN, 30,
     'A', false},
    {"Ctrl+a", WM_KEYDOWN, 'A', 30, false, false, false, 1, {VK_CONTROL}, 1, {}, EV_KEY_DOWN, 30, 1, false},
    {"Alt+a", WM_SYSKEYDOWN, 'A', 30, false, true, false, 1, {VK_MENU}, 'a', {0x1EFF}, EV_KEY_DOWN, 30, 0,
     false},
    {"AltGr+q", WM_KEYDOWN, 'Q', 16, false, false, false, 1, {VK_RMENU, VK_LCONTROL}, '@', {}, EV_KEY_DOWN, 16,
     '@', false},
    {"Alt+F4 is the close key", WM_SYSKEYDOWN, VK_F4, 62, false, true, false, 1, {VK_LMENU}, 0, {0x6BFF}, 0, 0, 0,
     true},
    {"F10 opens no menu", WM_SYSKEYDOWN, VK_F10, 68, false, false, false, 1, {}, 0, {0x44FF}, 0, 0, 0, true},
    {"F10 released", WM_KEYUP, VK_F10, 68, false, false, true, 1, {}, 0, {}, 0, 0, 0, true},
    {"Alt alone", WM_SYSKEYDOWN, VK_MENU, 56, false, true, false, 1, {VK_MENU}, 0, {}, 0, 0, 0, true},
    {"Up", WM_KEYDOWN, VK_UP, 72, true, false, false, 1, {}, 0, {0x48FF}, EV_KEY_DOWN, 72, 0, false},
    {"right Ctrl+Up", WM_KEYDOWN, VK_UP, 72, true, false, false, 1, {VK_RCONTROL}, 0, {0x8DFF}, EV_KEY_DOWN, 72,
     0, false},
    {"keypad Enter", WM_KEYDOWN, VK_RETURN, 28, true, false, false, 1, {}, 13, {}, EV_KEY_DOWN, 28, 13, false},
    {"keypad 8 with NumLock off", WM_KEYDOWN, VK_UP, 72, false, false, false, 1, {}, 0, {0x48FF}, EV_KEY_DOWN,
     72, 0, false},
    {"a key without a scan-code row", WM_KEYDOWN, VK_CLEAR, 76, false, false, false, 1, {}, 0, {0x4CFF},
     EV_KEY_DOWN, 0, 0, false},
    {"Shift+Tab", WM_KEYDOWN, VK_TAB, 15, false, false, false, 1, {VK_SHIFT, VK_LSHIFT}, '\t', {0x0FFF},
     EV_KEY_DOWN, 15, 0, false},
    {"Ctrl+Tab", WM_KEYDOWN, VK_TAB, 15, false, false, false, 1, {VK_CONTROL}, '\t', {0x94FF}, EV_KEY_DOWN, 15,
     0, false},
    {"Ctrl+Enter waits for its line feed", WM_KEYDOWN, VK_RETURN, 28, false, false, false, 1, {VK_CONTROL}, '\n',
     {}, EV_KEY_DOWN, 28, '\n', false},
    {"Ctrl+keypad Enter", WM_KEYDOWN, VK_RETURN, 28, true, false, false, 1, {VK_RCONTROL}, '\n', {}, EV_KEY_DOWN,
     28, '\n', false},
};

// Cases are listed by their names, not their bytes.
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

// ValuesIn makes each table row its own test, named through PrintTo.
class WindowProcKeys : public WindowProc, public testing::WithParamInterface<KeyCase> {};

TEST_P(WindowProcKeys, PostsCodesAndQueuesTheKeyEvent) {
    const KeyCase &c = GetParam();
    hold(c.held);
    Host::key_char = c.key_char;
    // The last flag of key_lparam is set only for WM_KEYUP.
    intptr_t result = send(c.message, static_cast<uint32_t>(c.vk),
                           key_lparam(c.repeat, c.scan, c.extended, c.alt_context, c.was_down, c.message == WM_KEYUP));
    // ring_codes also empties the ring.
    EXPECT_EQ(ring_codes(), c.posted) << c.name;
    std::vector<EventRecord> events = queued_events();
    // event_kind 0 means no event may be queued at all.
    if (c.event_kind == 0) {
        EXPECT_TRUE(events.empty()) << c.name;
    } else {
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].kind, c.event_kind) << c.name;
        EXPECT_EQ(events[0].word[0], c.event_scan) << c.name;
        EXPECT_EQ(events[0].word[1], c.event_char) << c.name;
    }
    // Consumed keys return 0 and never reach default processing. Every other key message is passed
    // on exactly once, even after posting codes or queuing an event.
    if (c.consumed) {
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(Host::default_calls, 0) << c.name;
    } else {
        EXPECT_EQ(Host::default_calls, 1) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowProcKeys, testing::ValuesIn(key_cases));

// With dead_vk set, the procedure never asks the host for the character. The event's character
// word stays 0 and nothing is posted.
TEST_F(WindowProc, ADeadKeyIsNotAskedForItsCharacter) {
    Host::dead_vk = VK_OEM_3;
    Host::key_char = '^';
    send(WM_KEYDOWN, VK_OEM_3, key_lparam(1, 41, false, false, false, false));
    EXPECT_EQ(Host::key_char_calls, 0);
    ASSERT_EQ(queued_events().size(), 1u);
    EXPECT_EQ(queued_events()[0].word[1], 0);
    EXPECT_TRUE(ring_codes().empty());
}

// While inactive, both system-key messages go only to default processing. Nothing is posted or
// queued, not even Alt+F4's close code.
TEST_F(WindowProc, SystemKeysOfAnInactiveWindowGetDefaultProcessingOnly) {
    layer().active = 0;
    hold({VK_MENU});
    send(WM_SYSKEYDOWN, VK_F4, key_lparam(1, 62, false, true, false, false));
    send(WM_SYSKEYUP, VK_F4, key_lparam(1, 62, false, true, true, true));
    EXPECT_TRUE(ring_codes().empty());
    EXPECT_TRUE(queued_events().empty());
    EXPECT_EQ(Host::default_calls, 2);
}

// WM_CHAR carries a Latin-1 character that is posted in code page 437. 0xE4 becomes 0x84; 0x80 has
// no counterpart and becomes '?'; 0 is posted as 0; 0x100 lies outside Latin-1 and posts nothing.
// A repeat count of 2 posts 'a' twice.
TEST_F(WindowProc, CharacterMessagesPostCodePage437) {
    struct Case {
        uint32_t latin1;
        int repeat;
        std::vector<int> posted;
    } cases[] = {
        {'a', 2, {'a', 'a'}}, {0xE4, 1, {0x84}}, {0x80, 1, {'?'}}, {0, 1, {0}}, {0x100, 1, {}},
    };
    for (const Case &c : cases) {
        send(WM_CHAR, c.latin1, key_lparam(c.repeat, 30, false, false, false, false));
        EXPECT_EQ(ring_codes(), c.posted) << "character " << c.latin1;
    }
    EXPECT_TRUE(queued_events().empty());
    // All five character messages are also passed on to default processing.
    EXPECT_EQ(Host::default_calls, 5);
}

// The platform makes a character message of a press whether or not the
// key message posted an extended code; the press is posted once.
TEST_F(WindowProc, EachKeyPressIsPostedOnce) {
    struct Press {
        int vk, scan, repeat;
        std::vector<int> held;
        int key_char;
        // The scan code of the WM_CHAR that follows the key-down.
        int char_scan;  // of the character message; -1: none follows
    };
    struct Case {
        const char *name;
        std::vector<Press> presses;
        std::vector<int> posted;
    };
    // Ctrl+Tab posts 0x94FF on key-down, and the WM_CHAR that follows with the same scan 15 is
    // dropped. Plain Tab posts nothing on key-down and takes '\t' from its WM_CHAR. In the last
    // case the WM_CHAR has scan 30, so it is not dropped: the drop depends on the character
    // message matching the press.
    const Case cases[] = {
        {"Ctrl+Tab", {{VK_TAB, 15, 1, {VK_CONTROL}, '\t', 15}}, {0x94FF}},
        {"Shift+Tab held", {{VK_TAB, 15, 2, {VK_SHIFT}, '\t', 15}}, {0x0FFF, 0x0FFF}},
        {"Tab", {{VK_TAB, 15, 1, {}, '\t', 15}}, {'\t'}},
        {"Ctrl+Enter", {{VK_RETURN, 28, 1, {VK_CONTROL}, '\n', 28}}, {'\n'}},
        {"F1, then a character of another key",
         {{VK_F1, 59, 1, {}, 0, -1}, {'A', 30, 1, {}, 'a', 30}}, {0x3BFF, 'a'}},
        {"a character from another key after Ctrl+Tab",
         {{VK_TAB, 15, 1, {VK_CONTROL}, '\t', 30}}, {0x94FF, '\t'}},
    };
    for (const Case &c : cases) {
        for (const Press &p : c.presses) {
            // Host::reset clears the held keys of the previous press. The ring is not emptied, so
            // it collects the codes of every press in a case.
            Host::reset();
            hold(p.held);
            Host::key_char = p.key_char;
            send(WM_KEYDOWN, static_cast<uint32_t>(p.vk), key_lparam(p.repeat, p.scan, false, false, false, false));
            if (p.char_scan >= 0)
                send(WM_CHAR, static_cast<uint32_t>(p.key_char), key_lparam(p.repeat, p.char_scan, false, false, false, false));
        }
        EXPECT_EQ(ring_codes(), c.posted) << c.name;
        // Events from one case would otherwise pile up into the next; the ring was already emptied
        // by ring_codes.
        forget_events();
    }
}

// The character 132 reads back positive, as one byte.
TEST_F(WindowProc, AnUpperHalfCharacterReadsBackPositive) {
    // 0xE4 is 0x84 = 132 in code page 437. The test expects 132 and not -124, the value the same
    // byte would read as if signed.
    send(WM_CHAR, 0xE4, key_lparam(1, 40, false, false, false, false));
    send(WM_CHAR, 0xE4, key_lparam(1, 40, false, false, false, false));
    EXPECT_EQ(gfx_key_wait(), 132);
    StringDescriptor *s = gfx_key_read();
    ASSERT_EQ(VQ_STR_LENGTH(s), 1);
    EXPECT_EQ(static_cast<uint8_t>(s->data[0]), 132);
    rt_str_release_temp(s);
}

TEST_F(WindowProc, CloseStoresTheCloseKeyThenQueuesTheRequest) {
    // WM_CLOSE returns 0 without default processing.
    EXPECT_EQ(send(WM_CLOSE), 0);
    EXPECT_EQ(Host::default_calls, 0);  // the window stays open
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_CLOSE_REQUEST});
    StringDescriptor *s = gfx_key_read();
    // The ring holds the bytes 0xFF and 'k' (0x6B), the same code Alt+F4 posts as 0x6BFF.
    EXPECT_EQ(std::string(s->data, static_cast<size_t>(VQ_STR_LENGTH(s))), "\xFFk");
    rt_str_release_temp(s);
}

// ---- Activation -----------------------------------------------------------

TEST_F(WindowProc, LosingTheFocusForgetsKeysButtonsAndThePointer) {
    // Key 30 and buttons 1 and 4 are held and the pointer is being tracked before focus is lost.
    state().key_down[30] = 1;
    mouse().buttons = 5;
    mouse().tracking = 1;
    clear_dirty();
    // Deactivation returns 0 without default processing. It releases every key and button, ends
    // tracking, marks every line dirty, queues a leave before the focus loss, and stops the leave
    // timer.
    EXPECT_EQ(send(WM_ACTIVATE, WA_INACTIVE), 0);
    EXPECT_EQ(layer().active, 0);
    EXPECT_EQ(gfx_key_down(30), 0);
    EXPECT_EQ(mouse().buttons, 0);
    EXPECT_EQ(mouse().tracking, 0);
    EXPECT_TRUE(all_rows_dirty());
    EXPECT_EQ(event_kinds(), (std::vector<int>{EV_POINTER_LEAVE, EV_FOCUS_LOST}));
    EXPECT_EQ(Host::timers_stopped, std::vector<int>{LEAVE_TIMER_ID});
    EXPECT_EQ(Host::default_calls, 0);
}

// The enter that follows focus gain carries zeros in all its words, whatever position was stored
// in mouse_x. It also asks the host to track the pointer once.
TEST_F(WindowProc, GainingTheFocusWithThePointerInsideEntersWithZeros) {
    layer().active = 0;
    mouse().mouse_x = 12;
    send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(layer().active, 1);
    std::vector<EventRecord> events = queued_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EV_FOCUS_GAINED);
    EXPECT_EQ(events[1].kind, EV_POINTER_ENTER);
    for (int w : events[1].word) EXPECT_EQ(w, 0);
    EXPECT_EQ(mouse().tracking, 1);
    EXPECT_EQ(Host::track_requests, 1);
}

// With clip on and the host cursor left of the client area, activation queues no enter and
// confines the pointer. Deactivation releases it again.
TEST_F(WindowProc, ActivationConfinesAnOutsidePointerWhenClipIsOn) {
    layer().active = 0;
    layer().clip_enabled = 1;
    Host::cursor_x = 5;  // left of the client area
    send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_FOCUS_GAINED});
    EXPECT_EQ(Host::confines, 1);
    send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(Host::releases, 1);
}

// A nonzero high word in wparam marks a minimised window, and such an activation leaves active at
// 0. Value 2 is a click activation and enters as usual. tracking is reset each time so the enter
// can happen again.
TEST_F(WindowProc, MinimisedActivationCountsAsInactive) {
    struct Case {
        uint32_t wparam;
        std::vector<int> kinds;
    } cases[] = {
        {WA_ACTIVE | (1u << 16), {}},                 // activated while minimised
        {WA_INACTIVE | (1u << 16), {EV_FOCUS_LOST}},
        {2 /* by a click */, {EV_FOCUS_GAINED, EV_POINTER_ENTER}},
    };
    for (const Case &c : cases) {
        forget_events();
        mouse().tracking = 0;
        send(WM_ACTIVATE, c.wparam);
        EXPECT_EQ(layer().active, c.wparam == 2 ? 1 : 0) << c.wparam;
        EXPECT_EQ(event_kinds(), c.kinds) << c.wparam;
    }
}

// Priority changes only with SF_BOOST_PRIORITY: above_normal on activation, normal on
// deactivation.
TEST_F(WindowProc, BoostedThreadPriorityFollowsActivation) {
    send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_TRUE(Host::priorities.empty());
    layer().flags = SF_BOOST_PRIORITY;
    send(WM_ACTIVATE, WA_ACTIVE);
    send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(Host::priorities, (std::vector<ThreadPriority>{ThreadPriority::above_normal, ThreadPriority::normal}));
}

// ---- The pointer ----------------------------------------------------------

TEST_F(WindowProc, TheFirstMoveEntersWithoutMotionAndLaterMovesReportIt) {
    // The first move after set-up enters at the lparam position with zero motion and asks the host
    // for tracking.
    send(WM_MOUSEMOVE, 0, point_lparam(200, 150));
    std::vector<EventRecord> events = queued_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EV_POINTER_ENTER);
    EXPECT_EQ(std::vector<int>(events[0].word, events[0].word + 4), (std::vector<int>{200, 150, 0, 0}));
    EXPECT_EQ(Host::track_requests, 1);

    forget_events();
    // last_x follows the host cursor, so the motion words give the change in the host cursor: +5
    // and -2.
    Host::cursor_x += 5;
    Host::cursor_y -= 2;
    send(WM_MOUSEMOVE, 0, point_lparam(205, 148));
    events = queued_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EV_POINTER_MOVE);
    EXPECT_EQ(std::vector<int>(events[0].word, events[0].word + 4), (std::vector<int>{205, 148, 5, -2}));

    forget_events();
    // An unchanged position queues nothing and does not ask for tracking again.
    send(WM_MOUSEMOVE, 0, point_lparam(205, 148));  // no motion
    EXPECT_TRUE(queued_events().empty());
    EXPECT_EQ(Host::track_requests, 1);
}

// Inactive: the position from lparam and the host cursor are stored, but nothing is queued and
// tracking does not start.
TEST_F(WindowProc, MovesOfAnInactiveWindowAreRecordedWithoutEvents) {
    layer().active = 0;
    send(WM_MOUSEMOVE, 0, point_lparam(1, 2));
    Host::cursor_x += 3;
    send(WM_MOUSEMOVE, 0, point_lparam(4, 2));
    EXPECT_TRUE(queued_events().empty());
    EXPECT_EQ(mouse().mouse_x, 4);
    EXPECT_EQ(mouse().last_x, Host::cursor_x);
    EXPECT_EQ(mouse().tracking, 0);
}

// WM_MOUSELEAVE returns 0, queues a leave and ends tracking. The next move enters again, this time
// with the motion since the last known cursor position (4, 0), unlike the first enter.
TEST_F(WindowProc, LeavingEndsTrackingAndTheNextMoveEntersWithItsValues) {
    send(WM_MOUSEMOVE, 0, point_lparam(200, 150));
    forget_events();
    EXPECT_EQ(send(WM_MOUSELEAVE), 0);
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_POINTER_LEAVE});
    EXPECT_EQ(mouse().tracking, 0);

    forget_events();
    Host::cursor_x += 4;
    send(WM_MOUSEMOVE, 0, point_lparam(204, 150));
    std::vector<EventRecord> events = queued_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EV_POINTER_ENTER);
    EXPECT_EQ(std::vector<int>(events[0].word, events[0].word + 4), (std::vector<int>{204, 150, 4, 0}));
}

// An inactive window's leave is passed on; 0x77 is what the fake default procedure returns.
TEST_F(WindowProc, LeaveOfAnInactiveWindowGetsDefaultProcessing) {
    layer().active = 0;
    EXPECT_EQ(send(WM_MOUSELEAVE), 0x77);
    EXPECT_TRUE(queued_events().empty());
}

// The custom enter message enters only once while tracking. With clip on it confines the pointer,
// and it is never passed on.
TEST_F(WindowProc, TheEnterMessageEntersOnceAndConfinesWhenClipIsOn) {
    layer().clip_enabled = 1;
    EXPECT_EQ(send(WM_VQ_MOUSEENTER), 0);
    EXPECT_EQ(send(WM_VQ_MOUSEENTER), 0);
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_POINTER_ENTER});
    EXPECT_EQ(Host::confines, 1);
    EXPECT_EQ(Host::default_calls, 0);
}

// Without host tracking, the first move starts LEAVE_TIMER. Each tick checks that the window is
// under the pointer and the cursor is inside the client area. If not, the tick posts a
// WM_MOUSELEAVE and stops the timer. client.right already lies outside the area.
TEST_F(WindowProc, WithoutHostTrackingATimerNoticesTheLeave) {
    WindowPlatform p = Host::platform_without_tracking();
    win_set_platform(&p);
    send(WM_MOUSEMOVE, 0, point_lparam(200, 150));
    EXPECT_EQ(Host::timers_started, (std::vector<std::pair<int, int>>{{LEAVE_TIMER_ID, LEAVE_TIMER_MS}}));

    win_leave_emulation_tick();  // still inside
    EXPECT_TRUE(Host::posted.empty());
    Host::window_under = 0x9999;  // another window covers the pointer
    win_leave_emulation_tick();
    ASSERT_EQ(Host::posted.size(), 1u);
    EXPECT_EQ(Host::timers_stopped, std::vector<int>{LEAVE_TIMER_ID});

    Host::window_under = Host::WINDOW;
    Host::cursor_x = Host::client.right;  // just off the client area
    win_leave_emulation_tick();
    ASSERT_EQ(Host::posted.size(), 2u);

    forget_events();
    const WindowMessage &m = Host::posted[0];
    EXPECT_EQ(m.message, WM_MOUSELEAVE);
    // Sending the posted message back through the procedure turns it into the leave event.
    send(m.message, m.wparam, m.lparam);
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_POINTER_LEAVE});
}

// ---- Window and full screen ------------------------------------------------

struct BackEndHooks {
    static inline std::vector<std::string> calls;
    static inline std::vector<int> init_results;  // consumed front first; then 0
    static int window_init() {
        calls.push_back("init");
        if (init_results.empty()) return 0;
        int r = init_results.front();
        init_results.erase(init_results.begin());
        return r;
    }
    static void window_exit() { calls.push_back("exit"); }
    static void paint() { calls.push_back("paint"); }
};

// The window's back-end hooks only record their calls. Tracking is on and the dirty lines are
// cleared, so a test can see what a toggle ends and redraws.
class Toggle : public WindowProc {
protected:
    void SetUp() override {
        WindowProc::SetUp();
        BackEndHooks::calls.clear();
        BackEndHooks::init_results.clear();
        layer().window_init = BackEndHooks::window_init;
        layer().window_exit = BackEndHooks::window_exit;
        layer().paint = BackEndHooks::paint;
        mouse().tracking = 1;
        clear_dirty();
    }
    static intptr_t alt_enter() {
        hold({VK_MENU});
        // Alt+Enter is a system key-down of VK_RETURN with the Alt context bit set and VK_MENU
        // held.
        return send(WM_SYSKEYDOWN, VK_RETURN, key_lparam(1, 28, false, true, false, false));
    }
};

// With SF_NO_TOGGLE, Alt+Enter only reports a leave and ends tracking. It returns 0 and touches
// neither the back end, the flags nor the ring.
TEST_F(Toggle, AltEnterWithNoToggleOnlyReportsTheLeave) {
    layer().flags = SF_NO_TOGGLE;
    EXPECT_EQ(alt_enter(), 0);
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_POINTER_LEAVE});
    EXPECT_TRUE(BackEndHooks::calls.empty());
    EXPECT_EQ(layer().flags, SF_NO_TOGGLE);
    EXPECT_TRUE(ring_codes().empty());
    EXPECT_EQ(Host::default_calls, 0);
    // The pointer is still there: the next move enters again.
    forget_events();
    send(WM_MOUSEMOVE, 0, point_lparam(10, 10));
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_POINTER_ENTER});
}

// A toggle calls exit then init, sets SF_FULL_SCREEN, and releases the confinement. It marks every
// line dirty, keeps the window active, and ends tracking with a leave. A second Alt+Enter clears
// the flag again.
TEST_F(Toggle, AltEnterRecreatesTheWindowInTheOtherPresentation) {
    layer().clip_enabled = 1;
    layer().active = 1;
    EXPECT_EQ(alt_enter(), 0);
    EXPECT_EQ(BackEndHooks::calls, (std::vector<std::string>{"exit", "init"}));
    EXPECT_EQ(layer().flags & SF_FULL_SCREEN, SF_FULL_SCREEN);
    EXPECT_EQ(Host::releases, 1);
    EXPECT_TRUE(all_rows_dirty());
    EXPECT_EQ(layer().active, 1);
    EXPECT_EQ(mouse().tracking, 0);
    EXPECT_EQ(event_kinds(), std::vector<int>{EV_POINTER_LEAVE});
    EXPECT_TRUE(ring_codes().empty());  // Alt+Enter is not a key

    alt_enter();
    EXPECT_EQ(layer().flags & SF_FULL_SCREEN, 0);
}

TEST_F(Toggle, AFailedSwitchFallsBackToThePreviousPresentation) {
    // The first init answers -1. The procedure exits and inits again in the previous presentation;
    // that init takes the default 0 from the now empty list.
    BackEndHooks::init_results = {-1};
    alt_enter();
    EXPECT_EQ(BackEndHooks::calls, (std::vector<std::string>{"exit", "init", "exit", "init"}));
    EXPECT_EQ(layer().flags & SF_FULL_SCREEN, 0);
}

TEST_F(Toggle, MaximisingAnActiveWindowToggles) {
    // A restored size (0), and a maximise while inactive, both go to default processing. Only a
    // maximise of an active window toggles, and then it returns 0.
    send(WM_SIZE, 0);  // restored: nothing
    layer().active = 0;
    send(WM_SIZE, SIZE_MAXIMIZED);
    EXPECT_TRUE(BackEndHooks::calls.empty());
    EXPECT_EQ(Host::default_calls, 2);

    layer().active = 1;
    EXPECT_EQ(send(WM_SIZE, SIZE_MAXIMIZED), 0);
    EXPECT_EQ(BackEndHooks::calls, (std::vector<std::string>{"exit", "init"}));
    EXPECT_EQ(layer().flags & SF_FULL_SCREEN, SF_FULL_SCREEN);
}

// Without Alt, Enter goes the ordinary key path: 13 comes from the WM_CHAR and no back-end hook is
// called.
TEST_F(Toggle, EnterWithoutAltIsAnOrdinaryKey) {
    send(WM_KEYDOWN, VK_RETURN, key_lparam(1, 28, false, false, false, false));
    send(WM_CHAR, 13, key_lparam(1, 28, false, false, false, false));
    EXPECT_TRUE(BackEndHooks::calls.empty());
    EXPECT_EQ(ring_codes(), std::vector<int>{13});
}

// WM_PAINT calls the paint hook without marking lines. WM_DISPLAYCHANGE calls paint and marks
// every line dirty. Both are also passed on.
TEST_F(Toggle, PaintAndDisplayChangeShowThePictureAgain) {
    send(WM_PAINT);
    EXPECT_FALSE(all_rows_dirty());
    send(WM_DISPLAYCHANGE);
    EXPECT_EQ(BackEndHooks::calls, (std::vector<std::string>{"paint", "paint"}));
    EXPECT_TRUE(all_rows_dirty());
    EXPECT_EQ(Host::default_calls, 2);
}

// ---- Buttons, wheels, cursor ---------------------------------------------

TEST_F(WindowProc, ButtonsReportTheirBitsAndHoldTheCaptureWhileAnyIsDown) {
    // bits is word 0 of the event, buttons is the running mask (left 1, right 2, middle 4, X1 8,
    // X2 16), and captured says whether the host holds the capture. The capture is held while any
    // button is down.
    struct Step {
        uint32_t message, wparam;
        int kind, bits, buttons;
        bool captured;
    } steps[] = {
        {WM_LBUTTONDOWN, 0, EV_BUTTON_DOWN, 1, 1, true},
        {WM_RBUTTONDOWN, 0, EV_BUTTON_DOWN, 2, 3, true},
        {WM_LBUTTONUP, 0, EV_BUTTON_UP, 1, 2, true},
        {WM_RBUTTONUP, 0, EV_BUTTON_UP, 2, 0, false},
        {WM_MBUTTONDBLCLK, 0, EV_DOUBLE_CLICK, 4, 4, true},
        {WM_MBUTTONUP, 0, EV_BUTTON_UP, 4, 0, false},
        {WM_LBUTTONDBLCLK, 0, EV_DOUBLE_CLICK, 1, 1, true},
        {WM_LBUTTONUP, 0, EV_BUTTON_UP, 1, 0, false},
        {WM_XBUTTONDOWN, MK_XBUTTON1, EV_BUTTON_DOWN, 8, 8, true},
        {WM_XBUTTONDOWN, MK_XBUTTON1 | MK_XBUTTON2, EV_BUTTON_DOWN, 16, 24, true},
        {WM_XBUTTONUP, MK_XBUTTON2, EV_BUTTON_UP, 8, 16, true},
        {WM_XBUTTONDBLCLK, MK_XBUTTON1 | MK_XBUTTON2, EV_DOUBLE_CLICK, 8, 24, true},
        {WM_XBUTTONUP, 0, EV_BUTTON_UP, 24, 0, false},
    };
    for (const Step &s : steps) {
        forget_events();
        send(s.message, s.wparam, point_lparam(3, 4));
        std::vector<EventRecord> events = queued_events();
        ASSERT_EQ(events.size(), 1u) << "message " << s.message;
        EXPECT_EQ(events[0].kind, s.kind) << "message " << s.message;
        EXPECT_EQ(events[0].word[0], s.bits) << "message " << s.message;
        EXPECT_EQ(mouse().buttons, s.buttons) << "message " << s.message;
        EXPECT_EQ(Host::captured, s.captured) << "message " << s.message;
    }
    // Every button message is passed on to default processing as well.
    EXPECT_EQ(Host::default_calls, static_cast<int>(std::size(steps)));
}

// The wheel delta travels in the high word of wparam.
uint32_t wheel_wparam(int delta) { return static_cast<uint32_t>(delta) << 16; }

// Word 0 is a running count that moves one step in the sign of each delta, whatever its size. The
// vertical count goes 120 to 1, 360 to 2, -120 to 1, -120 to 0, then -1 to -1. The horizontal
// count is kept apart: 120 gives 1, then -240 gives 0.
TEST_F(WindowProc, WheelsMoveOneStepPerMessage) {
    struct Step {
        uint32_t message;
        int delta;
        int kind, count;
    } steps[] = {
        {WM_MOUSEWHEEL, 120, EV_WHEEL, 1},   {WM_MOUSEWHEEL, 360, EV_WHEEL, 2},
        {WM_MOUSEWHEEL, -120, EV_WHEEL, 1},  {WM_MOUSEWHEEL, -120, EV_WHEEL, 0},
        {WM_MOUSEWHEEL, -1, EV_WHEEL, -1},   {WM_MOUSEHWHEEL, 120, EV_HWHEEL, 1},
        {WM_MOUSEHWHEEL, -240, EV_HWHEEL, 0},
    };
    for (const Step &s : steps) {
        forget_events();
        send(s.message, wheel_wparam(s.delta), point_lparam(300, 200));
        std::vector<EventRecord> events = queued_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, s.kind);
        EXPECT_EQ(events[0].word[0], s.count) << "delta " << s.delta;
    }
    EXPECT_EQ(mouse().wheel, -1);
    EXPECT_EQ(mouse().hwheel, 0);
}

// WM_SETCURSOR returns 1 without default processing. A hidden cursor becomes shape none only while
// the host cursor is inside the client area; one row above client.top gets the arrow, and a
// visible cursor always gets the arrow.
TEST_F(WindowProc, TheCursorIsHiddenOnlyOverTheClientArea) {
    mouse().cursor_visible = 0;
    EXPECT_EQ(send(WM_SETCURSOR), 1);
    EXPECT_EQ(Host::shape, PointerShape::none);
    Host::cursor_y = Host::client.top - 1;
    send(WM_SETCURSOR);
    EXPECT_EQ(Host::shape, PointerShape::arrow);
    Host::cursor_y = Host::client.top;
    mouse().cursor_visible = 1;
    send(WM_SETCURSOR);
    EXPECT_EQ(Host::shape, PointerShape::arrow);
    EXPECT_EQ(Host::default_calls, 0);
}

// WM_MOVING releases the confinement only when clip is on, and both messages are passed on.
TEST_F(WindowProc, MovingTheWindowReleasesTheConfinement) {
    send(WM_MOVING);
    EXPECT_EQ(Host::releases, 0);
    layer().clip_enabled = 1;
    send(WM_MOVING);
    EXPECT_EQ(Host::releases, 1);
    EXPECT_EQ(Host::default_calls, 2);
}

// These messages reach the fake default procedure, whose 0x77 comes back unchanged, and nothing is
// posted or queued.
TEST_F(WindowProc, OtherMessagesGetDefaultProcessing) {
    EXPECT_EQ(send(WM_TIMER, 2), 0x77);
    EXPECT_EQ(send(WM_SYSCHAR, 'a'), 0x77);
    EXPECT_TRUE(queued_events().empty());
    EXPECT_TRUE(ring_codes().empty());
}

// ---- The mouse operations of the driver ---------------------------------

TEST_F(WindowProc, GetMouseAnswersOnlyForAnActiveWindowWithThePointerInside) {
    send(WM_MOUSEMOVE, 0, point_lparam(200, 150));
    send(WM_MOUSEWHEEL, wheel_wparam(120));
    send(WM_LBUTTONDOWN, 0, point_lparam(200, 150));
    int x = 0, y = 0, wheel = 0, buttons = 0, clip = 9;
    // For an active window with the pointer inside, the call returns 0 with position 200, 150,
    // wheel count 1, left button 1 and clip 0.
    EXPECT_EQ(win_get_mouse(&x, &y, &wheel, &buttons, &clip), 0);
    EXPECT_EQ(std::vector<int>({x, y, wheel, buttons, clip}), (std::vector<int>{200, 150, 1, 1, 0}));

    Host::cursor_x = 0;  // the next message finds the pointer outside
    send(WM_MOUSEMOVE, 0, point_lparam(0xFFFF, 150));
    x = y = 42;
    // A pointer outside makes the call return -1 and leaves the outputs untouched, as x staying 42
    // shows; null outputs are accepted.
    EXPECT_EQ(win_get_mouse(&x, &y, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(x, 42);

    Host::cursor_x = 300;
    // Once the window is inactive the call fails even with the cursor back inside.
    send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(win_get_mouse(&x, &y, nullptr, nullptr, nullptr), -1);
}

// The host cursor goes to the client origin (100, 50) plus the point clamped into 0..639 and
// 0..479: x 10000 becomes 639 (739), y -20 becomes 0 (50). Reading back gives the requested,
// unclamped values until a real move replaces them.
TEST_F(WindowProc, SetMouseMovesToTheClampedPointButReportsTheRequest) {
    send(WM_MOUSEMOVE, 0, point_lparam(200, 150));
    struct Case {
        int x, y;
        std::pair<int32_t, int32_t> moved_to;
    } cases[] = {
        {10000, 10, {100 + 639, 50 + 10}},
        {5, -20, {105, 50}},
        {5, 9999, {105, 50 + 479}},
    };
    for (const Case &c : cases) {
        Host::moves.clear();
        win_set_mouse(c.x, c.y, -1, -1);
        ASSERT_EQ(Host::moves.size(), 1u);
        EXPECT_EQ(Host::moves[0], c.moved_to);
        int x = 0, y = 0;
        EXPECT_EQ(win_get_mouse(&x, &y, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    send(WM_MOUSEMOVE, 0, point_lparam(639, 479));
    int x = 0, y = 0;
    win_get_mouse(&x, &y, nullptr, nullptr, nullptr);
    EXPECT_EQ(x, 639);
}

TEST_F(WindowProc, SetMouseChangesVisibilityAndConfinementOnRequest) {
    // -1 leaves a setting as it is. Hiding posts a WM_SETCURSOR so the shape is updated. Hiding
    // again posts nothing more. 1, 1 shows the cursor, posts again and confines; -1, 0 only
    // releases.
    win_set_mouse(-1, -1, 0, -1);  // only hides the pointer
    EXPECT_TRUE(Host::moves.empty());
    EXPECT_EQ(mouse().cursor_visible, 0);
    ASSERT_EQ(Host::posted.size(), 1u);
    EXPECT_EQ(Host::posted[0].message, WM_SETCURSOR);
    EXPECT_EQ(Host::confines + Host::releases, 0);

    win_set_mouse(-1, -1, 0, -1);  // already hidden
    EXPECT_EQ(Host::posted.size(), 1u);
    win_set_mouse(-1, -1, 1, 1);
    EXPECT_EQ(mouse().cursor_visible, 1);
    EXPECT_EQ(Host::posted.size(), 2u);
    EXPECT_EQ(layer().clip_enabled, 1);
    EXPECT_EQ(Host::confines, 1);
    win_set_mouse(-1, -1, -1, 0);
    EXPECT_EQ(layer().clip_enabled, 0);
    EXPECT_EQ(Host::releases, 1);
    EXPECT_EQ(mouse().cursor_visible, 1);
}

// The whole way: the mouse hook, a driver of the window layer, the procedure.
struct WindowLayerDriver {
    static int init(const char *, int, int, int, int, int) { return 0; }
    static int get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip) {
        return win_get_mouse(x, y, wheel, buttons, clip);
    }
    // A driver record whose only filled slots are init, get_mouse and set_mouse; the other listed
    // slots are null.
    static constexpr GfxDriver record{"Layer", init, nullptr, nullptr, nullptr, nullptr, nullptr, get_mouse,
                                      win_set_mouse};
};

TEST_F(WindowProc, TheMouseHookFailsWhileThePointerIsOutside) {
    use_driver(&WindowLayerDriver::record);
    Host::cursor_x = 0;
    send(WM_MOUSEMOVE, 0, point_lparam(1, 1));
    int x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
    // Through gfx_get_mouse, the driver's -1 becomes VQ_ERR_FAILED and every output is set to -1,
    // unlike win_get_mouse, which leaves them untouched.
    EXPECT_EQ(gfx_get_mouse(&x, &y, &wheel, &buttons, &clip), VQ_ERR_FAILED);
    EXPECT_EQ(std::vector<int>({x, y, wheel, buttons, clip}), (std::vector<int>{-1, -1, -1, -1, -1}));

    Host::cursor_x = 300;
    send(WM_MOUSEMOVE, 0, point_lparam(200, 100));
    // Once the pointer is back inside, the hook returns VQ_OK with the position from the last
    // move.
    EXPECT_EQ(gfx_get_mouse(&x, &y, &wheel, &buttons, &clip), VQ_OK);
    EXPECT_EQ(std::vector<int>({x, y}), (std::vector<int>{200, 100}));
}

}  // namespace
