// The display drivers in the order mode set-up tries them. The display
// drivers join here as they are built, in the order "DirectX", "GDI",
// "OpenGL"; the Null driver is never in the list.
#include "gfx/drivers/driver.h"

const GfxDriver *const driver_list[] = {nullptr};
