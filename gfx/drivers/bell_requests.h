// Bells asked for by any thread and rung by the window thread on its own
// connection, each one, a few at a time.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace vq {

class BellRequests {
public:
    void add() { pending_.fetch_add(1); }

    // Takes at most `most` of the waiting requests and returns how many;
    // the rest wait for the next take, so a print of thousands of bells
    // rings them all without holding up one pass.
    unsigned take(unsigned most) {
        uint64_t waiting = pending_.load();
        uint64_t taken = 0;
        do {
            taken = std::min<uint64_t>(waiting, most);
        } while (taken != 0 && !pending_.compare_exchange_weak(waiting, waiting - taken));
        return static_cast<unsigned>(taken);
    }

    void forget() { pending_.store(0); }

private:
    // 64 bits: no count of printed bells reaches the wrap.
    std::atomic<uint64_t> pending_{0};
};

}  // namespace vq
