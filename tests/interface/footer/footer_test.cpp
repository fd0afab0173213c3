#include "decoration_fixture.h"
#include "interface/helpers/widget_helpers.h"
#include "menu/widget/font_text.h"
#include "menu/widget/image_box.h"
#include "testing/skip_key.h"

#include <limits>

namespace halvex::Interface::testing {
namespace {

using footers = decoration_fixture;

std::string text_of(const footer_t& f)
{
    return f.text_part && f.text_part->widget ? std::string(f.text_part->widget->text().view()) : std::string();
}

TEST_F(footers, HpPercentagesNumbersAndColours)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct case_t {
        const char* name;
        double maximum, value;
        std::int32_t kind;
        std::int32_t percent;
        const char* number;
        std::uint32_t colour;
    };
    const case_t cases[] = {
        {"half", 10, 5, 0, 50, "5", footer_t::white},
        {"max 0, value 0.5", 0, 0.5, 0, 0, "0", footer_t::white},
        {"value above max", 10, 12, 0, 100, "10", footer_t::white},
        {"a fraction above 1 rounds down", 3, 1.9, 0, 63, "1", footer_t::white},
        {"pinch", 100, 20, 1, 20, "20", footer_t::pinch_colour},
        {"NaN maximum counts as 1", nan, 5, 0, 100, "1", footer_t::white},
        {"NaN value counts as 0", 10, nan, 0, 0, "0", footer_t::white},
        {"infinite maximum and value", inf, inf, 0, 0, "2147483647", footer_t::white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = actor_at(1, 6, {});
        set_footer_hp(*a, c.kind, c.maximum, c.value);
        frame();
        const auto f = footer_of(*a);
        ASSERT_NE(f->hp_part, nullptr);
        EXPECT_EQ(f->hp_part->percent.whole(), c.percent);
        ASSERT_NE(f->hp_part->gauge, nullptr) << "a numbered unit always shows its gauge";
        EXPECT_DOUBLE_EQ(f->hp_part->gauge->value(), c.percent);
        EXPECT_EQ(text_of(*f), c.number);
        EXPECT_EQ(f->text_part->colour, c.colour);
    }
}

TEST_F(footers, GaugeImagesFollowTheClassAndThePinchLook)
{
    struct case_t {
        std::int32_t type, background, gauge, alt_background, alt_gauge;
    };
    for (const auto& c :
         {case_t{8, 1215, 1225, 1220, 1230}, case_t{12, 1213, 1223, 1218, 1228}, case_t{13, 1212, 1222, 1217, 1227},
          case_t{9, 1216, 1226, 1221, 1231}, case_t{11, 1216, 1226, 1221, 1231}, case_t{0, 1214, 1224, 1219, 1229}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(footer_t::hp_t::background_image(c.type, false), c.background);
        EXPECT_EQ(footer_t::hp_t::gauge_image(c.type, false), c.gauge);
        EXPECT_EQ(footer_t::hp_t::background_image(c.type, true), c.alt_background);
        EXPECT_EQ(footer_t::hp_t::gauge_image(c.type, true), c.alt_gauge);
    }
}

TEST_F(footers, TheHpGaugeOfTheBattleTakesThePinchLookAndRebuildsOnAChange)
{
    const auto a = actor_at(1, 8, {});
    hp_gauge(*a, false, 50, 100);
    frame();
    const auto f = footer_of(*a);
    const auto first = f->hp_part->gauge;
    EXPECT_FALSE(f->hp_part->alt);
    hp_gauge(*a, true, 50, 100);
    frame();
    EXPECT_TRUE(f->hp_part->alt);
    EXPECT_NE(f->hp_part->gauge, first) << "the pinch look makes new widgets";
    EXPECT_EQ(f->text_part->colour, footer_t::pinch_colour);

    // A lower value counts down over a few frames.
    hp_gauge(*a, true, 10, 100);
    EXPECT_EQ(f->hp_part->percent.whole(), 50);
    for (int i = 0; i < 300; ++i)
        step();
    frame();
    EXPECT_EQ(f->hp_part->percent.whole(), 10);
    EXPECT_DOUBLE_EQ(f->hp_part->gauge->value(), 10);
}

TEST_F(footers, AreDrawnAtTheFeetAndHiddenBehindTheCamera)
{
    const auto plain_unit = actor_at(1, 0, {10, 3, 0});
    const auto special = actor_at(2, 6, {10, 3, 0});
    special->front_flag = true;
    set_footer_text(*plain_unit, shared_string_from_chars("name", -1));
    set_footer_hp(*special, 0, 10, 10);
    frame();
    const auto f = footer_of(*plain_unit), g = footer_of(*special);
    // Projected at height 0.05 whatever the puppet's y: (704, 359.82) rounds to 360.
    EXPECT_EQ(f->anchor[1], 360);
    EXPECT_FLOAT_EQ(f->bone()->_41, 704.0f);
    EXPECT_FLOAT_EQ(f->bone()->_42, 356.0f);
    EXPECT_FLOAT_EQ(g->bone()->_42, 370.0f);
    EXPECT_EQ(f->key(), 0x7fff8001);
    EXPECT_EQ(g->key(), 0x7fff8002);
    EXPECT_DOUBLE_EQ(g->alpha(), 1.0);

    special->puppet->impl().position.z = -60.0f;
    frame();
    EXPECT_DOUBLE_EQ(g->alpha(), 0.0);
    special->puppet->impl().position.z = 0.0f;
    frame();
    EXPECT_DOUBLE_EQ(g->alpha(), 1.0);
}

TEST_F(footers, AnOrdinaryTextShowsWithTheOptionTheKeyOrAShowToken)
{
    app::shell_settings().BtlTextVisible = 0;
    const auto a = actor_at(1, 0, {});
    const auto boss = actor_at(2, 6, {});
    set_footer_text(*a, shared_string_from_chars("name", -1));
    set_footer_hp(*boss, 0, 10, 5);
    frame();
    const auto f = footer_of(*a);
    EXPECT_EQ(f->text_part->widget, nullptr);
    EXPECT_NE(footer_of(*boss)->hp_part->gauge, nullptr) << "a class 6..13 HP is always shown";

    app::shell_settings().BtlTextVisible = 1;
    frame();
    EXPECT_EQ(text_of(*f), "name");
    app::shell_settings().BtlTextVisible = 0;
    frame();
    EXPECT_EQ(f->text_part->widget, nullptr);

    testing_env::skip_key_t skip_key;
    skip_key.down = true;
    frame();
    EXPECT_EQ(text_of(*f), "name");
    skip_key.down = false;
    frame();
    EXPECT_EQ(f->text_part->widget, nullptr);

    auto token = std::make_shared<int>(0);
    add_footer_show_token(token);
    frame();
    EXPECT_EQ(text_of(*f), "name");
    token.reset();
    frame();
    EXPECT_EQ(f->text_part->widget, nullptr);
}

TEST_F(footers, ClassTwoFootersNeedTheirMapCategory)
{
    const auto a = actor_at(1, 2, {});
    set_footer_text(*a, shared_string_from_chars("box", -1));
    frame();
    EXPECT_EQ(footer_of(*a)->text_part->widget, nullptr);
    implement->display_flags |= 1 << 5;
    frame();
    EXPECT_EQ(text_of(*footer_of(*a)), "box");
}

TEST_F(footers, AHideTokenHidesTheHpOfClassTwelveAndThirteenUntilItExpires)
{
    const auto a = actor_at(1, 12, {});
    const auto other = actor_at(2, 6, {});
    set_footer_hp(*a, 0, 10, 5);
    set_footer_hp(*other, 0, 10, 5);
    frame();
    auto token = std::make_shared<int>(0);
    add_footer_hide_token(*implement, token);
    frame();
    const auto f = footer_of(*a);
    EXPECT_TRUE(f->hidden);
    EXPECT_EQ(f->hp_part->gauge, nullptr);
    EXPECT_NE(footer_of(*other)->hp_part->gauge, nullptr);
    set_footer_hp(*a, 0, 10, 2);
    frame();
    EXPECT_EQ(f->hp_part->gauge, nullptr) << "stays hidden while the token lives";

    token.reset();
    frame();
    EXPECT_FALSE(f->hidden);
    ASSERT_NE(f->hp_part->gauge, nullptr);
}

TEST_F(footers, AClassChangeRemakesTheFooterAndTextKindsShowTheirText)
{
    const auto a = actor_at(1, 0, {});
    set_footer_hp(*a, 0, 10, 5);
    const auto first = footer_of(*a);
    a->marker.display_class = 7;
    set_footer_hp(*a, 0, 10, 5);
    EXPECT_NE(footer_of(*a), first);
    EXPECT_TRUE(footer_of(*a)->numbered);

    const auto sign = actor_at(2, 0, {}, text_kind);
    EXPECT_EQ(sign->marker.display_class, 3);
    set_footer(*sign, shared_string_from_chars("sign", -1), 0, 10, 5);
    set_footer_hp(*sign, 0, 10, 5);
    frame();
    EXPECT_EQ(footer_of(*sign)->hp_part, nullptr) << "a text kind has no HP";
    EXPECT_EQ(text_of(*footer_of(*sign)), "sign");

    // Text replaces an HP part.
    set_footer_text(*a, shared_string_from_chars("x", -1));
    EXPECT_EQ(footer_of(*a)->hp_part, nullptr);
}

} // namespace
} // namespace halvex::Interface::testing
