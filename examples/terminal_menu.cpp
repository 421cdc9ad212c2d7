// A text-mode program on the terminal: a coloured menu whose highlight the
// arrow keys move, a name read with the line editor, and a log in a text
// view of rows 5 to 20 that scrolls on its own. Esc, q or the close signal
// (SIGHUP, SIGTERM) ends it.
#include <cstring>
#include <string>

#include "vq/vq.h"

namespace {

constexpr uint32_t BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, GREY = 7, YELLOW = 14, WHITE = 15;
constexpr int KEY_ESC = 27, KEY_ENTER = 13;
constexpr int KEY_UP = VQ_KEY_EXTENDED(0x48), KEY_DOWN = VQ_KEY_EXTENDED(0x50);
constexpr int KEY_LEFT = VQ_KEY_EXTENDED(0x4B), KEY_RIGHT = VQ_KEY_EXTENDED(0x4D);
constexpr int LOG_TOP = 5, LOG_BOTTOM = 20, STATUS_ROW = 23, MENU_ROW = 3;

const char *const items[] = {"Greet", "Your name", "Count to 30", "Colours", "Quit"};
constexpr int ITEM_COUNT = 5;
constexpr int ITEM_WIDTH = 15;

void put(const std::string &text) { rt_print_bytes(text.data(), static_cast<int32_t>(text.size()), 0); }

// Everything outside the log is drawn with the text view over the whole
// screen (cursor placement keeps to the view), then the log's view and its
// cursor come back.
struct OutsideTheLog {
    int col = 1, row = 1;
    OutsideTheLog() {
        rt_get_cursor(&col, &row);
        rt_text_view(0, 0, 0);
    }
    ~OutsideTheLog() {
        rt_text_view(LOG_TOP, LOG_BOTTOM, 0);
        rt_move_cursor(row, col, -1);
        rt_color(GREY, BLACK, 0);
    }
};

void draw_menu(int selected) {
    OutsideTheLog outside;
    for (int i = 0; i < ITEM_COUNT; ++i) {
        rt_move_cursor(MENU_ROW, 2 + i * ITEM_WIDTH, -1);
        if (i == selected) rt_color(BLACK, CYAN, 0);
        else rt_color(WHITE, BLUE, 0);
        std::string label = " " + std::string(items[i]) + " ";
        label.resize(ITEM_WIDTH - 1, ' ');
        put(label);
    }
}

void draw_frame() {
    rt_color(GREY, BLACK, 0);
    rt_clear_screen(0);
    rt_color(YELLOW, BLUE, 0);
    put(" Vellumark terminal menu" + std::string(80 - 24, ' '));
    rt_color(GREY, BLACK, 0);
    rt_move_cursor(STATUS_ROW, 1, -1);
    put(" \x1b\x1a arrows move   Enter chooses   Esc or q ends ");
    rt_move_cursor(STATUS_ROW + 1, 1, -1);
    rt_color(GREEN, BLACK, 0);
    put(" \xC4\xC4 the log above scrolls within rows 5 to 20 \xC4\xC4");
    rt_text_view(LOG_TOP, LOG_BOTTOM, 1);
    rt_color(GREY, BLACK, 0);
}

void log_line(const std::string &text, uint32_t colour = GREY) {
    rt_color(colour, BLACK, 0);
    put(text + "\r\n");
    rt_color(GREY, BLACK, 0);
}

void read_name(StringDescriptor *name) {
    rt_color(YELLOW, BLACK, 0);
    put("Name: ");
    rt_color(WHITE, BLACK, 0);
    rt_line_edit(name, 0);
    put("\r\n");
}

void choose(int item, StringDescriptor *name, bool *quit) {
    std::string who = name->data ? std::string(name->data, static_cast<size_t>(VQ_STR_LENGTH(name))) : "";
    switch (item) {
    case 0: log_line("Hello, " + (who.empty() ? std::string("stranger") : who) + "!", YELLOW); break;
    case 1: read_name(name); break;
    case 2:
        for (int i = 1; i <= 30; ++i) log_line("line " + std::to_string(i) + " of 30", i % 2 ? CYAN : GREY);
        break;
    case 3:
        for (uint32_t c = 0; c < 16; ++c) {
            rt_color(c, c == 0 ? GREY : BLACK, 0);
            put("\xDB\xDB");
        }
        log_line("");
        break;
    default: *quit = true; break;
    }
}

}  // namespace

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    StringDescriptor name{};
    int selected = 0;
    bool quit = false;
    draw_frame();
    draw_menu(selected);
    log_line("Choose with the arrow keys and Enter.", GREEN);
    while (!quit) {
        int key = rt_key_wait();
        if (key == 0 || key == KEY_ESC || key == 'q' || key == VQ_KEY_CLOSE) break;
        if (key == KEY_LEFT || key == KEY_UP) selected = (selected + ITEM_COUNT - 1) % ITEM_COUNT;
        else if (key == KEY_RIGHT || key == KEY_DOWN) selected = (selected + 1) % ITEM_COUNT;
        else if (key == KEY_ENTER) choose(selected, &name, &quit);
        draw_menu(selected);
    }
    rt_text_view(0, 0, 0);
    rt_color(GREY, BLACK, 0);
    rt_move_cursor(25, 1, -1);
    put("Goodbye.\r\n");
    rt_end(0);
}
