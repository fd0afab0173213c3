#include "battle/act/orders.h"
#include "battle/main/zones.h"
#include "battle/text/bt_text.h"
#include "main_fixture.h"

#include <gtest/gtest.h>

using namespace halvex::battle;
namespace act = halvex::battle::act;

class zones_test : public main_fixture {
protected:
    void SetUp() override
    {
        main_fixture::SetUp();
        texts.set(2, alert_end_text, {"<s1>The alert ends."});
        texts.set(2, anacoustic_end_text, {"The silence breaks."});
        texts.set(2, poison_rain_end_text, {"The poison rain stops."});
        set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        set_bt_text_source(nullptr);
        main_fixture::TearDown();
    }
    bt_text_table_t texts;
    act::order_list_t orders;
    zone_tick_t context{{}, &orders};
};

TEST_F(zones_test, AnEmptySlotRecordsNothing)
{
    std::unique_ptr<field_effects_t::zone_t> alert;
    std::unique_ptr<std::int32_t> rain;
    EXPECT_FALSE(tick_alert_zone(context, alert));
    EXPECT_FALSE(tick_poison_rain_zone(context, rain));
    EXPECT_TRUE(orders.empty());
}

TEST_F(zones_test, EachZoneEndsWithItsOrderAndLine)
{
    const auto actor = hero();
    context.last_actor = actor;
    auto& effects = battle->field_effects;
    effects.alert = std::make_unique<field_effects_t::zone_t>(field_effects_t::zone_t{2, 0.5f, 1});
    effects.anacoustic = std::make_unique<field_effects_t::zone_t>(field_effects_t::zone_t{1, 0.0f, 0});
    effects.poison_rain = std::make_unique<std::int32_t>(0);
    texts.set(2, poison_rain_end_text, {});

    EXPECT_FALSE(tick_alert_zone(context, effects.alert));
    ASSERT_TRUE(effects.alert);
    EXPECT_EQ(effects.alert->turns_left, 1);
    EXPECT_TRUE(orders.empty()) << "a zone still running records nothing";

    EXPECT_TRUE(tick_alert_zone(context, effects.alert));
    EXPECT_TRUE(tick_anacoustic_zone(context, effects.anacoustic));
    EXPECT_TRUE(tick_poison_rain_zone(context, effects.poison_rain)) << "a zone at 0 goes at the next count-down";
    EXPECT_FALSE(effects.alert || effects.anacoustic || effects.poison_rain);

    // Each expiry: its order with the effect taken away on the last actor, then (when the
    // text is not empty) its log line.
    std::vector<std::string> kinds;
    for (const auto& o : orders) {
        if (auto* a = dynamic_cast<act::show_alert_t*>(o.get())) {
            kinds.push_back("alert");
            EXPECT_FALSE(a->on);
            EXPECT_EQ(a->unit, act::unit_id_t(actor->id));
        } else if (auto* n = dynamic_cast<act::show_anacoustic_t*>(o.get())) {
            kinds.push_back("anacoustic");
            EXPECT_FALSE(n->on);
        } else if (auto* r = dynamic_cast<act::show_poison_rain_t*>(o.get())) {
            kinds.push_back("rain");
            EXPECT_FALSE(r->on);
        } else if (auto* l = dynamic_cast<act::log_t*>(o.get())) {
            kinds.push_back("log");
            EXPECT_EQ(l->unit, act::unit_id_t(actor->id));
            EXPECT_FALSE(l->text.empty());
        }
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"alert", "log", "anacoustic", "log", "rain"}))
        << "an empty text gives no line";
    EXPECT_EQ(std::string(dynamic_cast<act::log_t&>(*orders[1]).text.c_str()), "The alert ends.")
        << "the line is the text without its markup";
}

TEST_F(zones_test, WithoutALiveLastActorTheOrdersAreUnattached)
{
    {
        const auto gone = hero();
        context.last_actor = gone;
        battle->units.clear();
    }
    auto alert = std::make_unique<field_effects_t::zone_t>(field_effects_t::zone_t{1, 0.0f, 0});
    EXPECT_TRUE(tick_alert_zone(context, alert));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(dynamic_cast<act::show_alert_t&>(*orders[0]).unit, 0u);
    EXPECT_EQ(dynamic_cast<act::log_t&>(*orders[1]).unit, 0u);
}
