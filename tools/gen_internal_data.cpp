// Builds the compressed built-in data block: the three bitmap fonts read
// from files, the four default palettes computed here, LZW-encoded into a C++
// source file that the library compiles. The output is committed, so only
// a change of fonts or palettes needs this tool.
//
// usage: vq_gen_internal_data FONT_8x8 FONT_8x14 FONT_8x16 OUT.cpp
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/core/internal_data.h"
#include "gfx/core/lzw.h"

using namespace vq;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

using Palette = std::vector<Rgb>;

// Every default level is a 6-bit DAC level widened to 8 bits this way.
constexpr uint8_t widen_6bit(int v) { return static_cast<uint8_t>(v * 255 / 63); }

bool is_widened_6bit(int level)
{
    for (int v = 0; v < 64; ++v)
        if (widen_6bit(v) == level)
            return true;
    return false;
}

Palette palette_2() { return {{0, 0, 0}, {255, 255, 255}}; }

Palette palette_16()
{
    // Entry 6 is brown, not dark yellow: the green is halved.
    return {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
            {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
            {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
            {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
}

// Two bits per channel: the low one worth 170, the high one 85.
Palette palette_64()
{
    Palette pal;
    for (int n = 0; n < 64; ++n) {
        auto level = [n](int strong_bit, int weak_bit) {
            return static_cast<uint8_t>((n >> strong_bit & 1) * 170 + (n >> weak_bit & 1) * 85);
        };
        pal.push_back({level(2, 5), level(1, 4), level(0, 3)});
    }
    return pal;
}

struct HueBlock {
    uint8_t high, low, m1, m2, m3;
};

// Role of a channel in one quarter-step segment of the colour circle.
enum class Role { Low, High, Rising, Falling };

// From blue round the circle: blue to magenta to red to yellow to green to
// cyan and back towards blue, four entries per segment.
constexpr Role HUE_SEGMENTS[6][3] = {
    {Role::Rising, Role::Low, Role::High},  {Role::High, Role::Low, Role::Falling},
    {Role::High, Role::Rising, Role::Low},  {Role::Falling, Role::High, Role::Low},
    {Role::Low, Role::High, Role::Rising},  {Role::Low, Role::Falling, Role::High},
};

uint8_t role_level(const HueBlock &block, Role role, int step)
{
    const uint8_t rising[4] = {block.low, block.m1, block.m2, block.m3};
    const uint8_t falling[4] = {block.high, block.m3, block.m2, block.m1};
    switch (role) {
    case Role::Low: return block.low;
    case Role::High: return block.high;
    case Role::Rising: return rising[step];
    case Role::Falling: return falling[step];
    }
    return 0;
}

void append_hue_block(Palette &pal, const HueBlock &block)
{
    for (const auto &segment : HUE_SEGMENTS)
        for (int step = 0; step < 4; ++step)
            pal.push_back({role_level(block, segment[0], step), role_level(block, segment[1], step),
                           role_level(block, segment[2], step)});
}

Palette palette_256()
{
    // Levels below are already widened from 6 bits (e.g. 20 is level 5).
    static constexpr uint8_t GREY_RAMP[16] = {0,   20,  32,  44,  56,  68,  80,  97,
                                              113, 129, 145, 161, 182, 202, 226, 255};
    // Bright, medium and dark hue circles, each at full, half and low
    // saturation: (high, low, m1, m2, m3).
    static constexpr HueBlock HUE_BLOCKS[9] = {
        {255, 0, 64, 125, 190},  {255, 125, 157, 190, 222}, {255, 182, 198, 218, 234},
        {113, 0, 28, 56, 85},    {113, 56, 68, 85, 97},     {113, 80, 89, 97, 105},
        {64, 0, 16, 32, 48},     {64, 32, 40, 48, 56},      {64, 44, 48, 52, 60},
    };
    Palette pal = palette_16();
    for (uint8_t grey : GREY_RAMP)
        pal.push_back({grey, grey, grey});
    for (const HueBlock &block : HUE_BLOCKS)
        append_hue_block(pal, block);
    while (pal.size() < 256)
        pal.push_back({0, 0, 0});
    return pal;
}

bool fail(const std::string &message)
{
    std::fprintf(stderr, "vq_gen_internal_data: %s\n", message.c_str());
    return false;
}

bool read_exact(const char *path, uint8_t *dst, size_t size)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(std::string("cannot open ") + path);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != size)
        return fail(std::string(path) + ": " + std::to_string(bytes.size()) + " bytes, expected " +
                    std::to_string(size));
    std::memcpy(dst, bytes.data(), size);
    return true;
}

// The default colours are 6-bit DAC levels widened to 8 bits; any other
// value is a slip in the tables above.
bool store_palette(std::vector<uint8_t> &block, size_t offset, size_t count, const Palette &pal)
{
    if (pal.size() != count)
        return fail(std::to_string(count) + "-colour palette has " + std::to_string(pal.size()) +
                    " entries");
    for (size_t i = 0; i < pal.size(); ++i) {
        const Rgb c = pal[i];
        if (!(is_widened_6bit(c.r) && is_widened_6bit(c.g) && is_widened_6bit(c.b)))
            return fail(std::to_string(count) + "-colour entry " + std::to_string(i) +
                        " is not a widened 6-bit level");
        block[offset + 3 * i] = c.r;
        block[offset + 3 * i + 1] = c.g;
        block[offset + 3 * i + 2] = c.b;
    }
    return true;
}

const char *base_name(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

struct StreamFigures {
    size_t codes = 0;
    int highest_dictionary_code = 0;
};

StreamFigures measure_stream(const std::vector<uint8_t> &stream)
{
    StreamFigures figures;
    for (size_t i = 0;; ++i) {
        const size_t base = i / 2 * 3;
        const int code = i % 2 == 0 ? stream[base] | (stream[base + 1] & 0x0F) << 8
                                    : (stream[base + 1] >> 4) | stream[base + 2] << 4;
        ++figures.codes;
        if (code == LZW_END_CODE)
            return figures;
        if (code > figures.highest_dictionary_code && code >= LZW_FIRST_CODE)
            figures.highest_dictionary_code = code;
    }
}

std::string render_source(const std::vector<uint8_t> &stream, const StreamFigures &figures,
                          const char *const fonts[3])
{
    std::string out;
    out += "// Generated; do not edit. Made by tools/regen-internal-data.sh FONT_DIR, which runs\n";
    out += "//   vq_gen_internal_data " + std::string(base_name(fonts[0])) + " " + base_name(fonts[1]) +
           " " + base_name(fonts[2]) + " gfx/core/internal_data_block.cpp\n";
    out += "// The built-in fonts and default palettes, " + std::to_string(INTERNAL_DATA_SIZE) +
           " bytes as a 12-bit LZW stream of\n// " + std::to_string(stream.size()) + " bytes, " +
           std::to_string(figures.codes) + " codes, highest dictionary code " +
           std::to_string(figures.highest_dictionary_code) + ".\n";
    out += "#include \"gfx/core/internal_data.h\"\n\n";
    out += "const uint8_t internal_data_block[] = {\n";
    for (size_t i = 0; i < stream.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x,", stream[i]);
        out += i % 12 == 0 ? "    " : " ";
        out += hex;
        if (i % 12 == 11 || i + 1 == stream.size())
            out += '\n';
    }
    out += "};\n\nconst size_t internal_data_block_size = sizeof internal_data_block;\n";
    return out;
}

bool build_block(const char *const fonts[3], std::vector<uint8_t> &block)
{
    block.assign(INTERNAL_DATA_SIZE, 0);
    return read_exact(fonts[0], &block[INTERNAL_FONT8_OFFSET], 256 * 8) &&
           read_exact(fonts[1], &block[INTERNAL_FONT14_OFFSET], 256 * 14) &&
           read_exact(fonts[2], &block[INTERNAL_FONT16_OFFSET], 256 * 16) &&
           store_palette(block, INTERNAL_PAL2_OFFSET, 2, palette_2()) &&
           store_palette(block, INTERNAL_PAL16_OFFSET, 16, palette_16()) &&
           store_palette(block, INTERNAL_PAL64_OFFSET, 64, palette_64()) &&
           store_palette(block, INTERNAL_PAL256_OFFSET, 256, palette_256());
}

bool reads_back(const std::vector<uint8_t> &stream, const std::vector<uint8_t> &block)
{
    std::vector<uint8_t> decoded(block.size());
    size_t len = decoded.size();
    if (lzw_decode(stream.data(), stream.size(), decoded.data(), &len) != 0 || decoded != block)
        return fail("the encoded stream does not decode to the block");
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FONT_8x8 FONT_8x14 FONT_8x16 OUT.cpp\n", argv[0]);
        return 2;
    }
    const char *const fonts[3] = {argv[1], argv[2], argv[3]};
    std::vector<uint8_t> block;
    if (!build_block(fonts, block))
        return 1;
    static_assert(INTERNAL_PAL256_OFFSET + 768 == INTERNAL_DATA_SIZE, "palettes end the block");

    const std::vector<uint8_t> stream = lzw_encode(block.data(), block.size());
    if (!reads_back(stream, block))
        return 1;
    const StreamFigures figures = measure_stream(stream);

    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out << render_source(stream, figures, fonts);
    if (!out.flush()) {
        fail(std::string("cannot write ") + argv[4]);
        return 1;
    }
    std::printf("%zu bytes -> %zu bytes, %zu codes, highest dictionary code %d\n", block.size(),
                stream.size(), figures.codes, figures.highest_dictionary_code);
    return 0;
}
