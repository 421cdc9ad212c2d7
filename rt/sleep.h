// The slicing rule that both sleeps share, the console's and the graphics
// screen's; each passes its own "key posted" test.
#pragma once

namespace vq {

// n = -1 waits for a key (tested before the first pause, so a key that came
// earlier ends it at once), or until input_ended (when given) says that no
// key can come any more; n >= 100 sleeps in 50 ms slices, testing at 0, 50,
// 100 ... ms but never in the last 1-50 ms, and takes its full time when no
// key comes. Returns false, having slept nothing, when n is below 100 and
// not -1: the caller's short-sleep rule applies then.
bool sleep_interruptible(int n, int (*check_posted)(), bool (*input_ended)() = nullptr);

}  // namespace vq
