// Animations written by vqcapture --gif, decoded with giflib and composed
// frame by frame as a viewer shows them: the demo scene against its still
// frames, small programs of ours for the timing, the rectangles and the
// palette, and the errors.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    int width = 0, height = 0;
    bool operator==(const Rgb &) const = default;
};

struct DecodedFrame {
    int left, top, width, height;
    int delay_cs;
    int transparent;
    bool own_palette;
    std::vector<uint8_t> raster;    // width * height colour numbers
    std::vector<uint32_t> colours;  // the frame's own or the file's
};

using Box = std::array<int, 4>;  // left, top, width, height

// Shows the frame on `screen` as a viewer does; returns the bounding box of
// the pixels it changed.
Box show(const DecodedFrame &f, Rgb &screen) {
    int left = screen.width, top = screen.height, right = -1, bottom = -1;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const int index = f.raster[static_cast<size_t>(y) * f.width + x];
            if (index == f.transparent) continue;
            uint32_t &pixel = screen.pixels[static_cast<size_t>(f.top + y) * screen.width + f.left + x];
            if (pixel == f.colours.at(index)) continue;
            pixel = f.colours.at(index);
            left = std::min(left, f.left + x);
            right = std::max(right, f.left + x);
            top = std::min(top, f.top + y);
            bottom = std::max(bottom, f.top + y);
        }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

struct Animation {
    int width = 0, height = 0;
    std::vector<uint32_t> file_palette;
    bool loops = false;
    std::vector<DecodedFrame> frames;
    Rgb black() const { return {std::vector<uint32_t>(static_cast<size_t>(width) * height, 0), width, height}; }
    // The screens while the given frames stand (indices in increasing order).
    std::vector<Rgb> screens_at(const std::vector<size_t> &indices) const {
        std::vector<Rgb> out;
        Rgb screen = black();
        size_t shown = 0;
        for (size_t index : indices) {
            for (; shown <= index; ++shown) show(frames.at(shown), screen);
            out.push_back(screen);
        }
        return out;
    }
    int total_cs() const {
        int sum = 0;
        for (const DecodedFrame &f : frames) sum += f.delay_cs;
        return sum;
    }
};

std::vector<uint32_t> colours_of(const ColorMapObject *map) {
    std::vector<uint32_t> out;
    for (int i = 0; map && i < map->ColorCount; ++i) {
        const GifColorType &c = map->Colors[i];
        out.push_back((uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue);
    }
    return out;
}

bool has_loop_extension(const ExtensionBlock *blocks, int count) {
    for (int i = 0; i < count; ++i)
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount >= 11 &&
            std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0)
            return true;
    return false;
}

std::optional<Animation> decode_gif(const std::string &path) {
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return std::nullopt;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return std::nullopt;
    }
    Animation a;
    a.width = gif->SWidth;
    a.height = gif->SHeight;
    a.file_palette = colours_of(gif->SColorMap);
    a.loops = has_loop_extension(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        a.loops |= has_loop_extension(image.ExtensionBlocks, image.ExtensionBlockCount);
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc &d = image.ImageDesc;
        a.frames.push_back({d.Left, d.Top, d.Width, d.Height, control.DelayTime, control.TransparentColor,
                            d.ColorMap != nullptr,
                            std::vector<uint8_t>(image.RasterBits, image.RasterBits + d.Width * d.Height),
                            d.ColorMap ? colours_of(d.ColorMap) : a.file_palette});
    }
    DGifCloseFile(gif, &error);
    return a;
}

std::optional<Rgb> read_png(const std::string &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
    Rgb out{{}, static_cast<int>(image.width), static_cast<int>(image.height)};
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        out.pixels.push_back((uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
    return out;
}

struct CommandRun {
    int status = -1;
    std::string out, err;
};

CommandRun run(const std::string &command) {
    const std::string err_file = std::string(WORK_DIR) + "/stderr.txt";
    CommandRun r;
    FILE *p = popen((command + " 2>'" + err_file + "'").c_str(), "r");
    if (!p) return r;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err_file);
    std::stringstream text;
    text << in.rdbuf();
    r.err = text.str();
    return r;
}

std::string fresh_dir(const std::string &name) {
    const std::string dir = std::string(WORK_DIR) + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// ---- The demo scene ----------------------------------------------------------

struct StillLine {
    long long time_ms;
    std::string pause;
};

class SceneAnimation : public testing::Test {
protected:
    static inline CommandRun capture;
    static inline std::optional<Animation> gif;
    static inline std::vector<StillLine> stills;
    static inline std::string dir;

    static void SetUpTestSuite() {
        dir = fresh_dir("scene_gif");
        capture = run(std::string(VQCAPTURE_PATH) + " --gif '" + dir + "/scene.gif' '" + dir + "/stills'");
        gif = decode_gif(dir + "/scene.gif");
        std::istringstream lines(capture.out);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            int index;
            StillLine s;
            std::string hash;
            in >> index >> s.time_ms >> s.pause >> hash;
            stills.push_back(s);
        }
    }

    // The frame a viewer sees at `ms` from the start.
    static size_t shown_at(long long ms) {
        long long end = 0;
        for (size_t i = 0; i < gif->frames.size(); ++i) {
            end += gif->frames[i].delay_cs * 10;
            if (ms < end) return i;
        }
        return gif->frames.size() - 1;
    }
};

TEST_F(SceneAnimation, DecodesAtTheScreenSizeAndEndsOnItsLastFrame) {
    ASSERT_EQ(capture.status, 0) << capture.err;
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->width, 640);
    EXPECT_EQ(gif->height, 480);
    EXPECT_FALSE(gif->loops) << "a loop would start the scene again instead of holding its end";
    EXPECT_GT(gif->frames.size(), 100u);
    EXPECT_EQ(gif->file_palette.size(), 32u) << "16 colours and room for the transparent number";
}

// Each still frame shows the screen during a pause; the animation must show
// the same screen in the middle of that pause; the last one (the wait for a
// key) is the animation's last frame.
TEST_F(SceneAnimation, ShowsEveryStillFrameDuringItsPause) {
    ASSERT_TRUE(gif.has_value());
    ASSERT_EQ(stills.size(), 9u);
    std::vector<size_t> indices;
    for (const StillLine &still : stills)
        indices.push_back(still.pause == "wait" ? gif->frames.size() - 1
                                                : shown_at(still.time_ms + std::stoll(still.pause) / 2));
    ASSERT_EQ(indices.back(), gif->frames.size() - 1);
    const std::vector<Rgb> screens = gif->screens_at(indices);
    for (size_t i = 0; i < stills.size(); ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/stills/frame-%02d.png", static_cast<int>(i));
        const std::optional<Rgb> still = read_png(dir + name);
        ASSERT_TRUE(still.has_value()) << name;
        EXPECT_TRUE(screens[i] == *still) << "still frame " << i;
    }
}

// The scene's virtual time ends where the key wait begins.
TEST_F(SceneAnimation, DelaysAddUpToTheScenesTime) {
    ASSERT_TRUE(gif.has_value());
    ASSERT_FALSE(stills.empty());
    ASSERT_EQ(stills.back().pause, "wait");
    const long long scene_ms = stills.back().time_ms;
    EXPECT_NEAR(gif->total_cs() * 10.0, static_cast<double>(scene_ms), 40.0);
    for (size_t i = 0; i + 1 < gif->frames.size(); ++i)
        ASSERT_GE(gif->frames[i].delay_cs, 4) << "frame " << i << " is shorter than a frame interval at 25 fps";
}

// Every frame after the first covers exactly the pixels that changed: no
// more (its rectangle is as small as they allow) and never none.
TEST_F(SceneAnimation, FramesHoldOnlyTheChangedRectangle) {
    ASSERT_TRUE(gif.has_value());
    const DecodedFrame &first = gif->frames.front();
    EXPECT_EQ((Box{first.left, first.top, first.width, first.height}), (Box{0, 0, 640, 480}));
    Rgb screen = gif->black();
    show(first, screen);
    for (size_t i = 1; i < gif->frames.size(); ++i) {
        const DecodedFrame &f = gif->frames[i];
        ASSERT_EQ(show(f, screen), (Box{f.left, f.top, f.width, f.height})) << "frame " << i;
        ASSERT_FALSE(f.own_palette) << "the scene never changes its palette; frame " << i;
    }
}

// ---- Other programs ------------------------------------------------------------

std::string capture_program(const std::string &gif, const std::string &options, const char *program) {
    return std::string(VQCAPTURE_PATH) + " " + options + " --gif '" + gif + "' -- " + program;
}

// Runs a program of ours under the capture and decodes its animation.
std::optional<Animation> animation_of(const std::string &name, const std::string &options, const char *program) {
    const std::string gif_path = fresh_dir(name) + "/" + name + ".gif";
    const CommandRun r = run(capture_program(gif_path, options, program));
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? decode_gif(gif_path) : std::nullopt;
}

TEST(ProgramAnimation, AProgramThatNeverDrawsGivesOneFrame) {
    const std::optional<Animation> gif = animation_of("blank", "", BLANK_PROGRAM_PATH);
    ASSERT_TRUE(gif.has_value());
    ASSERT_EQ(gif->frames.size(), 1u);
    EXPECT_TRUE(gif->screens_at({0})[0] == gif->black());
}

// At 10 frames a second (one every 100 ms) and scale 2, the program's
// changes fall as follows:
//   0 ms    the box: the first frame, the whole screen
//   250 ms  a point after a pause: a frame at once (250 >= 0 + 100)
//   280 ms  a point, shown only from 350 ms, one interval after 250
//   410 ms  a palette change: due at 450, the whole screen in its own colours
//   510 ms  the end: the last frame shows for 60 ms
TEST(ProgramAnimation, FramesFollowTheVirtualTimeRateAndScale) {
    const std::optional<Animation> gif = animation_of("timed", "--fps 10 --scale 2", TIMED_PROGRAM_PATH);
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->width, 640);
    EXPECT_EQ(gif->height, 400);
    ASSERT_EQ(gif->frames.size(), 4u);
    struct Expected {
        Box rect;
        int delay_cs;
        bool own_palette;
    };
    const Expected expected[] = {
        {{0, 0, 640, 400}, 25, false},
        {{200, 100, 2, 2}, 10, false},
        {{600, 300, 2, 2}, 10, false},
        {{0, 0, 640, 400}, 6, true},
    };
    for (size_t i = 0; i < 4; ++i) {
        const DecodedFrame &f = gif->frames[i];
        EXPECT_EQ((Box{f.left, f.top, f.width, f.height}), expected[i].rect) << "frame " << i;
        EXPECT_EQ(f.delay_cs, expected[i].delay_cs) << "frame " << i;
        EXPECT_EQ(f.own_palette, expected[i].own_palette) << "frame " << i;
    }
    // The box covers 10 x 10 pixels, 20 x 20 on the picture.
    const std::vector<Rgb> screens = gif->screens_at({0, 2});
    const Rgb &first = screens[0];
    const uint32_t box = first.pixels[20 * 640 + 20];
    EXPECT_EQ(first.pixels[39 * 640 + 39], box);
    EXPECT_NE(first.pixels[40 * 640 + 40], box);
    EXPECT_EQ(box, gif->file_palette[40]) << "colour 40 of the device palette";
    // The point in colour 200 turns red with the palette; nothing else changes.
    Rgb screen = screens[1];
    EXPECT_EQ(show(gif->frames[3], screen), (Box{200, 100, 2, 2}));
    EXPECT_EQ(screen.pixels[100 * 640 + 201], 0xFF0000u);
}

TEST(ProgramAnimation, AnUnwritablePathIsAClearErrorWithStatusOne) {
    const std::string gif_path = fresh_dir("unwritable") + "/no/such/dir/out.gif";
    const std::string commands[] = {
        std::string(VQCAPTURE_PATH) + " --gif '" + gif_path + "'",
        capture_program(gif_path, "", BLANK_PROGRAM_PATH),
    };
    for (const std::string &command : commands) {
        const CommandRun r = run(command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find("cannot create " + gif_path), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(gif_path));
    }
}

}  // namespace
