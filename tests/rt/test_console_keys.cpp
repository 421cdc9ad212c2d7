#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/term/term_keys.h"
#include "rt/console_text.h"
#include "vq/vq.h"

namespace vq {
namespace {

// The console's key path from terminal bytes on, without the terminal: the
// bytes are parsed as they would be read, and every event goes to the ring.
void type_bytes(const std::string &bytes) {
    std::vector<TermKeyEvent> events;
    term_keys_parse(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), events);
    for (const TermKeyEvent &e : events) con_key_event(e);
}

std::vector<int> take_all() {
    std::vector<int> codes;
    for (int code = con_take_key(); code != -1; code = con_take_key()) codes.push_back(code);
    return codes;
}

class ConsoleKeys : public testing::Test {
protected:
    void SetUp() override { take_all(); }
    void TearDown() override { take_all(); }
};

// Progressive keyboard protocol: left Alt down and up, keypad digits down
// and up with Alt held, F1 with Alt.
const std::string ALT_DOWN = "\x1b[57443;3u";
const std::string ALT_UP = "\x1b[57443;3:3u";
std::string keypad(int digit, bool down) {
    return "\x1b[" + std::to_string(57399 + digit) + (down ? ";3u" : ";3:3u");
}

TEST_F(ConsoleKeys, AltWithKeypadDigitsEntersACharacterOnRelease) {
    type_bytes(ALT_DOWN + keypad(6, true) + keypad(6, false) + keypad(5, true) + keypad(5, false));
    EXPECT_EQ(con_peek_key(), -1) << "nothing before Alt is released";
    type_bytes(ALT_UP);
    EXPECT_EQ(take_all(), std::vector<int>{65});

    // Only the low byte counts: 321 gives 65 as well, and a long number
    // neither overflows nor loses its low byte.
    type_bytes(ALT_DOWN + keypad(3, true) + keypad(2, true) + keypad(1, true) + ALT_UP);
    std::string many = ALT_DOWN;
    for (int i = 0; i < 40; ++i) many += keypad(9, true);
    type_bytes(many + keypad(7, true) + ALT_UP);  // 99...997 = 10^41 - 3, which is 253 modulo 256
    EXPECT_EQ(take_all(), (std::vector<int>{65, 253}));
}

TEST_F(ConsoleKeys, AnotherKeyDiscardsThePendingNumber) {
    type_bytes(ALT_DOWN + keypad(6, true) + keypad(6, false) + "\x1b[1;3P" + "\x1b[1;3:3P" + ALT_UP);
    EXPECT_EQ(take_all(), std::vector<int>{0x68FF});
}

TEST_F(ConsoleKeys, KeypadDigitsWithoutAltAreDigits) {
    type_bytes("\x1b[57405u\x1b[57405;1:3u\x1b[54u");
    EXPECT_EQ(take_all(), (std::vector<int>{'6', '6'}));
}

TEST_F(ConsoleKeys, AFullRingKeepsTheLast511) {
    for (int i = 0; i < 600; ++i) con_post_key(1 + i % 250);
    std::vector<int> codes = take_all();
    ASSERT_EQ(codes.size(), 511u);
    for (int i = 0; i < 511; ++i) EXPECT_EQ(codes[static_cast<size_t>(i)], 1 + (89 + i) % 250) << i;
}

TEST_F(ConsoleKeys, QueriesReadWithoutConsumingOrAsTwoBytes) {
    type_bytes("\x1bOPx");
    EXPECT_EQ(con_key_waiting(), 1);
    EXPECT_EQ(con_key_waiting(), 1) << "the test consumes nothing";
    StringDescriptor *f1 = con_key_read();
    ASSERT_EQ(VQ_STR_LENGTH(f1), 2);
    EXPECT_EQ(static_cast<unsigned char>(f1->data[0]), 255);
    EXPECT_EQ(f1->data[1], ';');
    rt_str_release_temp(f1);
    EXPECT_EQ(con_key_wait(), 'x');
    EXPECT_EQ(con_key_waiting(), 0);
    StringDescriptor *none = con_key_read();
    EXPECT_EQ(VQ_STR_LENGTH(none), 0);
}

TEST_F(ConsoleKeys, PostingSetsTheFlagThatEveryCheckAndTakeClears) {
    con_check_posted();
    EXPECT_EQ(con_check_posted(), 0);
    con_post_key('a');
    EXPECT_EQ(con_check_posted(), 1);
    EXPECT_EQ(con_check_posted(), 0);
    con_post_key('b');
    EXPECT_EQ(con_take_key(), 'a');
    EXPECT_EQ(con_check_posted(), 0) << "a take clears the flag";
}

TEST_F(ConsoleKeys, CloseNotificationsPostTheCloseKeyAndOthersAreLeftAlone) {
    EXPECT_EQ(con_close_handler(CON_CLOSE_EVENT), 1);
    EXPECT_EQ(con_close_handler(CON_LOGOFF_EVENT), 1);
    EXPECT_EQ(con_close_handler(CON_SHUTDOWN_EVENT), 1);
    EXPECT_EQ(con_close_handler(0), 0);  // Ctrl+C
    EXPECT_EQ(con_close_handler(1), 0);  // Ctrl+Break
    EXPECT_EQ(take_all(), (std::vector<int>{VQ_KEY_CLOSE, VQ_KEY_CLOSE, VQ_KEY_CLOSE}));
}

}  // namespace
}  // namespace vq
