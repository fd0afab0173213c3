#include "interface/actor/actor_fixture.h"
#include "interface/actor/stand_alone_sprite.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_services.h"
#include "sprite/sprite/sprite_stand_ins.h"
#include "tools/spritemake/sprite_format.h"

#include <cmath>
#include <filesystem>

namespace halvex::Interface::testing {
namespace {

class stand_alone_sprites : public actor_fixture {
protected:
    void SetUp() override
    {
        actor_fixture::SetUp();
        sprite::install_stand_in_services(); // textures without a device
        install_puppet_loader();
    }
    void TearDown() override
    {
        set_puppet_loader(nullptr);
        sprite::reset_services();
        actor_fixture::TearDown();
    }
    // "sprite/unit/chNNN.spr" with one cell and the given animations.
    void write_sprite(int number, const std::string& anims)
    {
        spritemake::description_t d;
        std::string error;
        ASSERT_TRUE(spritemake::parse_description(
            "magic SPX4\ntexture 0 unit.png\nlist 0\ncell 0 0  0 0 16 16  -8 0\n" + anims, d, error))
            << error;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(spritemake::write_file(d, bytes, error)) << error;
        std::filesystem::create_directories(dir_ + "/sprite/unit");
        char name[32];
        std::snprintf(name, sizeof name, "/sprite/unit/ch%03d.spr", number);
        testing_env::write_file_bytes(dir_ + name, std::string(bytes.begin(), bytes.end()));
    }
    static ISprite* newest_sprite() { return ISprite::Count() ? ISprite::At(ISprite::Count() - 1) : nullptr; }
};

TEST_F(stand_alone_sprites, TheFirstMotionThatExistsPlays)
{
    write_sprite(5, "anim RUN_1 s300 p0\nanim BASIC_1 s300 p0\n");
    write_sprite(6, "anim BASIC_1 s300 p0\n");
    write_sprite(7, "anim STAND_1 s300 p0\nanim RUN_1 s300 p0\n");
    write_kinds({kind(50, 'S', 5), kind(60, 'S', 6), kind(70, 'S', 7)});
    const struct {
        std::int32_t kind;
        const char* motion;
    } cases[] = {{50, "RUN_1"}, {60, "BASIC_1"}, {70, "STAND_1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motion);
        const auto p = interface_t::load_puppet(core, c.kind, {0, 0}, 1.0f, 0, 1.0);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(newest_sprite(), nullptr);
        EXPECT_EQ(newest_sprite()->animation_name, c.motion);
    }
}

TEST_F(stand_alone_sprites, PlacementAlphaAndTheFloatingBob)
{
    write_sprite(5, "anim STAND_1 s300 p0\n");
    auto floating = kind(50, 'S', 5);
    floating.flags = 1 << 2;
    write_kinds({floating, kind(51, 'S', 9)});
    EXPECT_EQ(interface_t::load_puppet(core, 99, {0, 0}, 1.0f, 0, 1.0), nullptr) << "no record";

    const auto p = interface_t::load_puppet(core, 50, {100, 200}, 2.0f, 7, 0.5);
    ISprite* s = newest_sprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->position[0], 100);
    EXPECT_EQ(s->position[1], 200);
    EXPECT_EQ(s->scale[1], 2.0f);
    EXPECT_EQ(s->blend_mode, 2);
    EXPECT_EQ(s->colour >> 24, 127u) << "truncated at creation";
    p->set_alpha(0.5);
    EXPECT_EQ(s->colour >> 24, 128u) << "rounded afterwards";
    const struct {
        double alpha;
        std::uint32_t byte;
    } clamps[] = {{2.0, 255}, {-1.0, 0}, {std::nan(""), 0}};
    for (const auto& c : clamps) {
        p->set_alpha(c.alpha);
        EXPECT_EQ(s->colour >> 24, c.byte) << c.alpha;
    }

    core::frame_context_t frame;
    frame.elapsed = core::core_t::sub_step_seconds;
    core.update(frame);
    EXPECT_EQ(s->position[0], 100);
    EXPECT_GT(s->position[1], 200) << "bobs upwards first";

    const auto missing = interface_t::load_puppet(core, 51, {0, 0}, 1.0f, 0, 1.0);
    ASSERT_NE(missing, nullptr) << "a sprite that cannot be loaded still makes the puppet";
    missing->set_alpha(1.0);
    missing->draw();
}

} // namespace
} // namespace halvex::Interface::testing
