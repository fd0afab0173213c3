#pragma once
// A program folder of its own for the widget toolkit: the widget pictures and the balloon of
// the sample data, frame pictures made here, image and character-code tables written by the
// test (or the sample tables the build makes), a log file to read back, and optionally the
// headless device.
#include "menu/device_fixture.h"
#include "menu/widget/charcode_table.h"
#include "menu/widget/image_table.h"

#include <string>
#include <vector>

namespace widget_test {

// An image record; NaN for open values.
halvex::imageinf_t image(std::int32_t id, const char* file, float left, float top, float right, float bottom,
                         float origin_x, float origin_y);
// A character-code record of up to six entries (the rest are empty pairs).
halvex::charcodeinf_t charcodes(std::int32_t font, std::vector<halvex::charcodeinf_t::entry_t> entries);
halvex::charcodeinf_t::entry_t glyph(std::int32_t code, std::int32_t image, float offset, float advance, float extent);
halvex::charcodeinf_t::entry_t kerning(std::uint16_t first, std::uint16_t second, float value);

// A w x h PNG of one colour with a darker one-pixel rim.
void write_picture(const std::string& path, int w, int h, std::uint32_t argb);

class WidgetTest : public menu_test::DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The headless device, with the program folder kept at this test's folder.
    void open_device(UINT w, UINT h);
    void write_images(const std::vector<halvex::imageinf_t>& records);
    void write_charcodes(const std::vector<halvex::charcodeinf_t>& records);
    // The tables the build makes from data/widget/src.
    void use_sample_tables();
    std::string log_text();
    static void forget_tables();

    std::string dir_;
};

} // namespace widget_test
