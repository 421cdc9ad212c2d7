/*
 * Exercises the runtime's process-wide entry points: nested start and finish with the closing of
 * file records, the stored arguments and compat level, per-context slots, locks, the text view's
 * row range, the front-end hook table and the executable name. All tests share the runtime's
 * global state, so each test that changes it puts it back before it ends. It does this by
 * restarting the runtime, resetting the view with rt_text_view(0, 0, 0), restoring the saved hooks
 * or setting the console width back to 80. Text-view tests call rt_view_rows_forget first so that
 * no stored rows carry over.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "rt/console_text.h"
#include "rt/runtime.h"

using namespace vq;

namespace {

// Only the outermost finish, the one that brings the count to zero, runs close callbacks. Record
// 254 is cleared at that point without its callback running, since closes would otherwise gain
// 100.
TEST(StartUp, NestedStartZeroesOnceAndFinaliserActsAtZero) {
    ASSERT_EQ(rt_start_count(), 1);  // started before main
    static int closes = 0;
    rt_file_table()[3].close = [](FileRecord *) { ++closes; };
    rt_file_table()[254].close = [](FileRecord *) { closes += 100; };  // never closed at exit
    rt_note_file_opened();

    rt_start();
    EXPECT_EQ(rt_start_count(), 2);
    EXPECT_NE(rt_file_table()[3].close, nullptr) << "a nested start must not zero the block";

    // The first finish lowers the count from 2 to 1 and closes nothing. The second reaches zero,
    // calls record 3's close once and zeroes the table.
    rt_finish();
    EXPECT_EQ(closes, 0);
    rt_finish();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rt_file_table()[3].close, nullptr);
    EXPECT_EQ(rt_file_table()[254].close, nullptr);

    rt_start();  // restore the normal running state for the other tests
    EXPECT_EQ(rt_start_count(), 1);
}

TEST(StartUp, InitStoresArgumentsAndEndExits) {
    char arg0[] = "prog";
    char *argv[] = {arg0, nullptr};
    rt_init(1, argv, 3);
    EXPECT_EQ(rt_argc(), 1);
    EXPECT_EQ(rt_argv(), argv);
    EXPECT_EQ(rt_compat_level(), 3);
    rt_init(0, nullptr, 0);
    // EXPECT_EXIT runs rt_end in a child process, so exit code 7 can be checked without ending the
    // test binary.
    EXPECT_EXIT(rt_end(7), testing::ExitedWithCode(7), "");
}

// Slot RT_SLOT_RUNTIME holds the RtContext, and its error field is what rt_set_error and
// rt_get_error read and write.
TEST(ContextSlots, AllocatedZeroedOnceAndErrorLivesInSlotZero) {
    EXPECT_EQ(rt_set_error(4), 4);
    EXPECT_EQ(rt_get_error(), 4);
    EXPECT_EQ(static_cast<RtContext *>(rt_context_slot(RT_SLOT_RUNTIME, sizeof(RtContext)))->error, 4);
    rt_set_error(0);

    // Slot 2 comes back zeroed. A smaller request returns the same block, and growing it to 64
    // bytes keeps the first 16 bytes and zeroes bytes 16..63. Indices -1 and 5 are refused with
    // null.
    auto *slot = static_cast<unsigned char *>(rt_context_slot(2, 16));
    ASSERT_NE(slot, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(slot[i], 0);
    slot[0] = 42;
    EXPECT_EQ(rt_context_slot(2, 8), slot);
    auto *grown = static_cast<unsigned char *>(rt_context_slot(2, 64));
    EXPECT_EQ(grown[0], 42);
    for (int i = 16; i < 64; ++i) EXPECT_EQ(grown[i], 0);

    EXPECT_EQ(rt_context_slot(-1, 8), nullptr);
    EXPECT_EQ(rt_context_slot(5, 8), nullptr);
}

// Null handles do nothing. The test finishes only if neither acquire blocks after the refused
// release.
TEST(Lock, NullLockIsHarmlessAndExtraReleaseDoesNotOpenIt) {
    rt_lock_acquire(nullptr);
    rt_lock_release(nullptr);
    RtLock *lock = rt_lock_create();
    ASSERT_NE(lock, nullptr);
    rt_lock_release(lock);  // beyond the maximum: refused
    rt_lock_acquire(lock);
    rt_lock_release(lock);
    rt_lock_acquire(lock);
    rt_lock_release(lock);
    rt_lock_destroy(lock);
}

TEST(TextView, RowsArePackedAndBadRequestsChangeNothing) {
    rt_view_rows_forget();
    // Unknown rows read as the whole 25-row console.
    EXPECT_EQ(rt_text_view(-1, -1, 1), 1 + (25 << 16));
    // The result packs the first row into the low 16 bits and the last row above them, so 3..10
    // gives 3 + (10 << 16) = 655363.
    EXPECT_EQ(rt_text_view(3, 10, 0), 3 + (10 << 16));
    int first = 0, last = 0;
    rt_view_rows_get(&first, &last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 10);

    struct Case {
        int first, last;
    };
    // Each pair is refused with 0 and rows 3..10 stay stored. In 10,3 the rows are reversed, 26
    // lies past the 25 rows, and -1 keeps the stored first row 3, which then lies after 2.
    for (Case c : {Case{10, 3}, Case{0, 26}, Case{26, 0}, Case{-1, 2}}) {
        EXPECT_EQ(rt_text_view(c.first, c.last, 0), 0) << c.first << "," << c.last;
        rt_view_rows_get(&first, &last);
        EXPECT_EQ(first, 3);
        EXPECT_EQ(last, 10);
    }
    // -1 keeps the stored first row 3. The pair 0,0 restores the whole console, and with 1 as the
    // third argument it puts the cursor at row 1, column 1.
    EXPECT_EQ(rt_text_view(-1, 12, 0), 3 + (12 << 16));
    EXPECT_EQ(rt_text_view(0, 0, 1), 1 + (25 << 16));
    EXPECT_EQ(rt_cursor_row(), 1);
    EXPECT_EQ(rt_cursor_col(), 1);
}

// Rows that would overflow a later +1 or the packed result, or that are out
// of order, are refused when stored; the text view stays as it was and every
// later call works on it.
TEST(TextView, StoringRefusesRowsThatCannotBeUsed) {
    rt_view_rows_forget();
    ASSERT_EQ(rt_text_view(3, 10, 0), 3 + (10 << 16));
    struct Case {
        int first, last;
    } refused[] = {
        {INT_MAX, INT_MAX}, {0, INT_MAX}, {INT_MAX, -1}, {INT_MIN, 5}, {3, INT_MIN},
        {-2, 4},            {5, 3},       {0, 0x7FFF},
    };
    for (Case c : refused) {
        SCOPED_TRACE(testing::Message() << c.first << "," << c.last);
        rt_set_error(VQ_OK);
        // A refused pair returns 9 and sets VQ_ERR_FAILED. The stored rows, the packed view and
        // cursor moves stay as they were.
        EXPECT_EQ(rt_view_rows_set(c.first, c.last), 9);
        EXPECT_EQ(rt_get_error(), VQ_ERR_FAILED);
        int first = 0, last = 0;
        rt_view_rows_get(&first, &last);
        EXPECT_EQ(first, 3);
        EXPECT_EQ(last, 10);
        EXPECT_EQ(rt_text_view(-1, -1, 0), 3 + (10 << 16));
        rt_move_cursor(4, 1, -1);
        EXPECT_EQ(rt_cursor_row(), 4);
    }
    // The pair 0, 0x7FFE is accepted and read back with last row 0x7FFF, while 0, 0x7FFF was
    // refused above.
    EXPECT_EQ(rt_view_rows_set(0, 0x7FFE), 0x7FFE);
    EXPECT_EQ(rt_get_error(), VQ_OK);
    int first = 0, last = 0;
    rt_view_rows_get(&first, &last);
    EXPECT_EQ(last, 0x7FFF);
    EXPECT_EQ(rt_text_view(-1, -1, 0), 0) << "beyond the console's 25 rows";
    // -1,-1 returns -1 and forgets the rows, which then read back as the console's 1..25.
    EXPECT_EQ(rt_view_rows_set(-1, -1), -1);
    rt_view_rows_get(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 25) << "unknown again: the console's height";
    rt_text_view(0, 0, 0);
}

TEST(TextView, MovesTheCursorToTheFirstRowWhenAsked) {
    rt_view_rows_forget();
    rt_move_cursor(20, 30, -1);
    // A third argument of 1 moves the cursor from 20,30 to the view's first row, column 1.
    rt_text_view(5, 8, 1);
    EXPECT_EQ(rt_cursor_row(), 5);
    EXPECT_EQ(rt_cursor_col(), 1);
    rt_text_view(0, 0, 0);
}

// With every hook slot empty, each call gives a fixed result. The mouse read returns 1 with -1
// coordinates and clip, the port read -1, set_pages -1 and key_down 0.
TEST(FrontEnds, EmptySlotsReachTheConsoleOrFailCleanly) {
    RuntimeHooks saved = rt_hooks();
    // The hook table is shared by every test, so it is saved here and restored at the end.
    rt_hooks() = RuntimeHooks{};
    int x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
    EXPECT_EQ(rt_get_mouse(&x, &y, &wheel, &buttons, &clip), 1);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(clip, -1);
    EXPECT_EQ(rt_set_mouse(1, 1, 1, 1), 1);
    EXPECT_EQ(rt_port_in(0x3DA), -1);
    EXPECT_EQ(rt_copy_page(0, 1), 1);
    EXPECT_EQ(rt_set_pages(5, 0), -1);
    EXPECT_EQ(rt_key_down(30), 0);

    // A filled slot is called with the same arguments and its result returned.
    static int seen_port = 0;
    rt_hooks().port_in = [](int port) {
        seen_port = port;
        return 8;
    };
    EXPECT_EQ(rt_port_in(0x3DA), 8);
    EXPECT_EQ(seen_port, 0x3DA);
    rt_hooks() = saved;
}

TEST(FrontEnds, TextSizeReportsOnlyForAQuery) {
    RuntimeHooks saved = rt_hooks();
    static int calls = 0;
    rt_hooks().text_size = [](int, int) {
        ++calls;
        return 80 | (30 << 16);
    };
    EXPECT_EQ(rt_text_size(0, 0), 80 | (30 << 16));
    // A nonzero width still calls the hook (calls reaches 2), but it returns 0 and stores the
    // width in line_width. Only a 0,0 query returns the hook's packed size.
    EXPECT_EQ(rt_text_size(100, 0), 0);
    EXPECT_EQ(rt_console_device().line_width, 100);
    EXPECT_EQ(calls, 2);
    rt_hooks() = saved;
    rt_console_device().line_width = 80;
}

TEST(ExeName, GivesThePathAndTheNameAfterTheLastSeparator) {
    char buffer[512];
    // The buffer receives the absolute path, and the returned pointer addresses the text after its
    // last '/'.
    char *name = rt_exe_name(buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], '/');
    EXPECT_STREQ(name, "test_rt");
    char tiny[4];
    // A 4-byte buffer holds 3 characters and the terminator.
    char *cut = rt_exe_name(tiny, sizeof tiny);
    EXPECT_EQ(std::strlen(tiny), 3u);
    EXPECT_EQ(cut, tiny + 1);  // the cut path still starts with its separator
    EXPECT_EQ(rt_exe_name(nullptr, 10), nullptr);
}

}  // namespace
