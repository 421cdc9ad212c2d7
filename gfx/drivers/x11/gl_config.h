// The GLX pixel-format choice of the OpenGL driver: the attribute list for
// the choice by attributes, the lowering of the samples when nothing
// matches, and the list of the plain visual choice that comes last.
#pragma once

#include <functional>

#include "gfx/drivers/gl_attributes.h"

namespace vq {

inline constexpr int GL_ATTRIBUTE_LIST_SIZE = 64;

struct GlAttributeList {
    int values[GL_ATTRIBUTE_LIST_SIZE];  // pairs of (attribute, value), then 0
    int count;                           // ints before the ending 0
    int samples_at;                      // index of the samples value, or -1
};

// A window, no slow configuration, double buffered; then the colour bits,
// the four channels, alpha and depth always; accumulation channels and
// stencil when non-zero; sample buffers and samples when samples are asked.
// GLX has no attribute for the accumulation total: only its channels go in.
GlAttributeList gl_attribute_list(const GlAttributes &a);

// Asks `choose` with the list. When it finds nothing and the list asks for
// samples, lowers them by 2 and asks again while they stay at 0 or above.
// True once a choice is found; the list then holds the samples that found
// it (below 0 when they ran out and nothing was found).
bool gl_choose_lowering_samples(GlAttributeList &list, const std::function<bool(const int *)> &choose);

// The samples the list holds now, 0 when it asks for none.
int gl_list_samples(const GlAttributeList &list);

// The list of the plain choice of a visual: RGBA, double buffered, the
// channels and depth, stencil and accumulation channels when non-zero.
GlAttributeList gl_plain_visual_list(const GlAttributes &a);

}  // namespace vq
