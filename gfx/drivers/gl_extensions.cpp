#include "gfx/drivers/gl_extensions.h"

#include <cstring>

namespace vq {

namespace {

constexpr size_t LIMIT = GL_EXTENSION_TEXT_SIZE - 1;

// Appends as much of `part` as fits after `used` characters; returns the
// new length. A name of `part` cut by the limit is taken back to the space
// before it; what came before `part` ends a list and stays whole.
size_t append(char *text, size_t used, const char *part) {
    size_t length = std::strlen(part);
    size_t room = LIMIT - used;
    if (length <= room) {
        std::memcpy(text + used, part, length);
        return used + length;
    }
    std::memcpy(text + used, part, room);
    size_t end = used + room;
    if (part[room] != ' ') {
        while (end > used && text[end - 1] != ' ') --end;
    }
    return end;
}

}  // namespace

void gl_extensions_set(GlExtensionText &extensions, const char *gl, const char *glx) {
    char *text = extensions.text;
    size_t used = append(text, 0, gl ? gl : "");
    if (used > 0 && text[used - 1] != ' ' && glx && *glx) used = append(text, used, " ");
    used = append(text, used, glx ? glx : "");
    text[used] = '\0';
}

bool has_extension(const GlExtensionText &extensions, const char *name) {
    size_t length = name ? std::strlen(name) : 0;
    if (length == 0) return false;
    const char *text = extensions.text;
    for (const char *at = std::strstr(text, name); at; at = std::strstr(at + 1, name)) {
        bool starts_word = at == text || at[-1] == ' ';
        bool ends_word = at[length] == '\0' || at[length] == ' ';
        if (starts_word && ends_word) return true;
    }
    return false;
}

}  // namespace vq
