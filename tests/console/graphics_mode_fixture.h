// A graphics mode for input tests: mode 12 on the Null driver, or on a
// driver record of the test's own; text mode again after every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/graphics_fixture.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

class GraphicsModeTest : public GraphicsFixture {
protected:
    void SetUp() override {
        setenv("VORAV", "null", 1);
        ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
        ASSERT_NE(gfx_state(), nullptr);
        empty_key_buffer();
    }
};
