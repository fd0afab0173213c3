// The puppet object: registration, records, colour values, pull, the inversion stack, clones
// and the round shadow's strength, geometry and submission.
#include "core/core.h"
#include "core/has_3d.h"
#include "puppet_fixture.h"
#include "sprite/puppet/puppet.h"
#include "sprite/puppet/shadow.h"

#include <cmath>

namespace puppet_test {
namespace {

using halvex::puppet::puppet_t;

std::shared_ptr<halvex::core::core_t> make_core()
{
    return std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{},
                                                  std::make_shared<halvex::core::has_3d_t>());
}

class PuppetObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = std::make_unique<data_scope>(R"({"E": {".EFFECT_12": {"GLOW": [[8, "glow"]]}}})");
        halvex::core::refresh_current_camera(D3DVIEWPORT9{0, 0, 1280, 720, 0, 1}, halvex::graphic::identity_matrix(),
                                             {0, 0, 0});
    }
    // A puppet over a fake holder with a STAND animation.
    std::unique_ptr<puppet_t> make(halvex::core::core_t* core = nullptr, const char* name = "P")
    {
        auto h = std::make_unique<fake_holder_t>();
        h->animations["STAND"] = 1.0;
        holder = h.get();
        return std::make_unique<puppet_t>(core, 'S', name, 1.0f, std::move(h));
    }
    std::unique_ptr<data_scope> data;
    fake_holder_t* holder = nullptr;
};

TEST_F(PuppetObject, RegistrationAndRecords)
{
    auto core = make_core();
    auto a = make(core.get(), "NEWCOMER");
    EXPECT_EQ(core->advancers.live_count(), 1u);
    EXPECT_EQ(core->hook_3d()->render_container.size(), 1u);
    auto b = make(nullptr, "NEWCOMER");
    EXPECT_EQ(a->impl().record, b->impl().record) << "an unknown name adds one empty record, shared";
    EXPECT_EQ(a->impl().advance_order, 0x7ffffffa);
    a.reset();
    EXPECT_EQ(core->advancers.live_count(), 0u) << "the containers hold puppets weakly";

    puppet_t effect(nullptr, 12, puppet_t::effect_params_t{});
    EXPECT_EQ(effect.impl().kind, 'E');
    EXPECT_EQ(effect.impl().record, data->table->find('E', ".EFFECT_12")) << "effect puppets find their data";
    EXPECT_EQ(effect.impl().invert_revision, 0);
    EXPECT_EQ(effect.clone(), nullptr) << "an effect cannot be copied";
}

TEST_F(PuppetObject, ColourFromTintBrightnessAndOpacity)
{
    struct row {
        const char* what;
        D3DXCOLOR tint;
        float brightness;
        double opacity;
        std::uint32_t colour;
    } rows[] = {
        {"opacity halves the tint's alpha", D3DXCOLOR(1, 1, 1, 128 / 255.0f), 1, 0.5, 0x40ffffff},
        {"opacity above 1 does not raise it", D3DXCOLOR(1, 1, 1, 128 / 255.0f), 1, 1.5, 0x80ffffff},
        {"brightness scales the channels", D3DXCOLOR(0xff804020), 0.5f, 1, 0xff402010},
        {"brightness 0 is black", D3DXCOLOR(0xff804020), 0, 1, 0xff000000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto p = make();
        auto& i = p->impl();
        auto tint = i.add_tint(r.tint);
        auto brightness = i.add_brightness(r.brightness);
        auto opacity = p->add_shared_value(r.opacity);
        i.prepare(nullptr);
        EXPECT_EQ(holder->last_colour, r.colour);
    }
    auto p = make();
    auto& i = p->impl();
    auto red = i.add_tint(D3DXCOLOR(1, 0.2f, 1, 0.5f));
    auto blue = i.add_tint(D3DXCOLOR(0.4f, 1, 1, 0.5f));
    i.prepare(nullptr);
    EXPECT_EQ(holder->last_colour, 0x406633ffu) << "minimum per colour, product of alphas";
    red.reset();
    blue.reset();
    i.prepare(nullptr);
    EXPECT_EQ(holder->last_colour, 0xffffffffu);
    EXPECT_FALSE(i.tints) << "a list left empty is discarded";
}

TEST_F(PuppetObject, FadingOutPlacesOnceMore)
{
    auto p = make();
    auto& i = p->impl();
    auto opacity = p->add_shared_value(1.0);
    i.prepare(nullptr);
    EXPECT_EQ(holder->placed, 1);
    *opacity = 0;
    i.prepare(nullptr);
    EXPECT_EQ(holder->placed, 2);
    EXPECT_EQ(holder->last_colour >> 24, 0u) << "the frame it turns invisible is placed with alpha 0";
    i.prepare(nullptr);
    i.prepare(nullptr);
    EXPECT_EQ(holder->placed, 2);
}

TEST_F(PuppetObject, DepthKeyMovesTheOrderStampOnlyOnChange)
{
    auto p = make();
    auto& i = p->impl();
    D3DXMATRIX vp = halvex::graphic::identity_matrix();
    vp.m[2][2] = 0.1f; // z / 10
    halvex::core::refresh_current_camera(D3DVIEWPORT9{0, 0, 1280, 720, 0, 1}, vp, {0, 0, 0});
    i.position = {0, 0, 5};
    i.prepare(nullptr);
    EXPECT_FLOAT_EQ(i.depth_key, 0.5f);
    const auto stamp = halvex::render::order_stamp;
    i.prepare(nullptr);
    EXPECT_EQ(halvex::render::order_stamp, stamp) << "a still puppet does not make the scene sort again";
    i.position = {0, 0, 6};
    i.prepare(nullptr);
    EXPECT_NE(halvex::render::order_stamp, stamp);
}

TEST_F(PuppetObject, AStillPuppetFollowsTheCamera)
{
    auto p = make();
    auto& i = p->impl();
    D3DXMATRIX vp = halvex::graphic::identity_matrix();
    vp.m[2][2] = 0.1f;
    const D3DVIEWPORT9 viewport{0, 0, 1280, 720, 0, 1};
    halvex::core::refresh_current_camera(viewport, vp, {0, 0, 0});
    i.position = {0, 0, 10};
    i.scale = 8;
    i.prepare(nullptr);
    EXPECT_FLOAT_EQ(i.depth_key, 1.0f);
    EXPECT_FLOAT_EQ(holder->last_size[0], 4.0f);

    halvex::core::refresh_current_camera(viewport, vp, {0, 0, 5});
    i.prepare(nullptr);
    EXPECT_FLOAT_EQ(holder->last_size[0], 8.0f) << "the eye moved to 5 units away: nothing to pull";

    vp.m[2][2] = 0.05f;
    halvex::core::refresh_current_camera(viewport, vp, {0, 0, 5});
    i.prepare(nullptr);
    EXPECT_FLOAT_EQ(i.depth_key, 0.5f) << "the projection changed under a still puppet";
}

TEST_F(PuppetObject, PullTowardTheCamera)
{
    auto p = make();
    auto& i = p->impl();
    i.position = {0, 0, 10};
    i.scale = 8;
    i.prepare(nullptr);
    EXPECT_FLOAT_EQ(holder->last_size[0], 4.0f) << "10 units away pulled by 8 ends 5 away, half the size";
    EXPECT_FLOAT_EQ(holder->last_size[1], 4.0f);
    i.position = {0, 0, 3};
    i.scale = 1;
    i.prepare(nullptr);
    EXPECT_FLOAT_EQ(holder->last_size[0], 1.0f) << "a point nearer than 5 stays";

    i.scale = 2;
    i.offset = {0, 0.125f, 0};
    i.final_pull = 0.5f;
    i.set_default_pull(NAN, 0.25f);
    i.position = {0, 0, 20};
    i.prepare(nullptr);
    ASSERT_TRUE(i.has_parameters());
    halvex::puppet::render_params_t params;
    i.get_parameters(params);
    // v = (0.25 + 0.5) × 2 − 0.25 = 1.25 from 20.25 units away.
    const float distance = std::hypot(0.25f, 20.0f);
    EXPECT_NEAR(params.height, 2 * (distance - 1.25f) / distance, 1e-5);
    i.set_default_pull(NAN, 0);
    i.prepare(nullptr);
    EXPECT_FALSE(i.has_parameters());
}

TEST_F(PuppetObject, InversionStack)
{
    auto p = make();
    auto& i = p->impl();
    auto a = std::make_shared<bool>(true), b = std::make_shared<bool>(false);
    p->push_invert(a);
    p->push_invert(b);
    EXPECT_FALSE(i.check_invert()) << "the last pushed answers";
    const int revision = i.invert_revision;
    p->push_invert(nullptr);
    EXPECT_EQ(i.invert_revision, revision) << "an empty handle only prunes";
    b.reset();
    EXPECT_TRUE(i.check_invert()) << "dropping the last one lets the one before answer";
    auto c = std::make_shared<bool>(false);
    p->adopt_inverts({a, nullptr, c}, true);
    EXPECT_EQ(p->invert_list(), (std::vector<std::shared_ptr<bool>>{a, c}));
    i.invert_revision = -1;
    p->push_invert(a);
    EXPECT_EQ(i.invert_revision, 1) << "revisions skip 0";
    EXPECT_EQ(p->invert_list(), (std::vector<std::shared_ptr<bool>>{a, c, a}));
    p->adopt_inverts({}, true);
    EXPECT_EQ(p->invert_list(), (std::vector<std::shared_ptr<bool>>{a, c}));
}

TEST_F(PuppetObject, ClonesForAfterimages)
{
    auto core = make_core();
    auto p = make(core.get());
    auto& i = p->impl();
    auto hidden = p->add_shared_value(0.0);
    auto request = p->add_passive("STAND", 3, false);
    i.position = {1, 2, 3};
    i.prepare(nullptr);
    p->play_motion("STAND");
    auto copy = p->clone();
    ASSERT_TRUE(copy);
    auto& c = copy->impl();
    EXPECT_EQ(c.owner, copy.get());
    EXPECT_EQ(c.advance_order, 0x7ffffffa) << "the constant stays; the node's own order is 0";
    EXPECT_EQ(c.order(), 0);
    EXPECT_EQ(c.position, i.position);
    EXPECT_EQ(c.alpha, 0);
    c.prepare(nullptr);
    EXPECT_EQ(c.alpha, 0) << "a clone of a hidden puppet is hidden";
    EXPECT_FALSE(c.clock->one_shot) << "the source's one-shot motion is not carried over";
    EXPECT_EQ(c.current_passive(), request) << "the clone runs the best passive of the copied queue";
    EXPECT_EQ(c.basic, i.basic);
    EXPECT_EQ(core->advancers.live_count(), 2u);
}

// A point at a fixed place.
struct fixed_locater_t : halvex::puppet::locater_t {
    D3DXVECTOR3 p;
    D3DXMATRIX m;
    explicit fixed_locater_t(D3DXVECTOR3 at) : p(at) {}
    const D3DXMATRIX* matrix() override { return &m; }
    const D3DXVECTOR3* position() override { return &p; }
    const D3DXVECTOR3* direction() override { return &p; }
    const D3DXVECTOR3* scale() override { return &p; }
    const D3DXQUATERNION* rotation() override { return nullptr; }
    const D3DXVECTOR3* translation() override { return &p; }
    bool decompose(D3DXVECTOR3*, D3DXQUATERNION*, D3DXVECTOR3*) override { return false; }
};

TEST_F(PuppetObject, ShadowStrength)
{
    auto core = make_core();
    halvex::puppet::shadow_t s(*core, {0, 0, 0}, {}, 100, 1);
    s.set_alpha(600);
    EXPECT_EQ(s.passes(), 3);
    EXPECT_EQ(s.vertices()[0].colour >> 24, 200u);
    s.update_and_submit({0, 0, 0}, 8);
    EXPECT_FLOAT_EQ(s.alpha_factor(), 1.5f) << "the cube root of 8 is capped at 1.5";
    halvex::puppet::shadow_t faint(*core, {0, 0, 0}, {}, 5, 1);
    EXPECT_EQ(faint.batch(), s.batch()) << "one batch for every shadow";
    faint.update_and_submit({0, 0, 0}, 1); // factor 0.05
    faint.set_alpha(100);
    EXPECT_EQ(faint.vertices()[0].colour >> 24, 5u);
    const auto before = s.batch()->vertices.size();
    faint.update_and_submit({1, 0, 0}, 1);
    EXPECT_EQ(s.batch()->vertices.size(), before) << "alpha 5 is not submitted";
}

TEST_F(PuppetObject, ShadowGeometryAndSubmission)
{
    auto core = make_core();
    std::vector<std::unique_ptr<halvex::puppet::locater_t>> points;
    points.push_back(std::make_unique<fixed_locater_t>(D3DXVECTOR3(2, 0, 4)));
    points.push_back(std::make_unique<fixed_locater_t>(D3DXVECTOR3(4, 0, 8)));
    halvex::puppet::shadow_t s(*core, {0, 0.5f, 1}, std::move(points), 100, 2);
    auto& batch = *s.batch();
    batch.vertices.clear();
    batch.indices.clear();
    s.set_alpha(255);
    s.update_and_submit({100, 0, 100}, 1);
    ASSERT_EQ(batch.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(batch.vertices[0].x, 3 - 1.0f) << "centred between the two points, size zoom × k";
    EXPECT_FLOAT_EQ(batch.vertices[0].z, 6 + 1 - 1.0f) << "plus the offset";
    EXPECT_FLOAT_EQ(batch.vertices[3].x, 3 + 1.0f);
    EXPECT_FLOAT_EQ(batch.vertices[0].y, 0.7f);
    EXPECT_EQ(batch.indices, (std::vector<std::uint16_t>{0, 2, 1, 3, 1, 2, 0, 2, 1, 3, 1, 2}))
        << "alpha 255 × the cube root of 2 is 321: drawn twice at 160";
    EXPECT_EQ(batch.vertices[0].colour, 0xa0ffffffu);
    s.update_and_submit({100, 0, 100}, 1);
    EXPECT_EQ(batch.vertices.size(), 4u) << "once per generation";
    batch.render(-1);
    batch.vertices.assign(2, {});
    s.update_and_submit({100, 0, 100}, 1);
    EXPECT_EQ(batch.indices.front(), 2) << "indices follow the vertices already in the batch";
}

TEST_F(PuppetObject, ShadowsOfThePuppet)
{
    auto core = make_core();
    auto p = make(core.get());
    p->set_shadow({0, 0, 0}, 1, 100);
    ASSERT_TRUE(p->impl().shadow);
    auto& batch = *p->impl().shadow->batch();
    batch.vertices.clear();
    p->impl().position = {5, 0, 5};
    p->impl().prepare(nullptr);
    p->impl().prepare(nullptr);
    ASSERT_EQ(batch.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(batch.vertices[0].x, 4.5f);
    p->set_shadow({0, 0, 0}, 0, 100);
    EXPECT_FALSE(p->impl().shadow) << "k = 0 drops the shadow";
}

} // namespace
} // namespace puppet_test
