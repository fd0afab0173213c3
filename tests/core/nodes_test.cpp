#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/suicider/node.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

struct advance_recorder_t : halvex::advancer::node_t {
    advance_recorder_t(int order, std::string& log, halvex::advancer::container_t* c = nullptr)
        : node_t(order), log(log), container(c)
    {
    }
    void advance(const halvex::advancer::input_gate_t&) override
    {
        log += std::to_string(order()) + " ";
        if (container && !spawned) {
            spawned = std::make_shared<advance_recorder_t>(99, log);
            container->add(spawned);
        }
    }
    std::string& log;
    halvex::advancer::container_t* container;
    std::shared_ptr<advance_recorder_t> spawned;
};

} // namespace

TEST(Advancer, NodesRunInKeyOrderAndNodesAddedDuringAPassRunInIt)
{
    std::string log;
    halvex::advancer::container_t c;
    auto b = std::make_shared<advance_recorder_t>(5, log, &c);
    auto a = std::make_shared<advance_recorder_t>(-1, log);
    auto gone = std::make_shared<advance_recorder_t>(0, log);
    c.add(b);
    c.add(a);
    c.add(gone);
    gone.reset();
    c.advance_all({});
    EXPECT_EQ(log, "-1 5 99 ");
    log.clear();
    c.advance_all({});
    EXPECT_EQ(log, "-1 5 99 ");
    EXPECT_EQ(c.live_count(), 3u);
}

TEST(Advancer, ANodeThrowingEndsThePassAndTheNextPassStillSorts)
{
    struct thrower_t : halvex::advancer::node_t {
        explicit thrower_t(std::string& log) : log(log) {}
        void advance(const halvex::advancer::input_gate_t&) override
        {
            if (armed) throw std::runtime_error("node failed");
            log += "0 ";
        }
        std::string& log;
        bool armed = true;
    };
    std::string log;
    halvex::advancer::container_t c;
    auto thrower = std::make_shared<thrower_t>(log);
    c.add(thrower);
    EXPECT_THROW(c.advance_all({}), std::runtime_error);
    thrower->armed = false;
    auto first = std::make_shared<advance_recorder_t>(-1, log);
    c.add(first);
    c.advance_all({});
    EXPECT_EQ(log, "-1 0 ") << "the failed pass no longer counts as running, so the new node was sorted in";
    EXPECT_EQ(c.live_count(), 2u);
}

namespace {
struct victim_t : halvex::suicider::node_t, halvex::suicider::has_on_suicide {
    int hooks = 0;
    void on_suicide(bool forced) override
    {
        EXPECT_FALSE(forced);
        ++hooks;
    }
};
} // namespace

TEST(Suicider, KillDetachesOnceAndANodeKillingItselfInAWalkSurvivesTheCall)
{
    halvex::suicider::container_t c;
    std::weak_ptr<victim_t> weak;
    {
        auto v = std::make_shared<victim_t>();
        weak = v;
        c.add(v);
        c.add(v);
    }
    EXPECT_EQ(c.size(), 1u);
    c.for_each([&](const std::shared_ptr<halvex::suicider::node_t>& n) {
        auto* v = static_cast<victim_t*>(n.get());
        EXPECT_TRUE(v->kill());
        EXPECT_FALSE(v->kill());
        EXPECT_EQ(v->hooks, 1);
        EXPECT_FALSE(weak.expired()) << "the walk still holds the node";
    });
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(c.size(), 0u);

    // Adding to another container moves the node.
    halvex::suicider::container_t other;
    auto v = std::make_shared<victim_t>();
    c.add(v);
    other.add(v);
    EXPECT_EQ(c.size(), 0u);
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(other.size(), 1u);
    EXPECT_EQ(v->detach(), v);
    EXPECT_EQ(v->hooks, 0);
}

namespace {
struct drawn_t : halvex::draw::node_t {
    drawn_t(int key, std::string& log, std::string name) : node_t(key), log(log), name(std::move(name)) {}
    void prepare(halvex::draw::state_t&) override { log += "p"; }
    void draw(halvex::draw::state_t& s) override { log += name + "(" + std::to_string(int(s.alpha * 10)) + ") "; }
    std::string& log;
    std::string name;
};
} // namespace

TEST(Draw, NodesPrepareThenDrawByKeyAndChildrenInheritAlpha)
{
    std::string log;
    halvex::draw::container_t c;
    auto parent = std::make_shared<halvex::draw::has_children_t>(2);
    parent->set_bone(identity_matrix_handle());
    parent->set_alpha(0.5);
    auto child = std::make_shared<drawn_t>(0, log, "child");
    parent->add_child(child);
    auto first = std::make_shared<drawn_t>(1, log, "first");
    auto last = std::make_shared<drawn_t>(3, log, "last");
    c.add(last);
    c.add(parent);
    c.add(first);
    c.draw_all({});
    EXPECT_EQ(log, "pppfirst(10) child(5) last(10) ");

    log.clear();
    parent->set_alpha(0.0);
    c.remove(first.get());
    c.draw_all({});
    EXPECT_EQ(log, "pplast(10) ") << "alpha 0 draws no child; a removed node is gone";
}

TEST(Draw, IdentityHandleIsOneSharedMatrix)
{
    EXPECT_EQ(identity_matrix_handle().get(), identity_matrix_handle().get());
    // One owner for every copy: a handle made per call would cost an allocation each frame.
    const auto a = identity_matrix_handle(), b = identity_matrix_handle();
    EXPECT_FALSE(a.owner_before(b) || b.owner_before(a)) << "each call made a handle of its own";
    halvex::draw::state_t s;
    EXPECT_EQ(s.transform.get(), identity_matrix_handle().get());
}

TEST(Draw, TheSnapFlagIsSetOnlyForPureTranslations)
{
    halvex::draw::has_children_t node;
    auto translated = std::make_shared<halvex::graphic::matrix_t>(halvex::graphic::identity_matrix());
    translated->_41 = 10.0f;
    node.set_bone(translated);
    halvex::draw::state_t parent;
    auto s = node.combine(parent);
    EXPECT_EQ(s.transform.get(), translated.get()) << "under no parent transform the bone is used as it is";
    EXPECT_EQ(s.snap, 1);

    auto turned = std::make_shared<halvex::graphic::matrix_t>();
    D3DXMatrixRotationZ(turned.get(), 0.5f);
    node.set_bone(turned);
    EXPECT_EQ(node.combine(parent).snap, 0);

    parent.transform = translated;
    node.set_bone(translated);
    s = node.combine(parent);
    EXPECT_FLOAT_EQ(s.transform->_41, 20.0f) << "bone × parent";
    EXPECT_EQ(s.snap, 1);

    // A group keeps the default bone (the global camera matrix); while that is the identity,
    // its children get the parent's own transform, not a copy made every frame.
    halvex::draw::has_children_t group;
    EXPECT_EQ(group.combine(parent).transform.get(), translated.get());
    *global_camera_matrix() = *turned;
    s = group.combine(parent);
    *global_camera_matrix() = halvex::graphic::identity_matrix();
    EXPECT_NE(s.transform.get(), translated.get()) << "a moved camera matrix is multiplied in";
    EXPECT_EQ(s.snap, 0);
}

TEST(Advancer, EqualKeysKeepTheOrderTheyWereAddedInAcrossResorts)
{
    std::string names;
    struct named_t : halvex::advancer::node_t {
        named_t(int order, std::string name, std::string& out) : node_t(order), name(std::move(name)), out(out) {}
        void advance(const halvex::advancer::input_gate_t&) override { out += name; }
        std::string name;
        std::string& out;
    };
    halvex::advancer::container_t named;
    std::vector<std::shared_ptr<named_t>> keep;
    const std::pair<int, const char*> rows[] = {{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {2, "e"}, {0, "f"}};
    for (const auto& [order, name] : rows) {
        keep.push_back(std::make_shared<named_t>(order, name, names));
        named.add(keep.back());
        named.advance_all({}); // a sort after every add
    }
    names.clear();
    named.advance_all({});
    EXPECT_EQ(names, "fbdace");
}
