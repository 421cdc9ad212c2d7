// Bell requests are counted and handed out a few at a time.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/drivers/bell_requests.h"

using namespace vq;

namespace {

TEST(BellRequests, EveryRequestIsTakenAtMostAFewAtATime) {
    struct Case {
        int requests;
        unsigned most;
        // The final 0 that ends the loop is recorded too.
        std::vector<unsigned> takes;  // until one comes back 0
    };
    const Case cases[] = {
        {0, 4, {0}},
        {1, 4, {1, 0}},
        {3, 4, {3, 0}},
        {10, 4, {4, 4, 2, 0}},
        {5, 0, {0}},
    };
    // take hands out at most `most` of the pending requests; 10 requests at 4 each give 4, 4, 2
    // and then 0.
    for (const Case &c : cases) {
        BellRequests bells;
        for (int i = 0; i < c.requests; ++i) bells.add();
        std::vector<unsigned> takes;
        unsigned n = 0;
        // A do-while so that even the first zero take is recorded.
        do {
            n = bells.take(c.most);
            takes.push_back(n);
        } while (n != 0);
        EXPECT_EQ(takes, c.takes) << c.requests << " requests, " << c.most << " at most";
    }
}

TEST(BellRequests, ForgottenRequestsAreNotRung) {
    BellRequests bells;
    for (int i = 0; i < 7; ++i) bells.add();
    // forget drops all 7 pending requests; a later add counts again from none.
    bells.forget();
    EXPECT_EQ(bells.take(4), 0u);
    bells.add();
    EXPECT_EQ(bells.take(4), 1u);
}

}  // namespace
