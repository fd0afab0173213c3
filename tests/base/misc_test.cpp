#include "base/log.h"
#include "base/numeric.h"
#include "base/object.h"
#include "base/system_info.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

TEST(Numeric, RoundingWrappingAndStepping)
{
    // value, to even, away from zero
    const float ties[][3] = {{2.5f, 2.f, 3.f}, {3.5f, 4.f, 4.f}, {-2.5f, -2.f, -3.f},
                             {0.5f, 0.f, 1.f}, {1.4f, 1.f, 1.f}, {-1.6f, -2.f, -2.f}};
    for (const auto& t : ties) {
        EXPECT_EQ(round_half_even(t[0]), t[1]) << t[0];
        EXPECT_EQ(round_half_even_int(t[0]), static_cast<int>(t[1])) << t[0];
        EXPECT_EQ(round_half_away(t[0]), t[2]) << t[0];
    }
    EXPECT_DOUBLE_EQ(wrap_to_period(-30.0, 360.0), 330.0);
    EXPECT_DOUBLE_EQ(wrap_to_period(725.0, 360.0), 5.0);
    EXPECT_EQ(wrap_to_period(5.0, 0.0), 0.0);
    EXPECT_TRUE(std::isnan(wrap_to_period(std::nan(""), 1.0)));
    EXPECT_LT(wrap_to_period(-1e-20, 1.0), 1.0) << "never reaches the period";
    EXPECT_LT(next_toward_zero(1.0), 1.0);
    EXPECT_GT(next_toward_zero(-1.0), -1.0);
    EXPECT_EQ(next_toward_zero(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    unsigned char block[128] = {};
    EXPECT_EQ(crc32_block128(block), 0xC2A8FA9Du);
    EXPECT_EQ(crc32_of("123456789", 9), 0xCBF43926u) << "the standard check value";
    EXPECT_EQ(crc32_of("6789", 4, crc32_of("12345", 5)), 0xCBF43926u) << "a CRC goes on over a second part";
    EXPECT_EQ(crc32_of(block, sizeof block), crc32_block128(block));
}

namespace {
struct node_t : halvex::pre_shared::enable_pre_shared_from_this<node_t> {
    std::weak_ptr<node_t> seen_in_constructor;
    explicit node_t(bool fail)
    {
        seen_in_constructor = shared_from_this();
        if (fail) throw std::runtime_error("constructor failed");
    }
    ~node_t() { ++destroyed; }
    static inline int destroyed = 0;
};
} // namespace

TEST(Object, PreSharedObjectsKnowThemselvesWhileConstructed)
{
    node_t::destroyed = 0;
    auto node = halvex::pre_shared::create<node_t>(false);
    EXPECT_EQ(node->seen_in_constructor.lock(), node);
    std::weak_ptr<node_t> weak = node;
    node.reset();
    EXPECT_EQ(node_t::destroyed, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_THROW(halvex::pre_shared::create<node_t>(true), std::runtime_error);
    EXPECT_EQ(node_t::destroyed, 1) << "a failed constructor runs no destructor";
}

TEST(SystemInfo, ProgramAndMachineFacts)
{
    EXPECT_EQ(program_file_version()->dwProductVersionMS >> 16, 1u);
    EXPECT_STREQ(program_file_description(), "test_base") << "the program file's name without extension";
    EXPECT_EQ(system_information_text().os_flags, 0x1Fu);
    EXPECT_GT(total_physical_memory(), 0u);
    const drive_info_t c(2);
    EXPECT_EQ(c.type, DRIVE_FIXED);
    EXPECT_GT(c.total, 0u);
    EXPECT_EQ(drive_info_t(0).total, 0u);
    EXPECT_NE(system_information_report().find("Memory: "), std::string::npos);

    EXPECT_EQ(window_dpi_scale(nullptr).x, 1.0f) << "no window layer: 96 DPI";
    struct fixed_dpi_t final : dpi_source_t {
        dpi_scale_t value;
        dpi_scale_t scale(HWND) override { return value; }
    } source;
    source.value = {1.5f, 0.0f};
    set_window_dpi_source(&source);
    EXPECT_EQ(window_dpi_scale(nullptr).x, 1.0f) << "an unusable value counts as 96 DPI";
    source.value = {1.5f, 1.25f};
    EXPECT_EQ(window_dpi_scale(nullptr).y, 1.25f);
    set_window_dpi_source(nullptr);
}

TEST(Log, DefaultFileAndStreamLines)
{
    const std::string expected = testing_env::temp_root() + "/data/QuillmossWorks/vellory_1/vellory_1.log";
    EXPECT_EQ(platform::native_path(default_log_file_path()), expected);
    open_default_log_file();
    logstream_instance() << "state " << 3 << log_endl;
    halvex::log_warning_at("battle.cpp", 12, "odd value");
    log_wprintf(L"%s %d", L"\u3042", 1);
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(expected),
              "state 3\r\nbattle.cpp(12): warning: odd value\r\n\x82\xA0 1\r\n");
}
