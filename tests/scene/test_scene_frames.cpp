// The demo scene as vqcapture sees it: which frames it writes, the band and
// line colours the unseeded generator gives, the texts at their places, and
// one hash per frame.
//
// When the scene's drawing changes on purpose, the new hashes are the last
// column of `vqcapture DIR`'s output.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/core/internal_data.h"

using namespace vq;

namespace {

constexpr int W = 640, H = 480;
constexpr int WHITE = 15;

struct FrameLine {
    int index;
    long long time_ms;
    std::string pause;
    std::string hash;
};

struct Frame {
    std::vector<uint8_t> rgb;  // W * H * 3
    uint32_t at(int x, int y) const {
        const uint8_t *p = &rgb[(static_cast<size_t>(y) * W + x) * 3];
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
};

std::optional<Frame> read_png(const std::string &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    if (image.width != W || image.height != H) {
        png_image_free(&image);
        return std::nullopt;
    }
    Frame f;
    f.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, f.rgb.data(), 0, nullptr)) return std::nullopt;
    return f;
}

std::string fnv1a_hex(const std::vector<uint8_t> &bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

class SceneFrames : public testing::Test {
protected:
    static inline std::vector<FrameLine> lines;
    static inline std::vector<Frame> frames;
    static inline int exit_status = -1;
    static inline std::array<uint32_t, 16> palette{};

    static inline std::string frames_dir;

    static void SetUpTestSuite() {
        // Emptied at the start, kept afterwards for a look at the frames.
        frames_dir = std::string(FRAMES_PARENT) + "/scene_frames";
        std::filesystem::remove_all(frames_dir);
        FILE *out = popen((std::string(VQCAPTURE_PATH) + " '" + frames_dir + "'").c_str(), "r");
        ASSERT_NE(out, nullptr);
        char buf[256];
        while (std::fgets(buf, sizeof buf, out)) {
            std::istringstream in(buf);
            FrameLine l;
            in >> l.index >> l.time_ms >> l.pause >> l.hash;
            lines.push_back(l);
        }
        exit_status = pclose(out);
        for (size_t i = 0; i < lines.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%02zu.png", i);
            auto f = read_png(frames_dir + name);
            frames.push_back(f ? *f : Frame{});
        }
        internal_data_init();
        for (int i = 0; i < 16; ++i) {
            const uint8_t *c = default_palette_256.rgb + 3 * i;
            palette[i] = (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
        }
    }

    static const Frame &frame(size_t i) {
        static const Frame empty;
        return i < frames.size() ? frames[i] : empty;
    }
    static bool usable(size_t i) { return frame(i).rgb.size() == static_cast<size_t>(W) * H * 3; }

    // The attribute whose palette colour the pixel shows, or -1 (also for a
    // frame that could not be read).
    static int attribute(const Frame &f, int x, int y) {
        if (f.rgb.size() != static_cast<size_t>(W) * H * 3) return -1;
        const uint32_t rgb = f.at(x, y);
        for (int i = 0; i < 16; ++i)
            if (palette[i] == rgb) return i;
        return -1;
    }

    // The set glyph bits of a text drawn at (x, y) in the mode's 8x16 font.
    static bool text_bit(const char *text, int x0, int y0, int x, int y) {
        const int col = x - x0, row = y - y0;
        const int n = static_cast<int>(std::strlen(text));
        if (col < 0 || row < 0 || row >= 16 || col >= 8 * n) return false;
        const uint8_t ch = static_cast<uint8_t>(text[col / 8]);
        return (font_8x16.data[ch * 16 + row] >> (col % 8)) & 1;
    }

    struct Placed {
        const char *text;
        int y;
    };

    // Rows 1..479, columns 1..639 of a band fill: band k (starting at row
    // 1 + 30k) shows its colour from row 2 + 30k, because the next band
    // repaints the shared line; the texts lie on top in white.
    static void expect_band_fill(size_t index, const std::array<int, 16> &bands,
                                 const std::vector<Placed> &texts) {
        ASSERT_TRUE(usable(index));
        const Frame &f = frame(index);
        for (int y = 1; y < H; ++y) {
            for (int x = 1; x < W; ++x) {
                bool on_text = false;
                for (const Placed &t : texts) on_text |= text_bit(t.text, 300, t.y, x, y);
                const int expected = on_text ? WHITE : bands[(y - 1) / 30];
                const int got = attribute(f, x, y);
                ASSERT_EQ(got, expected) << "frame " << index << ": first wrong pixel (" << x << ", "
                                         << y << ")" << (on_text ? " on a text" : "");
            }
        }
    }
};

TEST_F(SceneFrames, OneFrameAtEveryPauseAndAtTheKeyWait) {
    EXPECT_EQ(exit_status, 0);
    ASSERT_EQ(lines.size(), 9u);
    // A pause is the time the screen stood still: a band fill's last step
    // only plots at x = 640 and the last diagonals lie beyond the corner,
    // so the short sleeps around them join the pause that follows.
    const char *pauses[] = {"1500", "500", "1501", "505", "501", "501", "500", "500", "wait"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].index, static_cast<int>(i));
        EXPECT_EQ(lines[i].pause, pauses[i]) << "frame " << i;
        if (i > 0) {
            EXPECT_GT(lines[i].time_ms, lines[i - 1].time_ms);
        }
        ASSERT_TRUE(usable(i)) << "frame " << i;
        EXPECT_EQ(fnv1a_hex(frame(i).rgb), lines[i].hash) << "the hash is of the frame's RGB bytes";
    }
}

TEST_F(SceneFrames, FirstBandFillColoursAndFarewellTexts) {
    expect_band_fill(2, {5, 8, 12, 10, 5, 9, 11, 2, 10, 1, 8, 1, 7, 13, 14, 5},
                     {{"Vielen Dank", 60}, {"fuers anschauen", 90}, {"meiner Vellumark", 120},
                      {"Grafikdemo!!!", 150}});
    // Row 0 and column 0 are never painted; the black sweep left them black.
    for (int x = 0; x < W; ++x) EXPECT_EQ(attribute(frame(2), x, 0), 0) << x;
    for (int y = 0; y < H; ++y) EXPECT_EQ(attribute(frame(2), 0, y), 0) << y;
}

TEST_F(SceneFrames, SecondBandFillColoursAndLastTexts) {
    expect_band_fill(8, {11, 6, 4, 7, 11, 9, 11, 3, 2, 12, 14, 9, 8, 9, 8, 12},
                     {{"Besuchen Sie noch", 60}, {"heute:", 90}, {"www.vellumark-demo.de/gfx", 120},
                      {"Zum Beenden Taste druecken...", 240}});
}

TEST_F(SceneFrames, FirstDiagonalColours) {
    ASSERT_TRUE(usable(3));
    const int first[] = {7, 9, 14, 4, 3, 9, 6, 5, 7, 5};
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(attribute(frame(3), n, 1), first[n - 1]) << "line " << n;
        EXPECT_EQ(attribute(frame(3), 1, n), first[n - 1]) << "line " << n;
    }
    // Each diagonal x + y = n + 1 has one colour from end to end.
    for (int n = 1; n <= 1117; n += 37) {
        const int x0 = std::min(n, W - 1), y0 = n + 1 - x0;
        const int c = attribute(frame(3), x0, y0);
        for (int x = x0; x >= 1 && n + 1 - x < H; --x)
            ASSERT_EQ(attribute(frame(3), x, n + 1 - x), c) << "line " << n << " at x " << x;
    }
}

TEST_F(SceneFrames, GreetingTextsLieOnTheCircleGrid) {
    ASSERT_TRUE(usable(0));
    const Placed greeting[] = {
        {"Herzlich Willkommen", 60}, {"zu meiner", 90}, {"Vellumark", 120}, {"Grafik-Demo", 150}};
    for (const Placed &t : greeting)
        for (int y = t.y; y < t.y + 16; ++y)
            for (int x = 300; x < 300 + 8 * static_cast<int>(std::strlen(t.text)); ++x)
                if (text_bit(t.text, 300, t.y, x, y)) {
                    ASSERT_EQ(attribute(frame(0), x, y), WHITE) << t.text << " at " << x << "," << y;
                }
    // The grid: circle outlines in colour 9, radius 20, centres every 10
    // pixels from 20 to 620 and 20 to 460; the centre rows of the circles
    // at (20, 20) and (620, 460) end at x = 0 and x = 600.
    EXPECT_EQ(attribute(frame(0), 0, 20), 9);
    EXPECT_EQ(attribute(frame(0), 600, 460), 9);
    EXPECT_EQ(attribute(frame(0), 639, 479), 0) << "no circle reaches the corner";
}

TEST_F(SceneFrames, EachFrameHasItsKnownHash) {
    const char *golden[] = {
        "0d9c22a0d162b95f", "b6cc88b68b080826", "60edb54e0ec203f1",
        "63651f2ac1342a0e", "53ada68186c2de0f", "ca53d8789a5e9b07",
        "9008205995b7f014", "ea3046e911b9c7d0", "1e74f309e40b8064",
    };
    ASSERT_EQ(lines.size(), std::size(golden));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].hash, golden[i]) << "frame-" << i << ".png in " << frames_dir;
}

}  // namespace
