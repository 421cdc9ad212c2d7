// The capture's animation: a frame whenever the screen changed and a frame
// interval of virtual time has passed since the last one, each frame after
// the first holding only the rectangle that changed.
#pragma once

#include <string>

#include "gfx/drivers/capture.h"

namespace vq {

// Creates the file; returns an empty string or why it cannot.
std::string gif_recorder_open(const CaptureOptions &options);

extern const CaptureObserver gif_recorder;

}  // namespace vq
