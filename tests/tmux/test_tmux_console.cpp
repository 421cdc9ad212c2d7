// The text-mode console on a real terminal: the console driver runs in a
// tmux pane of a private tmux server; keys are typed with send-keys and the
// screen is read back with capture-pane. Every wait polls the screen with a
// generous deadline, so a loaded machine only makes the tests slower.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::string quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr auto DEADLINE = std::chrono::seconds(30);

// One tmux server with one 80 x 25 pane running the driver with a scenario.
// The pane's shell notes the terminal settings before and after the driver
// and its exit status, then stays, so that the screen can still be read.
class Pane {
public:
    // before: shell commands run in the pane before the driver starts;
    // after: commands run when the driver returns, before its status is
    // shown; %DIR% in them is the pane's own directory.
    // program: the driver unless another program is named.
    explicit Pane(const std::string &scenario, const std::string &env = "", const std::string &before = "",
                  std::string after = "", const std::string &program = VQ_CONSOLE_DRIVER) {
        static int count = 0;
        dir_ = "/tmp/vq-tmux-" + std::to_string(getpid()) + "-" + std::to_string(++count);
        run("mkdir -p " + dir_);
        socket_ = dir_ + "/socket";
        for (size_t at = after.find("%DIR%"); at != std::string::npos; at = after.find("%DIR%"))
            after.replace(at, 5, dir_);
        std::string script = "trap true INT; " + before + "stty -g > " + dir_ + "/before; env LANG=C.UTF-8 " + env + " " +
                             program + " " + scenario + "; " + after + "echo EXIT=$?; stty -g > " + dir_ +
                             "/after; exec sleep 600";
        tmux("-f /dev/null new-session -d -x 80 -y 25 -s vq " + quote("sh -c " + quote(script)));
    }
    ~Pane() {
        tmux("kill-server");
        run("rm -rf " + dir_);
    }
    Pane(const Pane &) = delete;
    Pane &operator=(const Pane &) = delete;

    std::string tmux(const std::string &args) const { return run("tmux -S " + socket_ + " " + args + " 2>&1"); }

    std::string screen() const { return tmux("capture-pane -p -t vq"); }
    std::string screen_with_colours() const { return tmux("capture-pane -p -e -t vq"); }

    // Row r (1-based) of the screen, without trailing blanks.
    std::string row(int r) const {
        std::istringstream lines(screen());
        std::string line;
        for (int i = 1; std::getline(lines, line); ++i) {
            if (i == r) return line.erase(line.find_last_not_of(' ') + 1);
        }
        return "";
    }

    bool wait_for(const std::string &text) const {
        auto end = std::chrono::steady_clock::now() + DEADLINE;
        while (std::chrono::steady_clock::now() < end) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void keys(const std::string &names) const { tmux("send-keys -t vq " + names); }

    // The driver, the pane shell's child.
    int driver_pid() const {
        std::string shell = tmux("display -p -t vq '#{pane_pid}'");
        return std::atoi(run("pgrep -P " + shell).c_str());
    }

    // The pane terminal's settings now, as stty prints them.
    std::string settings() const {
        std::string tty = tmux("display -p -t vq '#{pane_tty}'");
        tty.erase(tty.find_last_not_of('\n') + 1);
        return run("stty -g -F " + tty);
    }
    std::string settings_in(const std::string &file) const { return read_file(dir_ + "/" + file); }

    bool terminal_restored() const {
        return read_file(dir_ + "/before") == read_file(dir_ + "/after") && !read_file(dir_ + "/before").empty();
    }

private:
    std::string dir_, socket_;
};

std::string key_lines(const std::vector<const char *> &codes) {
    std::string s;
    for (const char *c : codes) s += std::string("key ") + c + "\n";
    return s;
}

TEST(TerminalConsole, KeysReachTheBlockingRead) {
    Pane pane("keys");
    ASSERT_TRUE(pane.wait_for("ready"));
    pane.keys("F1 S-F1 C-F1 M-F1 F11 F12 Up C-Up M-Up Home DC M-a C-a é BTab Enter BSpace");
    ASSERT_TRUE(pane.wait_for("key 0008"));
    pane.keys("Escape");  // alone: it needs the timeout before it counts
    ASSERT_TRUE(pane.wait_for("key 001B"));
    pane.keys("q");
    ASSERT_TRUE(pane.wait_for("EXIT=0"));
    std::string screen = pane.screen();
    EXPECT_NE(screen.find(key_lines({"3BFF", "54FF", "5EFF", "68FF", "85FF", "86FF", "48FF", "8DFF", "98FF", "47FF",
                                     "53FF", "1EFF", "0001", "0082", "0FFF", "000D", "0008", "001B", "0071"})),
              std::string::npos)
        << screen;
    EXPECT_TRUE(pane.terminal_restored());
}

TEST(TerminalConsole, KeysReachTheNonBlockingReadAsStrings) {
    Pane pane("reads");
    ASSERT_TRUE(pane.wait_for("ready"));
    pane.keys("F1 a Up q");
    ASSERT_TRUE(pane.wait_for("EXIT=0"));
    EXPECT_NE(pane.screen().find("read FF 3B\nread 61\nread FF 48\nread 71\n"), std::string::npos) << pane.screen();
}

TEST(TerminalConsole, PrintingWrapsAndScrollsOnlyWithTheNextPrint) {
    Pane pane("wrap");
    ASSERT_TRUE(pane.wait_for("done"));
    // The first row scrolled away with the D; the cursor sat on the last
    // cell of row 25 while the full row owed its line feed.
    EXPECT_EQ(pane.row(1), "after full row: 25,80");
    EXPECT_EQ(pane.row(23), "line 24");
    EXPECT_EQ(pane.row(24), std::string(80, 'C'));
    EXPECT_EQ(pane.row(25).substr(0, 1), "D");
}

TEST(TerminalConsole, ATextViewScrollsOnlyItsRows) {
    Pane pane("view");
    ASSERT_TRUE(pane.wait_for("done"));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(pane.row(r), "row " + std::to_string(r));
    for (int r = 5; r <= 9; ++r) EXPECT_EQ(pane.row(r), "view line " + std::to_string(r - 1));
    EXPECT_EQ(pane.row(10), "");
    EXPECT_EQ(pane.row(11), "row 11");
    EXPECT_EQ(pane.row(12), "row 12");
}

TEST(TerminalConsole, ClearModes) {
    {
        Pane pane("clear");
        ASSERT_TRUE(pane.wait_for("done"));
        EXPECT_EQ(pane.row(2), "filled 2") << "mode 1 clears nothing";
        EXPECT_EQ(pane.row(3), "cleared view") << "mode 2 clears the text view rows and goes to their top";
        EXPECT_EQ(pane.row(4), "");
        EXPECT_EQ(pane.row(5), "filled 5");
        EXPECT_EQ(pane.row(20), "kept");
    }
    Pane pane("clear", "VQ_CLEAR_ALL=1");
    ASSERT_TRUE(pane.wait_for("done"));
    EXPECT_EQ(pane.row(1), "after clear 0");
    for (int r = 2; r <= 24; ++r) EXPECT_EQ(pane.row(r), "") << r;
}

// The cells of a capture with colours: each character with the foreground
// and background in force, -1 for the terminal's default.
struct ColouredCell {
    char ch;
    int fore, back;
};

std::vector<std::vector<ColouredCell>> coloured_rows(const std::string &capture) {
    std::vector<std::vector<ColouredCell>> rows(1);
    int fore = -1, back = -1;
    for (size_t i = 0; i < capture.size(); ++i) {
        char c = capture[i];
        if (c == '\n') {
            rows.emplace_back();
        } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            size_t end = capture.find('m', i);
            std::istringstream params(capture.substr(i + 2, end - i - 2));
            std::string p;
            while (std::getline(params, p, ';')) {
                int v = p.empty() ? 0 : std::stoi(p);
                if (v == 0) fore = back = -1;
                else if (v >= 30 && v <= 37) fore = v - 30;
                else if (v >= 90 && v <= 97) fore = v - 90 + 8;
                else if (v == 39) fore = -1;
                else if (v >= 40 && v <= 47) back = v - 40;
                else if (v >= 100 && v <= 107) back = v - 100 + 8;
                else if (v == 49) back = -1;
            }
            i = end;
        } else {
            rows.back().push_back({c, fore, back});
        }
    }
    return rows;
}

// The console's colour numbers have blue in bit 0 and red in bit 2; the
// terminal's the other way round.
int terminal_colour(int console) {
    return ((console & 1) << 2) | (console & 2) | ((console & 4) >> 2) | (console & 8);
}

TEST(TerminalConsole, ColoursMeanTheConsolesSixteen) {
    Pane pane("colours");
    ASSERT_TRUE(pane.wait_for("done"));
    auto rows = coloured_rows(pane.screen_with_colours());
    ASSERT_GE(rows.size(), 5u);
    for (int c = 0; c < 16; ++c) {
        const ColouredCell &fg = rows[0][static_cast<size_t>(c * 3)];
        EXPECT_EQ(fg.ch, 'F');
        EXPECT_EQ(fg.fore, terminal_colour(c)) << "foreground " << c;
        const ColouredCell &bg = rows[1][static_cast<size_t>(c * 3)];
        EXPECT_EQ(bg.ch, 'B');
        EXPECT_EQ(bg.back, terminal_colour(c)) << "background " << c;
    }
    EXPECT_EQ(rows[2][0].fore, 11) << "yellow";
    EXPECT_EQ(rows[2][0].back, 4) << "on blue";
    EXPECT_EQ(rows[3][0].fore, 11) << "the kept foreground";
    EXPECT_EQ(rows[3][0].back, 1) << "on red";
    EXPECT_EQ(pane.row(5), "previous ok");
}

TEST(TerminalConsole, CursorPlacementAndItsErrors) {
    Pane pane("cursor");
    ASSERT_TRUE(pane.wait_for("done"));
    EXPECT_EQ(pane.row(10), "    Y              X");
    // Placed at row 10 column 20 with the cursor shown before; row 0 kept the
    // row; row 30 and column 81 refused with error 1; hidden before the last.
    EXPECT_EQ(pane.row(12), "placed 10A14 kept A05 refused 0/1 wide 0 hidden-before 0");
}

TEST(TerminalConsole, FourPagesShownInTurn) {
    Pane pane("pages");
    ASSERT_TRUE(pane.wait_for("page zero refused 5"));
    for (int p = 1; p < 4; ++p) {
        pane.keys("x");
        ASSERT_TRUE(pane.wait_for("page " + std::to_string(p) + " text"));
        EXPECT_EQ(pane.screen().find("page zero"), std::string::npos) << "page " << p << " replaced page 0";
    }
    pane.keys("x");
    ASSERT_TRUE(pane.wait_for("done"));
    EXPECT_EQ(pane.row(1), "page zero refused 5");
}

TEST(TerminalConsole, LineEditorKeys) {
    struct Case {
        const char *name;
        const char *initial;
        std::vector<std::string> key_groups;  // sent one group after another
        const char *result;
    };
    std::string hundred;
    for (int i = 0; i < 10; ++i) hundred += "0123456789";
    const Case cases[] = {
        {"moving, deleting, inserting and tabs", "hello",
         {"Left Left BSpace X Home Y End Tab Z Left DC Right DC Home Right W F1 Enter"}, "[YWheXlo  ]"},
        {"Esc deletes everything; line feed ends", "junk", {"Escape", "o k C-j"}, "[ok]"},
        {"Up and Down move by a screen width", hundred.c_str(), {"Home Down X Up Y Enter"},
         "[0Y123456789"},
    };
    for (const Case &c : cases) {
        Pane pane("edit", std::string("VQ_EDIT_TEXT=") + c.initial);
        ASSERT_TRUE(pane.wait_for("> ")) << c.name;
        for (const std::string &group : c.key_groups) {
            pane.keys(group);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ASSERT_TRUE(pane.wait_for("done")) << c.name;
        EXPECT_NE(pane.screen().find(c.result), std::string::npos) << c.name << "\n" << pane.screen();
    }
}

TEST(TerminalConsole, LineEditorMovesDownAndInsertsAcrossRows) {
    std::string hundred;
    for (int i = 0; i < 10; ++i) hundred += "0123456789";
    Pane pane("edit", "VQ_EDIT_TEXT=" + hundred);
    ASSERT_TRUE(pane.wait_for("> "));
    pane.keys("Home Down X Enter");
    ASSERT_TRUE(pane.wait_for("done"));
    // "> " takes two cells: position 80 is column 3 of the second row.
    EXPECT_EQ(pane.row(2).substr(0, 3), "89X");
}

TEST(TerminalConsole, HangupPostsTheCloseKeyAndTheTerminalIsRestored) {
    for (const char *signal : {"HUP", "TERM"}) {
        Pane pane("close");
        ASSERT_TRUE(pane.wait_for("ready"));
        run(std::string("kill -") + signal + " " + std::to_string(pane.driver_pid()));
        ASSERT_TRUE(pane.wait_for("EXIT=0")) << signal;
        EXPECT_NE(pane.screen().find("close key"), std::string::npos) << signal;
        EXPECT_TRUE(pane.terminal_restored()) << signal;
    }
}

TEST(TerminalConsole, CtrlCEndsTheProgramWithTheTerminalRestored) {
    Pane pane("keys");
    ASSERT_TRUE(pane.wait_for("ready"));
    pane.keys("a");
    ASSERT_TRUE(pane.wait_for("key 0061"));
    pane.keys("C-c");
    ASSERT_TRUE(pane.wait_for("EXIT=130"));
    EXPECT_EQ(pane.screen().find("key 0003"), std::string::npos) << "Ctrl+C is no key";
    EXPECT_TRUE(pane.terminal_restored());
}

// The pane's shell runs the driver as a job: Ctrl+Z stops it and gives the
// shell the terminal, which notes its settings and brings the job back.
TEST(TerminalConsole, AStopPutsTheTerminalBackAndContinuingMakesItRawAgain) {
    Pane pane("keys", "", "set -m; ", "stty -g > %DIR%/stopped; fg; ");
    ASSERT_TRUE(pane.wait_for("ready"));
    EXPECT_NE(pane.settings(), pane.settings_in("before")) << "raw while the program runs";
    pane.keys("C-z");
    pane.keys("a");
    ASSERT_TRUE(pane.wait_for("key 0061"));
    EXPECT_NE(pane.settings(), pane.settings_in("before")) << "raw again";
    pane.keys("q");
    ASSERT_TRUE(pane.wait_for("EXIT=0"));
    EXPECT_EQ(pane.settings_in("stopped"), pane.settings_in("before")) << "as found while stopped";
    EXPECT_TRUE(pane.terminal_restored());
}

// The sanitizer builds keep SIGSEGV to themselves unless told to let the
// program's own handler run first.
TEST(TerminalConsole, ACrashLeavesTheTerminalAsItWasFound) {
    for (const char *scenario : {"segv", "abort"}) {
        Pane pane(scenario, "ASAN_OPTIONS=allow_user_segv_handler=1");
        ASSERT_TRUE(pane.wait_for("ready")) << scenario;
        pane.keys("x");
        ASSERT_TRUE(pane.wait_for("EXIT=")) << scenario;
        EXPECT_EQ(pane.screen().find("EXIT=0"), std::string::npos) << scenario;
        EXPECT_TRUE(pane.terminal_restored()) << scenario;
    }
}

TEST(TerminalConsole, PrintingStartsWhereTheTerminalsCursorWas) {
    Pane pane("where", "", "echo one; echo two; printf three; ");
    ASSERT_TRUE(pane.wait_for("done"));
    EXPECT_EQ(pane.row(3), "threehere 3,10");
}

TEST(TerminalConsole, ModeSetReturnsToAClearedTextScreen) {
    Pane pane("mode");
    ASSERT_TRUE(pane.wait_for("done"));
    EXPECT_EQ(pane.row(1), "text again 80x25");
}

TEST(TerminalConsole, CodePageBytesShowAsTheirCharacters) {
    Pane pane("codepage");
    ASSERT_TRUE(pane.wait_for("done"));
    EXPECT_EQ(pane.row(1), "╔═╗ ░▒▓█ éàç ☺♥");
}

TEST(TerminalConsole, TheMenuExampleRunsOnTheTerminal) {
    Pane pane("", "", "", "", VQ_TERMINAL_MENU);
    ASSERT_TRUE(pane.wait_for("Choose with the arrow keys"));
    pane.keys("Right Enter");
    ASSERT_TRUE(pane.wait_for("Name:"));
    pane.keys("A n n a Enter Left Enter");
    ASSERT_TRUE(pane.wait_for("Hello, Anna!"));
    pane.keys("Right Right Enter");
    ASSERT_TRUE(pane.wait_for("line 30 of 30"));
    // The log scrolled within rows 5 to 20, its last line feed leaving row
    // 20 empty; the status rows below stayed.
    EXPECT_EQ(pane.row(19), "line 30 of 30");
    EXPECT_EQ(pane.row(20), "");
    EXPECT_NE(pane.row(23).find("arrows move"), std::string::npos);
    EXPECT_NE(pane.row(3).find("Greet"), std::string::npos) << "the menu stayed";
    pane.keys("Escape");
    ASSERT_TRUE(pane.wait_for("EXIT=0"));
    EXPECT_NE(pane.screen().find("Goodbye."), std::string::npos);
    EXPECT_TRUE(pane.terminal_restored());
}

TEST(RedirectedConsole, OutputHoldsExactlyTheBytesPrinted) {
    std::string file = "/tmp/vq-plain-" + std::to_string(getpid());
    run(std::string(VQ_CONSOLE_DRIVER) + " plain > " + file + " < /dev/null");
    std::string expected = std::string("a\tb\r\nc\x07\x08\x0c\x01\x1b[31m\xff") + "zone" + std::string(10, ' ') +
                           "-42 \r\nend";
    EXPECT_EQ(read_file(file), expected);
    unlink(file.c_str());
}

}  // namespace
