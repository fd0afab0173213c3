// The sample puppets of data\btPuppet.dat over the sample sprite, bone sprite and model, with
// a test clock: motions, their events, the model holder's cross-fades and turning, locaters.
#include "base/path.h"
#include "graphics/model/model.h"
#include "platform/win32/file.h"
#include "puppet_fixture.h"
#include "sprite/puppet/articulated_holder.h"
#include "sprite/puppet/model_holder.h"
#include "sprite/puppet/puppet.h"
#include "sprite/puppet/sprite_holder.h"
#include "sprite/sprite_fixture.h"
#include "testing/temp_env.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace puppet_test {

namespace fs = std::filesystem;
using halvex::puppet::name_t;
using halvex::puppet::puppet_t;

// A program folder with the built puppet data and sprite and the sample sources.
std::string sample_folder()
{
    static const std::string folder = [] {
        const std::string dir = testing_env::make_temp_dir("puppets");
        const std::string src = std::string(HALVEX_SOURCE_DIR) + "/data/";
        const std::string bin = std::string(HALVEX_BINARY_DIR) + "/data/";
        for (const char* sub : {"data", "sprite", "mesh", "bmp/battle", "sound"})
            fs::create_directories(dir + "/" + sub);
        fs::copy_file(bin + "puppet/btPuppet.dat", dir + "/data/btPuppet.dat");
        fs::copy_file(bin + "sprite/hero.spr", dir + "/sprite/hero.spr");
        fs::copy_file(src + "sprite/hero.png", dir + "/sprite/hero.png");
        for (const char* f : {"unit03.x", "unit03.txt", "floor.x", "floor.png", "floor_env.txt"})
            fs::copy_file(src + "mesh/" + f, dir + "/mesh/" + f);
        fs::copy_file(src + "bmp/battle/shadow.png", dir + "/bmp/battle/shadow.png");
        fs::copy(src + "articulated", dir + "/articulated", fs::copy_options::recursive);
        return dir;
    }();
    return folder;
}

namespace {

struct played_t {
    std::string name;
    float volume;
    double at;
};
std::vector<played_t>& played()
{
    static std::vector<played_t> p;
    return p;
}
double test_clock = 0;

class SamplePuppets : public sprite_test::SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        install_fake_effects();
        halvex::paths::set_program_folder(platform::wide_from_utf8(sample_folder()));
        played().clear();
        test_clock = 0;
        halvex::puppet::set_event_sound(&sound_);
    }
    void TearDown() override
    {
        puppets_.clear();
        halvex::puppet::set_event_sound(nullptr);
        halvex::core::reset_effect_port();
        halvex::paths::set_program_folder(L"");
        SpriteTest::TearDown();
    }
    puppet_t& make(int kind, const char* name)
    {
        puppets_.push_back(std::make_unique<puppet_t>(nullptr, kind, name, 1.0f));
        return *puppets_.back();
    }
    // Advances in frames of 1/60 s.
    void run(puppet_t& p, double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            test_clock += 1.0 / 60;
            halvex::advancer::input_gate_t gate;
            gate.dt = 1.0 / 60;
            p.impl().advance(gate);
        }
    }
    std::vector<std::unique_ptr<puppet_t>> puppets_;
    struct recorded_sound_t final : halvex::puppet::event_sound_t {
        void play(const char* name, float volume) override { played().push_back({name, volume, test_clock}); }
    } sound_;
};

TEST_F(SamplePuppets, HeroAttacksOnceThenReadiesThenStands)
{
    puppet_t& hero = make('S', "HERO");
    auto* sprite = dynamic_cast<halvex::puppet::sprite_t*>(hero.impl().holder.get());
    ASSERT_TRUE(sprite && sprite->sprite()) << "the sample sprite loads";
    EXPECT_EQ(hero.current_passive()->name, name_t("STAND"));
    EXPECT_EQ(sprite->direction_mode, 2) << "STAND is drawn as STAND_1 and STAND_3";
    run(hero, 1.0);
    EXPECT_TRUE(sprite->playing) << "STAND loops";

    const auto [started, timing] = hero.play_motion("ATTACK");
    ASSERT_TRUE(started);
    EXPECT_DOUBLE_EQ(timing->L, 0.05);
    EXPECT_DOUBLE_EQ(timing->H, 0.15);
    EXPECT_NEAR(timing->end, 0.27, 1e-9) << "one run of the 270 ms animation";
    EXPECT_EQ(sprite->sprite()->animation_name, "ATTACK");
    const double attack_start = test_clock;
    run(hero, 0.2);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].name, "sc005");
    EXPECT_FLOAT_EQ(played()[0].volume, 0.8f);
    EXPECT_NEAR(played()[0].at - attack_start, 0.1, 1.0 / 60 + 1e-9) << "the sound fires at its time";
    EXPECT_TRUE(effects().clouds.empty() && effects().puffs.empty()) << "a sprite has no points to smoke at";

    run(hero, 0.1);
    ASSERT_TRUE(hero.current_passive());
    EXPECT_EQ(hero.current_passive()->name, name_t("READY")) << "the follow-up runs";
    EXPECT_EQ(sprite->sprite()->animation_name.substr(0, 5), "WALK_");
    run(hero, 0.15);
    EXPECT_EQ(hero.current_passive()->name, name_t("STAND")) << "the follow-up is released";
    EXPECT_EQ(sprite->sprite()->animation_name.substr(0, 6), "STAND_");
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(SamplePuppets, BonePuppetPlaysItsMotions)
{
    puppet_t& unit = make('A', "UNIT02");
    auto* holder = dynamic_cast<halvex::puppet::articulated_t*>(unit.impl().holder.get());
    ASSERT_TRUE(holder && holder->sprite()) << "the sample bone sprite loads";
    EXPECT_TRUE(holder->playing);
    EXPECT_EQ(holder->direction_mode, 2);
    ASSERT_TRUE(unit.play_motion("ATTACK").first);
    EXPECT_NEAR(unit.motion_length("ATTACK"), 12.0 / 30, 1e-9);
    run(unit, 0.45);
    EXPECT_EQ(unit.current_passive()->name, name_t("STAND"));
    EXPECT_TRUE(holder->playing);
}

TEST_F(SamplePuppets, ABoneSpriteShareOutlivesItsHolder)
{
    halvex::puppet::drawable_list_t shares;
    {
        puppet_t unit(nullptr, 'A', "UNIT02", 1.0f);
        ASSERT_TRUE(unit.play_motion("ATTACK").first);
        unit.impl().holder->collect_drawables(shares);
        ASSERT_EQ(shares.size(), 1u);
    }
    auto sprite = std::static_pointer_cast<articulated::CArticulated>(shares[0]);
    sprite->playing = true;
    sprite->Update(1.0); // its end comes after the holder is gone
    SUCCEED() << "the end callback reached no destroyed holder";
}

TEST_F(SamplePuppets, ModelPuppetSmokesAtItsHand)
{
    puppet_t& unit = make('M', "UNIT03");
    auto* holder = dynamic_cast<halvex::puppet::model_t*>(unit.impl().holder.get());
    ASSERT_TRUE(holder && holder->model()) << "the sample model loads";
    EXPECT_FALSE(holder->model()->flags & CModel::VISIBLE) << "hidden until the puppet renders it";
    unit.impl().scale = 2.0f;
    unit.impl().prepare(nullptr);
    ASSERT_TRUE(unit.play_motion("ATTACK").first);
    run(unit, 0.3);
    ASSERT_EQ(effects().clouds.size(), 1u);
    EXPECT_FLOAT_EQ(effects().clouds[0][3], 1.0f) << "size = scale × factor × event size";
    EXPECT_LT(effects().clouds[0][0], -0.5f) << "at the right hand, which faces the camera";
    run(unit, 0.25);
    EXPECT_EQ(unit.current_passive()->name, name_t("READY"));
    EXPECT_EQ(effects().clouds.size(), 1u);
}

TEST_F(SamplePuppets, Locaters)
{
    auto unit = std::make_unique<puppet_t>(nullptr, 'M', "UNIT03", 1.0f);
    EXPECT_FALSE(unit->make_locater(""));
    EXPECT_FALSE(unit->make_locater("foot"));
    EXPECT_FALSE(unit->make_locater_at(1));
    auto hand = unit->make_locater("hand");
    ASSERT_TRUE(hand) << "a name matching the end of the frame name";
    auto by_index = unit->make_locater_at(0);
    ASSERT_TRUE(by_index);
    unit->impl().prepare(nullptr);
    const D3DXVECTOR3* first = hand->position();
    EXPECT_NEAR(first->x, -0.7f, 1e-4) << "the model faces the camera: yaw + π";
    EXPECT_EQ(hand->position(), first) << "results are kept in the locater";
    unit.reset();
    EXPECT_EQ(*hand->position(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(*hand->scale(), D3DXVECTOR3(1, 1, 1));
}

class ModelHolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string bytes = testing_env::read_file_bytes(testing_env::source_dir() + "/data/mesh/unit03.x");
        D3DObject* o = nullptr;
        ASSERT_EQ(D3D_LoadObjectFromMemory(bytes.data(), bytes.size(), "unit03.x", &o), S_OK);
        model = new CModel(o);
        holder = std::make_unique<halvex::puppet::model_t>(model, false);
        model->Release();
    }
    int set(const char* name) { return model->object->FindAnimationSet(name); }
    CModel* model = nullptr;
    std::unique_ptr<halvex::puppet::model_t> holder;
};

TEST_F(ModelHolder, CrossFadeFollowsHowLongTheLastMotionRan)
{
    ASSERT_TRUE(holder->play_looped("STAND", false));
    holder->advance(0.5);
    EXPECT_NEAR(holder->cross_fade(2.0), 0.25, 1e-9);
    ASSERT_TRUE(holder->play_looped("STAND", false));
    holder->advance(0.2);
    EXPECT_NEAR(holder->cross_fade(2.0), 0.18, 1e-9);

    ASSERT_TRUE(holder->play_looped("READY", false));
    holder->advance(1.0); // READY has run 1 s into its 1 s period... and loops
    holder->advance(0.3);
    ASSERT_TRUE(holder->play_looped("STAND", false));
    holder->advance(0.05);
    EXPECT_NEAR(holder->cross_fade(0.5), 0.25, 1e-9);
    EXPECT_EQ(model->object->CurrentAnimation(), set("READY"))
        << "a motion replaced right after its start falls back to the one before";
}

TEST_F(ModelHolder, RepeatsHistoryAndAlpha)
{
    ASSERT_TRUE(holder->play_times("ATTACK", 0, 2));
    holder->advance(0.4);
    EXPECT_TRUE(holder->playing);
    holder->advance(0.7);
    EXPECT_FALSE(holder->playing) << "two runs of 0.5 s";
    for (int i = 0; i < 11; ++i)
        holder->play_looped(i % 2 ? "STAND" : "READY", false);
    EXPECT_EQ(holder->history().size(), 10u) << "the eleventh motion drops the oldest entry";
    EXPECT_FALSE(holder->play_looped("NONE", false));
    EXPECT_DOUBLE_EQ(holder->motion_length("NONE"), holder->motion_length("READY")) << "the playing set's length";

    const float p[3] = {0, 0, 0}, size[2] = {1, 1}, extra[3] = {0, 0, NAN};
    fake_render_param_t params;
    holder->place(nullptr, p, size, extra, 0x00ffffff);
    holder->render(halvex::puppet::pass_t{1}, 0, params);
    EXPECT_FALSE(model->flags & CModel::VISIBLE);
    holder->place(nullptr, p, size, extra, 0x80ffffff);
    holder->render(halvex::puppet::pass_t{1}, 128, params);
    EXPECT_TRUE(model->flags & CModel::VISIBLE);
}

TEST_F(ModelHolder, TurnsTowardTheYaw)
{
    holder->yaw = 0;
    holder->advance(0.02);
    EXPECT_EQ(holder->turned_yaw(), 0.0f) << "an unset facing takes the yaw at once";
    holder->yaw = std::numbers::pi_v<float> / 2;
    holder->advance(0.02);
    EXPECT_NEAR(holder->turned_yaw(), 0.1 * std::numbers::pi / 2, 1e-5) << "10 % of the angle per step";
    int steps = 1;
    while (holder->turned_yaw() != holder->yaw && steps < 1000) {
        holder->advance(0.02);
        ++steps;
    }
    EXPECT_EQ(holder->turned_yaw(), holder->yaw) << "ends exactly on the yaw";
    EXPECT_LT(steps, 100);
    holder->yaw = -std::numbers::pi_v<float> / 2;
    holder->snap_facing();
    const float p[3] = {0, 0, 0}, size[2] = {1, 1}, extra[3] = {0, 0, NAN};
    holder->place(nullptr, p, size, extra, 0xffffffff);
    EXPECT_EQ(holder->turned_yaw(), holder->yaw) << "after a snap the next placement shows the yaw";
}

} // namespace
} // namespace puppet_test
