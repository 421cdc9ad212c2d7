// The display drivers in the order mode set-up tries them: "DirectX", "GDI", then
// "OpenGL" (which accepts only OpenGL modes, as the others refuse them); the
// Null driver is never in the list. Without X11 at build time there is no
// display driver at all.
#include "gfx/drivers/driver.h"

#ifdef VQ_HAVE_X11
#include "gfx/drivers/x11/dd_driver.h"
#include "gfx/drivers/x11/gdi_driver.h"
#include "gfx/drivers/x11/gl_driver.h"
#endif

namespace vq {

const GfxDriver *const driver_list[] = {
#ifdef VQ_HAVE_X11
    &dd_driver,
    &gdi_driver,
    &gl_driver,
#endif
    nullptr,
};

}  // namespace vq
