// The text-mode console on a pseudo-terminal: printing through the print
// engine and the cell screen against plain writes of the same bytes, and
// the redraw that showing another page costs.
//
// Goal: printing 100 000 lines of 80 characters within 2x of writing the
// same bytes; a page switch redraws the screen in one write.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "vq/vq.h"

namespace {

constexpr int LINES = 100000;
constexpr int COLUMNS = 80, ROWS = 25;

// An 80 x 25 pseudo-terminal whose other side a thread drains, as a
// terminal would. Standard input stays empty, so that nothing waits for the
// terminal's answers.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        winsize size{ROWS, COLUMNS, 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        close(null);
        reader_ = std::thread([this] { drain(); });
    }
    ~PseudoTerminal() {
        stop_ = true;
        close(slave_);
        reader_.join();
        close(master_);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    int slave() const { return slave_; }
    long long bytes() const { return bytes_; }

private:
    int master_ = -1, slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> bytes_{0};

    void drain() {
        char buffer[65536];
        while (!stop_) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) bytes_ += n;
            else if (n < 0) std::this_thread::yield();
        }
    }
};

PseudoTerminal &terminal() {
    static PseudoTerminal pty;
    return pty;
}

// Standard output on the pseudo-terminal for the length of one benchmark;
// the results are reported on the real one afterwards.
class OutputOnTerminal {
public:
    OutputOnTerminal() {
        std::cout.flush();
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(terminal().slave(), STDOUT_FILENO);
    }
    ~OutputOnTerminal() {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    OutputOnTerminal(const OutputOnTerminal &) = delete;
    OutputOnTerminal &operator=(const OutputOnTerminal &) = delete;

private:
    int saved_ = -1;
};

const std::string &line() {
    static const std::string text = std::string(COLUMNS, 'x') + "\r\n";
    return text;
}

void print_lines_through_the_console(benchmark::State &state) {
    OutputOnTerminal on_terminal;
    for (auto _ : state) {
        for (int i = 0; i < LINES; ++i) rt_print_bytes(line().data(), static_cast<int32_t>(line().size()), 0);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(print_lines_through_the_console)->Unit(benchmark::kMillisecond)->UseRealTime();

void write_lines_plainly(benchmark::State &state) {
    OutputOnTerminal on_terminal;
    for (auto _ : state) {
        for (int i = 0; i < LINES; ++i) benchmark::DoNotOptimize(write(STDOUT_FILENO, line().data(), line().size()));
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(write_lines_plainly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Page 1 full of text; each round shows it and page 0 again: two full
// redraws, each one write.
void show_another_page(benchmark::State &state) {
    OutputOnTerminal on_terminal;
    PseudoTerminal &pty = terminal();
    rt_set_pages(1, 0);
    for (int r = 0; r < ROWS - 1; ++r) rt_print_bytes(line().data(), static_cast<int32_t>(line().size()), 0);
    rt_set_pages(0, 0);
    long long before = pty.bytes();
    for (auto _ : state) {
        rt_set_pages(-1, 1);
        rt_set_pages(-1, 0);
    }
    state.counters["bytes_per_redraw"] =
        benchmark::Counter(static_cast<double>(pty.bytes() - before) / (2.0 * static_cast<double>(state.iterations())));
}
BENCHMARK(show_another_page)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
