// The sprite player: frames, play lists, loops, moves, marks, sounds and callbacks.
#include "sound/sound_settings.h"
#include "sprite_fixture.h"

namespace sprite_test {
namespace {

constexpr int playing = ISprite::flag_playing;
constexpr int looping = ISprite::flag_playing | ISprite::flag_loop;

std::string animation_file(const char* magic, const std::string& anims)
{
    return std::string("magic ") + magic + "\ntexture 0 a.png\ntexture 0 b.png\ncell 0 0 0 0 8 8 0 0\n" + anims;
}

struct end_record {
    int calls = 0;
    double overrun = -1;
    bool answer = true;
};
bool record_end(ISprite*, double overrun, void* user)
{
    auto* r = static_cast<end_record*>(user);
    ++r->calls;
    r->overrun = overrun;
    return r->answer;
}

struct mark_record {
    std::vector<std::pair<int, int>> marks; // mark, frame when reported
    int stop_at = -1;
};
bool record_mark(ISprite* sprite, char mark, void* user)
{
    auto* r = static_cast<mark_record*>(user);
    r->marks.emplace_back(int(mark), sprite->frame);
    return int(mark) != r->stop_at;
}

TEST_F(SpriteTest, FramesFollowTheirDurations)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    ASSERT_NE(sprite, nullptr);
    end_record ended;
    sprite->end_callback = record_end;
    sprite->end_user = &ended;
    ASSERT_TRUE(sprite->SetAnimationByName("run", playing, 0.0));
    EXPECT_EQ(sprite->frame, 1) << "the first frame shows at once";
    sprite->Advance(0.025);
    EXPECT_EQ(sprite->frame, 2);
    sprite->Advance(0.02);
    EXPECT_EQ(sprite->frame, 3);
    sprite->Advance(0.01);
    EXPECT_EQ(ended.calls, 0) << "list time 0.055 has not passed 0.06";
    sprite->Advance(0.01);
    EXPECT_EQ(ended.calls, 1);
    EXPECT_NEAR(ended.overrun, 0.005, 1e-9);
    EXPECT_EQ(sprite->flags & playing, 0) << "without the loop flag the animation stops";
    EXPECT_EQ(sprite->frame, 3) << "and keeps its last frame";
    sprite->Advance(0.1);
    EXPECT_EQ(ended.calls, 1);

    ASSERT_TRUE(sprite->SetAnimationByName("RUN", playing, 0.05));
    EXPECT_EQ(sprite->frame, 3) << "a start time of 0.05 passes frames 1 and 2";
}

TEST_F(SpriteTest, LoopingCarriesTheOverrun)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    end_record ended;
    sprite->end_callback = record_end;
    sprite->end_user = &ended;
    sprite->SetAnimationByName("RUN", looping, 0.0);
    sprite->Advance(0.07);
    EXPECT_EQ(ended.calls, 1);
    EXPECT_EQ(sprite->frame, 1);
    EXPECT_NEAR(sprite->elapsed, 0.01, 1e-9);
    EXPECT_NE(sprite->flags & playing, 0);
}

TEST_F(SpriteTest, AnEndCallbackSayingStopHoldsTheAnimationAtItsEnd)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    end_record ended;
    ended.answer = false;
    sprite->end_callback = record_end;
    sprite->end_user = &ended;
    sprite->SetAnimationByName("RUN", looping, 0.0);
    sprite->Advance(0.07);
    sprite->Advance(0.01);
    EXPECT_EQ(ended.calls, 1) << "the list time 0.02 has not passed the list's 0.06";
    sprite->Advance(0.05);
    EXPECT_EQ(ended.calls, 2) << "called again on the next advance that reaches the command loop";
    EXPECT_EQ(sprite->frame, 3);
}

TEST_F(SpriteTest, AnimationFileMovesFollowTheMirrorFlags)
{
    struct move_case {
        const char* name;
        int flags;
        float expected_x[6];
    };
    const move_case cases[] = {
        {"plain", playing, {10, 20, 30, 40, 50, 60}},
        {"mirrored", playing | ISprite::flag_mirror_x, {-10, -20, -30, -40, -50, -60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = make_sprite(animation_file("SPA5", "anim GO p1-4m40,0p5-6\n"));
        sprite->SetAnimationByName("GO", c.flags, 0.0);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sprite->frame, i + 1);
            EXPECT_FLOAT_EQ(sprite->position[0], c.expected_x[i]);
            sprite->Advance(i == 0 ? 0.025 : 0.02);
        }
        EXPECT_FLOAT_EQ(sprite->position[1], 0.0f);
    }
}

TEST_F(SpriteTest, SpriteFileMovesGoToTheOffset)
{
    auto sprite = make_sprite(animation_file("SPX0", "anim GO p1,2m1,2,3\n"));
    sprite->SetAnimationByName("GO", playing | ISprite::flag_mirror_x, 0.0);
    EXPECT_FLOAT_EQ(sprite->offset[0], 0.5f) << "mirroring does not turn 3-D moves";
    EXPECT_FLOAT_EQ(sprite->offset[2], 1.5f);
    sprite->Advance(0.5);
    EXPECT_FLOAT_EQ(sprite->offset[0], 1.0f);
    EXPECT_FLOAT_EQ(sprite->offset[1], 2.0f);
    EXPECT_FLOAT_EQ(sprite->offset[2], 3.0f);
    EXPECT_FLOAT_EQ(sprite->position[0], 0.0f);
}

TEST_F(SpriteTest, MarksAndSoundsFireAtTheirFrames)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim HIT p1a(hit)2b3\n"));
    mark_record marks;
    sprite->mark_callback = record_mark;
    sprite->mark_user = &marks;
    halvex::sound::sound_effect_volume = 10000;
    sprite->SetAnimationByName("HIT", playing, 0.0);
    EXPECT_TRUE(marks.marks.empty()) << "marks after frame 1 wait for its time";
    sprite->Advance(0.02);
    sprite->Advance(0.001);
    ASSERT_EQ(marks.marks.size(), 1u);
    EXPECT_EQ(marks.marks[0], std::make_pair(0, 1));
    ASSERT_EQ(layers().plays.size(), 1u);
    EXPECT_EQ(layers().plays[0], std::make_pair(0, 0)) << "full volume is no attenuation";
    EXPECT_EQ(sprite->frame, 2);
    sprite->Advance(0.02);
    ASSERT_EQ(marks.marks.size(), 2u);
    EXPECT_EQ(marks.marks[1], std::make_pair(1, 2));
    EXPECT_EQ(sprite->frame, 3);
}

TEST_F(SpriteTest, ALargeStepSkipsWholeListsReportingMarksButNotSounds)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim HIT p1a(hit)2 p3b(hit)4 p5c6\n"));
    mark_record marks;
    sprite->mark_callback = record_mark;
    sprite->mark_user = &marks;
    sprite->SetAnimationByName("HIT", playing, 0.0);
    sprite->Advance(0.09); // past lists 1 and 2, into frame 5 of list 3
    ASSERT_EQ(marks.marks.size(), 2u);
    EXPECT_EQ(marks.marks[0].first, 0);
    EXPECT_EQ(marks.marks[1].first, 1);
    EXPECT_TRUE(layers().plays.empty()) << "sounds of skipped lists are not played";
    EXPECT_EQ(sprite->frame, 5);
    sprite->Advance(0.02);
    EXPECT_EQ(sprite->frame, 6);
    EXPECT_EQ(marks.marks.size(), 3u);
}

TEST_F(SpriteTest, SoundsFollowTheEffectVolume)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim S p(hit)1\n"));
    halvex::sound::sound_effect_volume = 6680;
    sprite->SetAnimationByName("S", playing, 0.0);
    ASSERT_EQ(layers().plays.size(), 1u);
    EXPECT_EQ(layers().plays[0].second, -3320);
    halvex::sound::sound_effect_volume = 10000;
}

TEST_F(SpriteTest, AMarkCallbackSayingStopDestroysTheSprite)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim HIT p1a2b3\n"));
    auto other = make_sprite(animation_file("SPA5", "anim HIT p1-3\n"));
    mark_record marks;
    marks.stop_at = 0;
    sprite->mark_callback = record_mark;
    sprite->mark_user = &marks;
    sprite->SetAnimationByName("HIT", playing, 0.0);
    other->SetAnimationByName("HIT", playing, 0.0);
    const std::size_t before = ISprite::Count();
    // Destroys `sprite`; the walk goes on with `other`. The owner lets go of what is gone.
    ISprite::UpdateAll(0.025);
    if (ISprite::Count() == before - 1) (void)sprite.release();
    EXPECT_EQ(ISprite::Count(), before - 1);
    EXPECT_EQ(other->frame, 2);
}

TEST_F(SpriteTest, UpdateAllSkipsPausedSpritesAndZeroOnlyClearsDrawn)
{
    auto a = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    auto b = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    a->SetAnimationByName("RUN", playing, 0.0);
    b->SetAnimationByName("RUN", playing, 0.0);
    b->paused = 1;
    a->drawn = b->drawn = 1;
    ISprite::UpdateAll(0.0);
    EXPECT_EQ(a->drawn, 0);
    EXPECT_EQ(b->drawn, 0);
    EXPECT_EQ(a->frame, 1);
    ISprite::UpdateAll(0.025);
    EXPECT_EQ(a->frame, 2);
    EXPECT_EQ(b->frame, 1) << "a paused sprite is not advanced";
}

bool create_on_advance(ISprite* sprite, double, void* user)
{
    auto* made = static_cast<std::vector<std::unique_ptr<ISprite>>*>(user);
    if (made->empty()) {
        auto child = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
        child->SetAnimationByName("RUN", playing, 0.0);
        made->push_back(std::move(child));
    }
    (void)sprite;
    return true;
}

TEST_F(SpriteTest, SpritesCreatedDuringTheWalkWaitForTheNextFrame)
{
    auto parent = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    std::vector<std::unique_ptr<ISprite>> made;
    parent->advance_callback = create_on_advance;
    parent->advance_user = &made;
    parent->SetAnimationByName("RUN", playing, 0.0);
    ISprite::UpdateAll(0.025);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->frame, 1);
    ISprite::UpdateAll(0.025);
    EXPECT_EQ(made[0]->frame, 2);
}

TEST_F(SpriteTest, AnimationsWithoutTimeDoNotHang)
{
    const char* texts[] = {"s0p1,2", "s40", "m5,5", "s0p1m4,0 s0p2"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto sprite = make_sprite(animation_file("SPA5", std::string("anim Z ") + text + "\n"));
        sprite->SetAnimationByName("Z", looping, 0.0);
        sprite->Advance(1.0);
        sprite->Advance(1.0);
    }
}

TEST_F(SpriteTest, LookupsCopiesAndBounds)
{
    auto sprite = make_sprite(animation_file("SPA5", "anim WALK p1-3\n"));
    EXPECT_EQ(sprite->FindAnimation("walk"), 0);
    EXPECT_EQ(sprite->FindAnimation("walker", 4), 0);
    EXPECT_EQ(sprite->FindAnimation("run"), -1);
    EXPECT_EQ(sprite->FindAnimation(nullptr), -1);
    EXPECT_FALSE(sprite->SetAnimationByName("run", playing, 0.0));
    EXPECT_TRUE(sprite->SetAnimationByName("walk", playing, 0.0));

    ISprite copy;
    sprite->CopyTo(&copy);
    EXPECT_EQ(copy.data, sprite->data);
    EXPECT_EQ(sprite->data->reference_count, 2);
    EXPECT_NE(copy.serial, sprite->serial);
    copy.Advance(0.025);
    EXPECT_EQ(copy.frame, 2);
    EXPECT_EQ(sprite->frame, 1);
    sprite.reset();
    EXPECT_EQ(copy.data->reference_count, 1);

    ISprite empty;
    RECT rect;
    empty.GetRect(&rect);
    EXPECT_EQ(rect.right, -1);
    EXPECT_EQ(rect.bottom, -1);
    EXPECT_FALSE(empty.SetAnimationByName("walk", playing, 0.0));

    copy.rotation = 0.0f;
    copy.position[0] = 3.0f;
    EXPECT_FALSE(copy.IsTransformed());
    copy.position[0] = 3.5f;
    EXPECT_TRUE(copy.IsTransformed());
}

} // namespace
} // namespace sprite_test

#include "app/hooks.h"
#include "sprite/shell_hooks.h"

namespace sprite_test {
namespace {

TEST_F(SpriteTest, TheFrameDriverAdvancesAndDrawsRegisteredSprites)
{
    halvex::sprite::register_with_shell();
    auto sprite = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    sprite->SetAnimationByName("RUN", playing | ISprite::flag_auto_draw, 0.0);
    halvex::app::frame_args_t args;
    args.elapsed = 0.025;
    halvex::app::run_frame_slot(halvex::app::frame_slot::sprites_update, args);
    EXPECT_EQ(sprite->frame, 2);
    EXPECT_EQ(sprite->drawn, 0);
    halvex::app::run_frame_slot(halvex::app::frame_slot::sprites_draw, args);
    EXPECT_EQ(sprite->drawn, 1) << "a sprite with flag 0x1 is drawn once per frame";
}

} // namespace
} // namespace sprite_test

namespace sprite_test {
namespace {

bool delete_other(ISprite*, double, void* user)
{
    static_cast<std::unique_ptr<ISprite>*>(user)->reset();
    return true;
}

TEST_F(SpriteTest, ASpriteDestroyedByAnotherDuringTheWalkIsNotAdvanced)
{
    auto first = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    auto second = make_sprite(animation_file("SPA5", "anim RUN p1-3\n"));
    first->advance_callback = delete_other;
    first->advance_user = &second;
    first->SetAnimationByName("RUN", playing, 0.0);
    second->SetAnimationByName("RUN", playing, 0.0);
    ISprite::UpdateAll(0.025); // the sanitizer would see an advance of the freed sprite
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(first->frame, 2);
}

} // namespace
} // namespace sprite_test
