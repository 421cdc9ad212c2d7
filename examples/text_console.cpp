// Text console in graphics mode: mode 12 (80 x 30 cells of 8 x 16 pixels).
// Prints text and numbers in print zones, scrolls the whole screen, then a
// text view of rows 12 to 20 only, switches to 80 x 60 cells of the small
// font, reads a cell back, and reads a line typed by the user. A key or the
// close button ends it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vq/vq.h"

namespace {

constexpr uint32_t BLUE = 1, CYAN = 3, GREY = 7, WHITE = 15, YELLOW = 14;
constexpr int KEEP_BACKGROUND = 2;
constexpr int PAUSE_MS = 40;

void say(const char *text, int flags = VQ_PRINT_LINE_END) { rt_print_string(rt_str_from_cstr(text), flags); }

void colour(uint32_t fore) { rt_color(fore, 0, KEEP_BACKGROUND); }

void title(const char *text) {
    rt_color(WHITE, BLUE, 0);
    say(text);
    rt_color(GREY, 0, 0);
}

void numbers_in_zones() {
    title(" Numbers in print zones (every 14 columns) ");
    for (int i = 1; i <= 15; ++i) rt_print_int(i * i * i, VQ_PRINT_ZONE);
    rt_print_double(3.14159265358979, VQ_PRINT_ZONE);
    rt_print_single(-0.5f, VQ_PRINT_LINE_END);
}

void scroll_whole_screen() {
    title(" Scrolling the whole screen ");
    for (int i = 1; i <= 40; ++i) {
        colour(i % 2 ? CYAN : GREY);
        std::string line = "line " + std::to_string(i) + " of 40:" + std::string(static_cast<size_t>(i), '=');
        say(line.c_str());
        rt_sleep(PAUSE_MS);
    }
}

void scroll_text_view() {
    rt_clear_screen(0);
    title(" A text view of rows 12 to 20: only these rows scroll ");
    rt_move_cursor(22, 1, -1);
    say("Row 22 lies below the view and stays where it is.");
    rt_text_view(12, 20, 1);
    colour(YELLOW);
    for (int i = 1; i <= 25; ++i) {
        std::string line = "inside the view, line " + std::to_string(i);
        say(line.c_str());
        rt_sleep(PAUSE_MS);
    }
    rt_text_view(0, 0, 0);
}

void small_font() {
    rt_text_size(80, 60);
    int columns = 0, rows = 0;
    rt_get_text_size(&columns, &rows);
    char line[96];
    std::snprintf(line, sizeof line, " Now %d x %d cells with the 8 x 8 font ", columns, rows);
    title(line);
    say("Box drawing and other code page 437 characters: \xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB \x03\x04\x05\x06");
    std::snprintf(line, sizeof line, "The cell at column 1, row 2 holds character %d ('%c').",
                  rt_read_screen(1, 2, 0), rt_read_screen(1, 2, 0));
    say(line);
}

void read_a_line() {
    say("");
    StringDescriptor name{};
    colour(WHITE);
    if (gfx_read_line(rt_str_from_cstr("What is your name"), &name, 0, 1, 1) != VQ_OK) {
        say("No line could be read.");
        return;
    }
    std::string greeting = "Hello, " + std::string(name.data ? name.data : "", static_cast<size_t>(VQ_STR_LENGTH(&name))) + "!";
    colour(YELLOW);
    say(greeting.c_str());
    std::free(name.data);
}

}  // namespace

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    if (gfx_screen(12, 0, 0, 0, 0) != 0) {
        std::fprintf(stderr, "text_console: no graphics mode could be set\n");
        return 1;
    }
    numbers_in_zones();
    scroll_whole_screen();
    scroll_text_view();
    small_font();
    read_a_line();
    colour(GREY);
    say("Press a key to end.", 0);
    rt_sleep(-1);
    rt_end(0);
}
