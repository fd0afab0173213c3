// The pop-ups over units: digits of any int, the five rows, the layout across the screen at
// near and far camera distances, the normal and large styles, the words with their echoes,
// the kinds that show nothing, and a missing digit sheet; then pictures at two distances.
#include "../../graphics/field/log_capture.h"
#include "catalogue_pictures.h"
#include "effect/catalogue/popup.h"

#include <climits>
#include <cmath>
#include <string>

namespace {

using efEffect::CPopup;

class popup_test : public catalogue_sink {
protected:
    // The camera `distance` from the origin, looking along +z: across the screen is +x.
    void look_from(float distance) { aim_camera(D3DXVECTOR3(0, 0, -distance), D3DXVECTOR3(0, 0, 0)); }

    // Dispatches the id with the number and answers the billboards it left on layer 8.
    sink_record_t pop(int id, std::int32_t number = 0, bool large = false)
    {
        halvex::core::EffectRequest r = request(id);
        r.position = {1, 2, 3};
        r.number = number;
        r.param2 = large ? 1.0f : 0.0f;
        DispatchEffect(r);
        step({0});
        return record();
    }

    static std::string digits_of(const CPopup& p)
    {
        std::string out;
        for (int i = p.digitCount - 1; i >= 0; --i)
            out += char('0' + p.digits[std::size_t(i)]);
        return out;
    }
};

TEST_F(popup_test, EveryIntShowsItsDecimalMagnitude)
{
    const struct {
        std::int32_t number;
        const char* shown;
    } rows[] = {
        {0, "0"},
        {7, "7"},
        {-15, "15"},
        {1234567890, "1234567890"},
        {INT_MAX, "2147483647"},
        // The magnitude of the most negative int does not fit an int: taken in 64 bits.
        {INT_MIN, "2147483648"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        auto* p = new CPopup(D3DXVECTOR3(0, 0, 0), r.number, 0, false);
        EXPECT_EQ(digits_of(*p), r.shown);
        for (int i = p->digitCount; i < CPopup::max_digits; ++i)
            EXPECT_EQ(p->digits[std::size_t(i)], -1);
        for (int i = 0; i < p->digitCount; ++i) {
            EXPECT_GE(p->digits[std::size_t(i)], 0);
            EXPECT_LE(p->digits[std::size_t(i)], 9);
        }
        step({0});
        EXPECT_EQ(live_count<CPopup>(), 0u) << "a pop-up ends after its one update";
        EXPECT_EQ(record().count_texture("bt_number"), std::string(r.shown).size());
        ResetEffects();
    }
}

TEST_F(popup_test, EachNumberIdTakesItsRowOfTheSheet)
{
    look_from(20);
    const struct {
        int id, row;
    } rows[] = {{689, 0}, {690, 3}, {691, 0}, {692, 1}, {693, 2}, {694, 3}, {695, 4}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const sink_record_t rec = pop(r.id, 3);
        ASSERT_EQ(rec.count(8), 1u);
        const sink_element_t& e = rec.elements[0];
        EXPECT_EQ(e.texture, "bt_number");
        EXPECT_EQ(e.depth_test, 0);
        EXPECT_DOUBLE_EQ(e.lifetime, 0.7);
        EXPECT_EQ(e.start.color, 0xFFFFFFFFu);
        const D3DXVECTOR4 uv = efEffect::PopupDigitUv(3, r.row);
        EXPECT_FLOAT_EQ(e.start.uv.x, 97.0f / 320);
        EXPECT_FLOAT_EQ(e.start.uv.z, 127.0f / 320);
        EXPECT_FLOAT_EQ(e.start.uv.y, uv.y);
        EXPECT_FLOAT_EQ(e.start.uv.w, uv.w);
        EXPECT_FLOAT_EQ(uv.y, r.row == 4 ? 161.0f / 192 : float(40 * r.row + 1) / 192);
        EXPECT_FLOAT_EQ(uv.w, r.row == 4 ? 1.0f : float(40 * r.row + 39) / 192);
        ResetEffects();
    }
}

TEST_F(popup_test, DigitsAreCentredAcrossTheScreenAndGrowWithAFarCamera)
{
    const struct {
        const char* name;
        float distance;
        std::int32_t number;
        float s;
    } rows[] = {
        {"one digit, near", 20, 4, 1},
        {"two digits at 40", 40, 15, 1},
        {"two digits at 80: twice as large and apart", 80, 15, 2},
        {"ten digits at 60", 60, -1000000000, 1.5f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        look_from(r.distance);
        const sink_record_t rec = pop(692, r.number);
        const int count = int(std::to_string(std::abs(std::int64_t(r.number))).size());
        ASSERT_EQ(int(rec.count(8)), count);
        for (int i = 0; i < count; ++i) {
            const BillboardDesc& d = rec.elements[std::size_t(i)].start;
            // Least significant first, to the right of the position.
            EXPECT_NEAR(d.position.x, 1 + 0.56f * r.s * float(count - 1) - 1.12f * r.s * float(i), 1e-4);
            EXPECT_FLOAT_EQ(d.position.y, 2);
            EXPECT_NEAR(d.position.z, 3, 1e-5);
            EXPECT_FLOAT_EQ(d.halfWidth, 0.84f * 0.93f * r.s);
            EXPECT_FLOAT_EQ(d.halfHeight, 1.05f * 0.93f * r.s);
        }
        ResetEffects();
    }
}

TEST_F(popup_test, TheRowTurnsWithTheCamera)
{
    const struct {
        const char* name;
        D3DXVECTOR3 view;
        D3DXVECTOR3 across;
    } rows[] = {
        {"looking along +z", {0, 0, 1}, {1, 0, 0}},
        {"looking along -z", {0, 0, -1}, {-1, 0, 0}},
        {"looking along +x", {1, 0, 0}, {0, 0, -1}},
        {"looking down a slope", {0, -0.6f, 0.8f}, {1, 0, 0}},
        // No across at all: the row takes +x rather than the angle of 0 / 0.
        {"looking straight down", {0, -1, 0}, {1, 0, 0}},
        {"looking straight up", {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        look_from(20);
        GetEffectCamera().forward = r.view;
        const sink_record_t rec = pop(691, 12);
        ASSERT_EQ(rec.count(8), 2u);
        const D3DXVECTOR3 step = rec.elements[0].start.position - rec.elements[1].start.position;
        EXPECT_NEAR(step.x, 1.12f * r.across.x, 1e-5);
        EXPECT_NEAR(step.y, 0, 1e-6);
        EXPECT_NEAR(step.z, 1.12f * r.across.z, 1e-5);
        ResetEffects();
    }
}

TEST_F(popup_test, NormalDigitsRiseAndLargeOnesSlamIn)
{
    look_from(80);
    {
        SCOPED_TRACE("normal");
        const sink_record_t rec = pop(691, 5);
        ASSERT_EQ(rec.count(8), 1u);
        const CBillboard& b = *rec.elements[0].billboard;
        EXPECT_EQ(rec.elements[0].animators[0], "AnimDrift3D");
        EXPECT_EQ(rec.elements[0].animators[1], "") << "a constant size";
        EXPECT_EQ(b.positionChannel.user, reinterpret_cast<const void*>(&EaseSqrt));
        EXPECT_FLOAT_EQ(b.positionChannel.p1.y, 3.0f) << "1.5 × s, s = 2 at 80";
        EXPECT_FLOAT_EQ(b.alphaChannel.p1, 0);
        EXPECT_FLOAT_EQ(b.alphaChannel.p2, 0.75f);
        EXPECT_FLOAT_EQ(b.initial.position.y, 2);
        ResetEffects();
    }
    {
        SCOPED_TRACE("large");
        const sink_record_t rec = pop(691, 5, true);
        ASSERT_EQ(rec.count(8), 1u);
        const CBillboard& b = *rec.elements[0].billboard;
        const float s = 3; // 1.5 for large, twice at 80
        EXPECT_EQ(rec.elements[0].animators[0], "") << "a large digit stays put";
        EXPECT_FLOAT_EQ(b.initial.position.y, 2 + 0.75f * s);
        EXPECT_FLOAT_EQ(b.initial.halfWidth, 3 * 0.84f * 0.93f * s);
        EXPECT_FLOAT_EQ(b.initial.halfHeight, 3 * 1.05f * 0.93f * s);
        EXPECT_EQ(rec.elements[0].animators[1], "AnimLerp2D");
        EXPECT_EQ(b.sizeChannel.user, reinterpret_cast<const void*>(&efEffect::EaseSquareIn20));
        EXPECT_FLOAT_EQ(b.sizeChannel.p1.x, 0.84f * 0.93f * s);
        EXPECT_FLOAT_EQ(b.alphaChannel.p1, 0.2f);
        EXPECT_FLOAT_EQ(b.alphaChannel.p2, 0.75f);
    }
}

TEST_F(popup_test, WordsPopWithTheirEchoes)
{
    const struct {
        const char* name;
        int id;
        float distance;
        const char* picture;
        std::size_t echoes;
        float s, hm;
    } rows[] = {
        {"a miss near", 687, 20, "bt_miss", 1, 1, 3.5f},
        {"a miss at 40", 687, 40, "bt_miss", 1, 1, 3.5f},
        // Just past 40 the word takes the far rule's 2.625 base.
        {"a miss just past 40", 687, 41, "bt_miss", 1, 41.0f / 40, 2.625f * 41 / 40},
        {"a level-up at 80", 688, 80, "B_lvup", 2, 2, 5.25f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        look_from(r.distance);
        const sink_record_t rec = pop(r.id);
        ASSERT_EQ(rec.count(8), 1 + r.echoes);
        EXPECT_EQ(rec.count_texture(r.picture), 1 + r.echoes);
        const CBillboard& word = *rec.elements[0].billboard;
        EXPECT_DOUBLE_EQ(word.duration, 1.2);
        EXPECT_EQ(word.zEnable, 0);
        EXPECT_FLOAT_EQ(word.initial.halfWidth, r.hm / 2);
        EXPECT_FLOAT_EQ(word.initial.halfHeight, r.hm / 4);
        EXPECT_FLOAT_EQ(word.sizeChannel.p1.x, r.hm);
        EXPECT_FLOAT_EQ(word.sizeChannel.p1.y, r.hm / 2);
        EXPECT_EQ(word.sizeChannel.user, reinterpret_cast<const void*>(&efEffect::EaseRampIn30));
        EXPECT_EQ(word.positionChannel.user, reinterpret_cast<const void*>(&efEffect::EasePopupBounce));
        EXPECT_FLOAT_EQ(word.positionChannel.p1.y, 3 * r.s);
        EXPECT_FLOAT_EQ(word.alphaChannel.p2, 0.8f);
        for (std::size_t i = 0; i < r.echoes; ++i) {
            SCOPED_TRACE(testing::Message() << "echo " << i);
            const CBillboard& echo = *rec.elements[1 + i].billboard;
            EXPECT_NEAR(echo.age, -0.36 - 0.1 * double(i), 1e-12);
            EXPECT_DOUBLE_EQ(echo.duration, 0.5);
            EXPECT_EQ(echo.initial.color, 0x28FFFFFFu);
            EXPECT_FLOAT_EQ(echo.initial.position.y, 2 + 1.5f * r.s);
            EXPECT_FLOAT_EQ(echo.initial.halfWidth, r.hm);
            EXPECT_FLOAT_EQ(echo.sizeChannel.p1.x, 2 * r.hm);
            EXPECT_FALSE(echo.positionChannel.animated()) << "echoes do not move";
            EXPECT_FLOAT_EQ(echo.alphaChannel.p2, 0.5f);
        }
        ResetEffects();
    }
}

TEST_F(popup_test, TheWordsCurves)
{
    const struct {
        const char* name;
        EaseCurve curve;
        double t;
        float value;
    } rows[] = {
        {"bounce: up at 0.15 s", efEffect::EasePopupBounce, 0.15, 1},
        {"bounce: down to half by 0.3 s", efEffect::EasePopupBounce, 0.2999999, 0.5f},
        {"bounce: the second hop's top", efEffect::EasePopupBounce, 0.4, 0.75f},
        {"bounce: at rest", efEffect::EasePopupBounce, 0.7, 0.5f},
        {"ramp on the way", efEffect::EaseRampIn30, 0.15, 0.5f},
        {"ramp held", efEffect::EaseRampIn30, 0.6, 1},
        {"square on the way", efEffect::EaseSquareIn20, 0.1, 0.25f},
        {"square held", efEffect::EaseSquareIn20, 0.2, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.curve(r.t), r.value, 1e-5);
    }
}

TEST_F(popup_test, KindsWithoutAPictureShowNothingAndEnd)
{
    for (int kind = 5; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        new CPopup(D3DXVECTOR3(0, 0, 0), 42, kind, false);
        step({0});
        EXPECT_EQ(record().elements.size(), 0u);
        EXPECT_EQ(live_count<CPopup>(), 0u);
    }
}

TEST_F(popup_test, AMissingDigitSheetIsLoggedOnceAndShowsNothing)
{
    halvex::archive::unmount_all();
    LogCapture log;
    pop(692, 25);
    const sink_record_t rec = pop(691, 7);
    EXPECT_EQ(rec.elements.size(), 0u) << "untextured quads in place of digits";
    EXPECT_EQ(live_count<CPopup>(), 0u);
    const std::string text = log.text();
    const std::string line = "missing picture(bt_number)";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "logged more than once";
}

class popup_pictures : public catalogue_pictures {};

// A loss over a unit and a level-up below it with its first echo, 0.45 s in, through a narrow
// lens: at 40 units, and at 80 with everything twice as far out. The number shows alike at
// both; the word is three quarters the size at 80, its far size starting from 2.625.
TEST_F(popup_pictures, NumbersAndWordsAtTwoCameraDistances)
{
    for (const float distance : {40.0f, 80.0f}) {
        SCOPED_TRACE(distance);
        ResetEffects();
        seed(1);
        aim_camera(D3DXVECTOR3(0, 0, -distance), D3DXVECTOR3(0, 0, 0));
        D3D_SetPerspective(D3DX_PI / 12, 1.0f, 0.5f, 200.0f);
        SetupEffectCamera();
        const float k = distance / 40;
        halvex::core::EffectRequest number = request(692);
        number.position = {0, 1.5f * k, 0};
        number.number = -128;
        DispatchEffect(number);
        halvex::core::EffectRequest word = request(688);
        word.position = {0, -3 * k, 0};
        DispatchEffect(word);
        const std::string name = distance < 60 ? "popup_near" : "popup_far";
        EXPECT_TRUE(golden::matches("effect/catalogue/" + name, draw(0.45), int(width), int(height)));
    }
}

} // namespace
