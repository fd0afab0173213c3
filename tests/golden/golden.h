#pragma once
// Golden-picture checks: compares 0xAARRGGBB pixels with a PNG under
// tests/fixtures/golden/graphics/, within a small tolerance per channel. HALVEX_UPDATE_GOLDENS=1
// rewrites the golden instead. On a mismatch the actual picture and a diff picture are saved in
// the build folder (golden-failures/) and the failure names them.
#include "platform/image/image.h"
#include "testing/temp_env.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace golden {

inline std::vector<std::uint8_t> to_rgba(const std::vector<std::uint32_t>& argb)
{
    std::vector<std::uint8_t> rgba(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        rgba[i * 4 + 0] = (argb[i] >> 16) & 255;
        rgba[i * 4 + 1] = (argb[i] >> 8) & 255;
        rgba[i * 4 + 2] = argb[i] & 255;
        rgba[i * 4 + 3] = argb[i] >> 24;
    }
    return rgba;
}

inline void write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h)
{
    const auto png = platform::image::encode_png(rgba.data(), w, h, w * 4);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testing_env::write_file_bytes(path, std::string(png.begin(), png.end()));
}

// True when the pixels match the golden `name` (without extension).
inline ::testing::AssertionResult matches(const std::string& name, const std::vector<std::uint32_t>& argb, int w, int h,
                                          int tolerance = 3)
{
    const std::string path = testing_env::source_dir() + "/tests/fixtures/golden/graphics/" + name + ".png";
    const auto actual = to_rgba(argb);
    const char* update = std::getenv("HALVEX_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        write_png(path, actual, w, h);
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    const std::string failures = testing_env::binary_dir() + "/golden-failures/";
    const std::string bytes = testing_env::read_file_bytes(path);
    platform::image::image_t expected;
    if (bytes.empty() || !platform::image::decode(bytes.data(), bytes.size(), expected)) {
        write_png(failures + name + ".actual.png", actual, w, h);
        return ::testing::AssertionFailure() << "no golden picture " << path << " (run with HALVEX_UPDATE_GOLDENS=1)";
    }
    if (expected.width != w || expected.height != h) {
        write_png(failures + name + ".actual.png", actual, w, h);
        return ::testing::AssertionFailure() << "picture is " << w << "x" << h << ", golden " << name << " is "
                                             << expected.width << "x" << expected.height;
    }
    std::vector<std::uint8_t> diff(actual.size(), 0);
    int bad = 0, first_x = -1, first_y = -1, worst = 0;
    for (int i = 0; i < w * h; ++i) {
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(actual[i * 4 + c]) - int(expected.rgba[i * 4 + c])));
        diff[i * 4 + 0] = d > tolerance ? 255 : 0;
        diff[i * 4 + 1] = std::uint8_t(std::min(255, d * 4));
        diff[i * 4 + 3] = 255;
        if (d > tolerance) {
            if (bad++ == 0) first_x = i % w, first_y = i / w;
            worst = std::max(worst, d);
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    write_png(failures + name + ".actual.png", actual, w, h);
    write_png(failures + name + ".diff.png", diff, w, h);
    return ::testing::AssertionFailure() << bad << " pixels differ from golden " << name << " by more than "
                                         << tolerance << " (worst " << worst << ", first at " << first_x << ","
                                         << first_y << "); actual and diff pictures in " << failures;
}

} // namespace golden
