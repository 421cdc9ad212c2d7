/*
 * Builds the zero-ended GLX attribute lists that the OpenGL driver hands to its pixel-format
 * choice, and retries that choice with fewer samples. Each add writes a pair and then rewrites the
 * ending 0, so a list is ended after every step. samples_at records where the samples value sits,
 * so the retry can lower it in place.
 */
#include "gfx/drivers/x11/gl_config.h"

#include <GL/glx.h>

namespace vq {

namespace {

void add(GlAttributeList &list, int attribute, int value) {
    // The longest list has 17 pairs; the room of 64 ints cannot run out.
    list.values[list.count++] = attribute;
    list.values[list.count++] = value;
    list.values[list.count] = 0;
}

// A zero value leaves the attribute out of the list altogether instead of asking for zero bits.
void add_if_set(GlAttributeList &list, int attribute, int value) {
    if (value) add(list, attribute, value);
}

GlAttributeList empty_list() {
    GlAttributeList list{};
    list.samples_at = -1;
    return list;
}

void add_channels_and_depth(GlAttributeList &list, const GlAttributes &a) {
    add(list, GLX_RED_SIZE, a.red_bits);
    add(list, GLX_GREEN_SIZE, a.green_bits);
    add(list, GLX_BLUE_SIZE, a.blue_bits);
    add(list, GLX_ALPHA_SIZE, a.alpha_bits);
    add(list, GLX_DEPTH_SIZE, a.depth_bits);
}

void add_accumulation_channels(GlAttributeList &list, const GlAttributes &a) {
    add_if_set(list, GLX_ACCUM_RED_SIZE, a.accum_red_bits);
    add_if_set(list, GLX_ACCUM_GREEN_SIZE, a.accum_green_bits);
    add_if_set(list, GLX_ACCUM_BLUE_SIZE, a.accum_blue_bits);
    add_if_set(list, GLX_ACCUM_ALPHA_SIZE, a.accum_alpha_bits);
}

}  // namespace

GlAttributeList gl_attribute_list(const GlAttributes &a) {
    GlAttributeList list = empty_list();
    add(list, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT);
    add(list, GLX_CONFIG_CAVEAT, GLX_NONE);
    add(list, GLX_DOUBLEBUFFER, True);
    add(list, GLX_BUFFER_SIZE, a.color_bits);
    add_channels_and_depth(list, a);
    add_accumulation_channels(list, a);
    add_if_set(list, GLX_STENCIL_SIZE, a.stencil_bits);
    if (a.samples) {
        add(list, GLX_SAMPLE_BUFFERS, 1);
        add(list, GLX_SAMPLES, a.samples);
        // add has just put the samples value last, so it sits at count - 1.
        list.samples_at = list.count - 1;
    }
    return list;
}

bool gl_choose_lowering_samples(GlAttributeList &list, const std::function<bool(const int *)> &choose) {
    if (choose(list.values)) return true;
    if (list.samples_at < 0) return false;
    int &samples = list.values[list.samples_at];
    // Asking for 4 tries 4, then 2, then 0; when all of them fail, the loop leaves -2 in the list.
    // An odd 3 tries 3, then 1.
    for (samples -= 2; samples >= 0; samples -= 2) {
        if (choose(list.values)) return true;
    }
    return false;
}

int gl_list_samples(const GlAttributeList &list) {
    // A samples_at of -1, set by empty_list, means the list asks for no samples.
    return list.samples_at < 0 ? 0 : list.values[list.samples_at];
}

GlAttributeList gl_plain_visual_list(const GlAttributes &a) {
    GlAttributeList list = empty_list();
    // GLX_RGBA and GLX_DOUBLEBUFFER are flags without a value here.
    list.values[list.count++] = GLX_RGBA;
    list.values[list.count++] = GLX_DOUBLEBUFFER;
    add_channels_and_depth(list, a);
    add_if_set(list, GLX_STENCIL_SIZE, a.stencil_bits);
    add_accumulation_channels(list, a);
    list.values[list.count] = 0;
    return list;
}

}  // namespace vq
