#include "widget_fixture.h"

#include "base/log.h"
#include "base/path.h"
#include "menu/layer/appearance.h"
#include "platform/image/image.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstring>
#include <filesystem>

namespace widget_test {

namespace fs = std::filesystem;

halvex::imageinf_t image(std::int32_t id, const char* file, float left, float top, float right, float bottom,
                         float origin_x, float origin_y)
{
    halvex::imageinf_t r{};
    r.id = id;
    r.origin_x = origin_x, r.origin_y = origin_y;
    r.source_left = left, r.source_top = top, r.source_right = right, r.source_bottom = bottom;
    std::strncpy(r.file, file, sizeof r.file); // a 32-byte name fills the field without a NUL
    return r;
}

halvex::charcodeinf_t::entry_t glyph(std::int32_t code, std::int32_t image, float offset, float advance, float extent)
{
    return {code, image, offset, advance, extent};
}

halvex::charcodeinf_t::entry_t kerning(std::uint16_t first, std::uint16_t second, float value)
{
    return {-1, std::int32_t(std::uint32_t(first) | std::uint32_t(second) << 16), value, 0, 0};
}

halvex::charcodeinf_t charcodes(std::int32_t font, std::vector<halvex::charcodeinf_t::entry_t> entries)
{
    halvex::charcodeinf_t r{};
    r.font = font;
    for (std::size_t i = 0; i < 6; ++i)
        r.entries[i] = i < entries.size() ? entries[i] : kerning(0, 0, 0);
    return r;
}

namespace {

template <class T> std::string fld1(const std::vector<T>& records)
{
    std::string out("FLD1", 4);
    const std::uint32_t size = sizeof(T), count = std::uint32_t(records.size()), total = 16 + size * count;
    out.append(reinterpret_cast<const char*>(&total), 4);
    out.append(reinterpret_cast<const char*>(&size), 4);
    out.append(reinterpret_cast<const char*>(&count), 4);
    for (auto& r : records)
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    return out;
}

} // namespace

void write_picture(const std::string& path, int w, int h, std::uint32_t argb)
{
    std::vector<std::uint8_t> rgba(std::size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const std::uint32_t c = rim ? (argb & 0xFF000000u) | ((argb >> 1) & 0x7F7F7Fu) : argb;
            std::uint8_t* p = &rgba[std::size_t((y * w + x) * 4)];
            p[0] = std::uint8_t(c >> 16), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c),
            p[3] = std::uint8_t(c >> 24);
        }
    const auto png = platform::image::encode_png(rgba.data(), w, h, w * 4);
    testing_env::write_file_bytes(path, std::string(png.begin(), png.end()));
}

void WidgetTest::SetUp()
{
    DeviceTest::SetUp();
    dir_ = testing_env::make_temp_dir("widget");
    const std::string source = testing_env::source_dir() + "/data";
    fs::create_directories(dir_ + "/data");
    fs::create_directories(dir_ + "/sprite");
    fs::create_directories(dir_ + "/bmp");
    fs::copy(source + "/bmp/widget", dir_ + "/bmp/widget", fs::copy_options::recursive);
    fs::copy_file(source + "/bmp/balloon.png", dir_ + "/bmp/balloon.png");
    fs::copy_file(source + "/sprite/marker.png", dir_ + "/sprite/marker.png");
    // Frame pictures: background, vertical edges, horizontal edges, corners.
    write_picture(dir_ + "/bmp/frame0.png", 8, 8, 0xC0304070);
    write_picture(dir_ + "/bmp/frame1.png", 8, 8, 0xFFD0C080);
    write_picture(dir_ + "/bmp/frame2.png", 8, 8, 0xFFD0C080);
    write_picture(dir_ + "/bmp/frame3.png", 16, 16, 0xFFF0E0A0);
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
    set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
    log_enabled = true;
    forget_tables();
}

void WidgetTest::TearDown()
{
    forget_tables();
    menu2::ReleaseFramePictures();
    menu2::ResetFrameLayout();
    set_log_file_path(L"");
    DeviceTest::TearDown();
}

void WidgetTest::open_device(UINT w, UINT h)
{
    open(w, h);
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir_));
}

void WidgetTest::forget_tables()
{
    halvex::unload_picture_tables();
}

void WidgetTest::write_images(const std::vector<halvex::imageinf_t>& records)
{
    testing_env::write_file_bytes(dir_ + "/data/btImage.dat", fld1(records));
    forget_tables();
}

void WidgetTest::write_charcodes(const std::vector<halvex::charcodeinf_t>& records)
{
    testing_env::write_file_bytes(dir_ + "/data/btChCode.dat", fld1(records));
    forget_tables();
}

void WidgetTest::use_sample_tables()
{
    for (const char* name : {"btImage", "btChCode"})
        fs::copy_file(testing_env::binary_dir() + "/data/widget/" + name + ".dat", dir_ + "/data/" + name + ".dat",
                      fs::copy_options::overwrite_existing);
    forget_tables();
}

std::string WidgetTest::log_text()
{
    return testing_env::read_file_bytes(dir_ + "/test.log");
}

} // namespace widget_test
