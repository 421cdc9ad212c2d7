// Emulated port reads: the DAC data port reads the palette back, sharing the
// index and component shift with the DAC writes; the input status port waits
// for a retrace and always reports one.
#include "gfx/core/palette.h"
#include "gfx/drivers/driver.h"
#include "vq/state.h"

namespace vq {

namespace {

constexpr int INPUT_STATUS = 0x3DA;
constexpr int RETRACE_BIT = 8;
constexpr int NOT_EMULATED = -1;

int read_dac(const GfxState &state) {
    if (state.depth > 8) return NOT_EMULATED;
    DacState &dac = dac_state();
    int mask = state.default_palette->count - 1;
    int value = static_cast<int>((state.device_palette[dac.index] >> dac.shift) & 63);
    dac.shift += 8;
    if (dac.shift > DAC_LAST_SHIFT) {
        dac.shift = DAC_FIRST_SHIFT;
        dac.index = (dac.index + 1) & mask;
    }
    return value;
}

}  // namespace

extern "C" int gfx_port_in(int port) {
    GfxState *state = gfx_state();
    if (!state) return NOT_EMULATED;
    switch (port & 0xFFFF) {
    case DAC_DATA: return read_dac(*state);
    case INPUT_STATUS:
        if (state->driver && state->driver->wait_vsync) state->driver->wait_vsync();
        return RETRACE_BIT;
    default: return NOT_EMULATED;
    }
}

}  // namespace vq
