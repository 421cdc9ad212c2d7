// Choosing and starting a display driver for a new mode.
#include <strings.h>

#include <initializer_list>

#include "gfx/core/mode.h"
#include "gfx/drivers/capture.h"
#include "gfx/drivers/driver.h"

namespace vq {

namespace {

const GfxDriver *const *list_in_use = driver_list;

enum class Scope { named_only, every_driver };

// A driver is tried with the requested refresh rate, then with 0; a failed
// init is always followed by the driver's exit, which releases whatever the
// init got before it failed.
bool try_driver(const GfxDriver &driver, const DriverRequest &request, int flags) {
    for (int rate : {request.refresh_rate, 0}) {
        if (driver.init &&
            driver.init(request.title, request.width, request.height, request.depth, rate, flags) == 0)
            return true;
        if (driver.exit) driver.exit();
    }
    return false;
}

const GfxDriver *run_pass(const GfxDriver *const *list, const char *name, Scope scope, const DriverRequest &request,
                          int flags) {
    for (const GfxDriver *const *d = list; *d; ++d) {
        if (scope == Scope::named_only && strcasecmp((*d)->name, name) != 0) continue;
        if (try_driver(**d, request, flags)) return *d;
    }
    return nullptr;
}

}  // namespace

const GfxDriver *choose_driver(const GfxDriver *const *list, const char *name, const DriverRequest &request,
                               int flags) {
    if (vq::capture_active() || flags == SF_NULL_DRIVER || (name && strcasecmp(name, "null") == 0))
        return &null_driver;
    const GfxDriver *found = nullptr;
    if (name) {
        found = run_pass(list, name, Scope::named_only, request, flags);
        if (!found) found = run_pass(list, name, Scope::every_driver, request, flags);
        if (!found) found = run_pass(list, name, Scope::named_only, request, flags);
    } else {
        found = run_pass(list, name, Scope::every_driver, request, flags);
    }
    if (!found) found = run_pass(list, name, Scope::every_driver, request, flags ^ SF_FULL_SCREEN);
    return found;
}

const GfxDriver *const *mode_driver_list() { return list_in_use; }
void mode_set_driver_list(const GfxDriver *const *list) { list_in_use = list ? list : driver_list; }

}  // namespace vq
