// The value of VQ_CAPTURE: options in front, the file name last.
#include <string>
#include <string_view>

#include "gfx/drivers/capture.h"

namespace vq {

namespace {

// One option: where its value goes, its highest allowed value, and whether it has been read
// already.
struct OptionSlot {
    std::string_view name;
    int *value;
    int high;
    bool seen = false;
};

OptionSlot *option_at_front(std::string_view text, OptionSlot *slots, int count) {
    for (int i = 0; i < count; ++i) {
        OptionSlot &slot = slots[i];
        // An option already read is never matched again, so in "fps=5,fps=6,a.gif" the file name
        // is "fps=6,a.gif".
        if (!slot.seen && text.size() > slot.name.size() && text.starts_with(slot.name) &&
            text[slot.name.size()] == '=')
            return &slot;
    }
    return nullptr;
}

// Digits only, so that neither a sign nor an overflow can slip through.
bool parse_whole_number(std::string_view digits, int high, int &value) {
    // With six digits at most, n stays below 1000000, so the sum cannot overflow an int.
    if (digits.empty() || digits.size() > 6) return false;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    // On failure `value` is left untouched.
    if (n < 1 || n > high) return false;
    value = n;
    return true;
}

}  // namespace

std::string capture_parse_options(const char *text, CaptureOptions &options) {
    // The options are parsed into a copy, and the caller's are only replaced once the whole value
    // is accepted.
    CaptureOptions result;
    OptionSlot slots[] = {{"fps", &result.fps, CAPTURE_MAX_FPS}, {"scale", &result.scale, CAPTURE_MAX_SCALE}};
    std::string_view rest = text ? text : "";
    // Options are read while one stands at the front; whatever is left, commas included, is the
    // file name.
    while (OptionSlot *slot = option_at_front(rest, slots, 2)) {
        rest.remove_prefix(slot->name.size() + 1);
        const size_t comma = rest.find(',');
        if (comma == std::string_view::npos)
            return std::string(slot->name) + "=" + std::string(rest) + " is not followed by a file name";
        if (!parse_whole_number(rest.substr(0, comma), slot->high, *slot->value))
            return std::string(slot->name) + " must be a whole number from 1 to " + std::to_string(slot->high);
        slot->seen = true;
        rest.remove_prefix(comma + 1);
    }
    if (rest.empty()) return "no file named";
    result.gif_path = std::string(rest);
    options = result;
    return {};
}

// Writing both options means a file name that itself begins "fps=" or "scale=" is read back as the
// name.
std::string capture_options_text(const CaptureOptions &options) {
    return "fps=" + std::to_string(options.fps) + ",scale=" + std::to_string(options.scale) + "," +
           options.gif_path;
}

}  // namespace vq
