// The animation file through giflib; without giflib, a clear refusal.
#include "gfx/drivers/gif_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef VQ_HAVE_GIF
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>
#endif

namespace vq {

int gif_map_bits(int bits) { return bits < 8 ? bits + 1 : 8; }

#ifdef VQ_HAVE_GIF

namespace {

GifFileType *file = nullptr;

// The file can be created from a static initialiser (the capture's start-up),
// before a global string of this file would be constructed.
std::string &path_in_use() {
    static std::string path;
    return path;
}

std::string failure(int error) { return "cannot write " + path_in_use() + ": " + GifErrorString(error); }

// Not a power of two cannot happen: the count is 1 << gif_map_bits.
ColorMapObject *make_map(const std::array<uint32_t, 256> &palette, int bits) {
    const int count = 1 << gif_map_bits(bits);
    GifColorType colours[256] = {};
    for (int i = 0; i < count; ++i) {
        colours[i].Red = static_cast<GifByteType>(palette[i] >> 16);
        colours[i].Green = static_cast<GifByteType>(palette[i] >> 8);
        colours[i].Blue = static_cast<GifByteType>(palette[i]);
    }
    return GifMakeMapObject(count, colours);
}

}  // namespace

bool gif_output_available() { return true; }

std::string gif_file_create(const std::string &path) {
    path_in_use() = path;
    // Opened here rather than by giflib, which would make the file readable
    // by its owner only; the umask decides, as for any file a tool writes.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot create " + path + ": " + std::strerror(errno);
    int error = 0;
    file = EGifOpenFileHandle(fd, &error);
    if (!file) {
        close(fd);
        return "cannot create " + path + ": " + GifErrorString(error);
    }
    // The graphics control blocks that carry delays are a GIF89a feature.
    EGifSetGifVersion(file, true);
    return {};
}

std::string gif_file_begin(int width, int height, const std::array<uint32_t, 256> &palette, int bits) {
    ColorMapObject *map = make_map(palette, bits);
    const int result = map ? EGifPutScreenDesc(file, width, height, 8, 0, map) : GIF_ERROR;
    GifFreeMapObject(map);
    return result == GIF_OK ? std::string() : failure(map ? file->Error : E_GIF_ERR_NOT_ENOUGH_MEM);
}

std::string gif_file_put(const GifFrame &frame) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = frame.delay_cs;
    control.TransparentColor = frame.transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK)
        return failure(file->Error);
    ColorMapObject *map = frame.palette ? make_map(*frame.palette, frame.palette_bits) : nullptr;
    const int result = EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height, false, map);
    GifFreeMapObject(map);
    if (result != GIF_OK) return failure(file->Error);
    // giflib masks the line it is given in place, so it gets a copy.
    std::vector<GifPixelType> line(static_cast<size_t>(frame.width));
    for (int y = 0; y < frame.height; ++y) {
        std::memcpy(line.data(), frame.pixels + static_cast<size_t>(y) * frame.width, line.size());
        if (EGifPutLine(file, line.data(), frame.width) != GIF_OK) return failure(file->Error);
    }
    return {};
}

std::string gif_file_close() {
    if (!file) return {};
    int error = 0;
    const int result = EGifCloseFile(file, &error);
    file = nullptr;
    return result == GIF_OK ? std::string() : failure(error);
}

void gif_file_discard() {
    gif_file_close();
    std::remove(path_in_use().c_str());
}

#else

namespace {
const char *const NOT_BUILT = "GIF output is not available: the library was built without giflib (libgif-dev)";
}

bool gif_output_available() { return false; }
std::string gif_file_create(const std::string &) { return NOT_BUILT; }
std::string gif_file_begin(int, int, const std::array<uint32_t, 256> &, int) { return NOT_BUILT; }
std::string gif_file_put(const GifFrame &) { return NOT_BUILT; }
std::string gif_file_close() { return {}; }
void gif_file_discard() {}

#endif

}  // namespace vq
