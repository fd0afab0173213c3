// The render container: back-to-front order by depth key, re-sorting only when the order
// stamp moved, pruning of released nodes, and nodes added or rendered during a traversal.
#include "core/core.h"
#include "core/render/container.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using halvex::render::container_t;
using halvex::render::node_t;
using halvex::render::pass_context_t;

struct recorder_t : node_t {
    recorder_t(std::string name, float key, std::string& log) : name(std::move(name)), log(log) { set_depth_key(key); }
    void render(const pass_context_t&) override
    {
        log += name;
        if (on_render) on_render();
    }
    void prepare(const halvex::render::prepare_context_t*) override { log += "p" + name; }
    std::string name;
    std::string& log;
    std::function<void()> on_render;
};

class RenderContainer : public ::testing::Test {
protected:
    std::shared_ptr<recorder_t> make(const char* name, float key)
    {
        auto node = std::make_shared<recorder_t>(name, key, log);
        container.add(node);
        return node;
    }
    std::string render()
    {
        log.clear();
        container.render_all(pass_context_t{1});
        return log;
    }
    std::string log;
    container_t container;
};

TEST_F(RenderContainer, RendersFarNodesFirst)
{
    struct case_t {
        const char* what;
        float keys[3];
        const char* order;
    };
    const float nan = std::nanf("");
    for (const case_t& c : {case_t{"distinct keys", {0.3f, 0.9f, 0.5f}, "bca"},
                            case_t{"equal keys keep their list order", {0.5f, 0.5f, 0.2f}, "abc"},
                            case_t{"a NaN key is never larger", {nan, 0.9f, 0.1f}, "abc"}}) {
        SCOPED_TRACE(c.what);
        container_t scene;
        std::vector<std::shared_ptr<recorder_t>> nodes;
        for (int i = 0; i < 3; ++i)
            nodes.push_back(std::static_pointer_cast<recorder_t>(
                scene.add(std::make_shared<recorder_t>(std::string(1, char('a' + i)), c.keys[i], log))));
        log.clear();
        scene.render_all(pass_context_t{1});
        EXPECT_EQ(log, c.order);
        log.clear();
        scene.prepare_all(nullptr);
        const std::string o = c.order;
        EXPECT_EQ(log, "p" + o.substr(0, 1) + "p" + o.substr(1, 1) + "p" + o.substr(2, 1))
            << "prepare walks the list in its sorted order";
    }
}

TEST_F(RenderContainer, SortsOnlyWhenTheStampMoved)
{
    auto a = make("a", 0.1f), b = make("b", 0.2f);
    EXPECT_EQ(render(), "ba");
    a->depth_key = 0.9f; // changed behind the stamp's back
    EXPECT_EQ(render(), "ba") << "the stamp did not move: the old order stays";
    b->set_depth_key(0.2f);
    EXPECT_EQ(render(), "ba") << "an unchanged key does not move the stamp";
    a->set_depth_key(0.8f);
    EXPECT_EQ(render(), "ab");
}

TEST_F(RenderContainer, ReleasedNodesAreSkippedAndUnlinked)
{
    auto a = make("a", 0.3f), b = make("b", 0.2f), c = make("c", 0.1f);
    b.reset();
    EXPECT_EQ(render(), "ac");
    EXPECT_EQ(container.size(), 2u);

    c.reset();
    const auto stamp = halvex::render::order_stamp;
    container.add(nullptr);
    EXPECT_EQ(container.size(), 1u) << "adding nothing still prunes the ends";
    EXPECT_EQ(halvex::render::order_stamp, stamp) << "adding nothing leaves the stamp";
}

TEST_F(RenderContainer, NestedRenderAndAddsDuringATraversal)
{
    auto a = make("a", 0.9f), b = make("b", 0.5f), c = make("c", 0.1f);
    std::shared_ptr<recorder_t> late;
    bool nested = false;
    a->on_render = [&] {
        c.reset(); // expires while the walk runs
        if (!nested) {
            nested = true;
            container.render_all(pass_context_t{2});
        }
        if (!late) late = make("d", 1.0f);
    };
    EXPECT_EQ(render(), "aabb") << "the nested render draws in the current order; the new node waits";
    EXPECT_EQ(container.size(), 3u) << "the outer walk unlinked the expired entry";
    a->on_render = nullptr;
    EXPECT_EQ(render(), "dab") << "the node added during the walk is sorted in by the next render";
}

TEST(RenderContainerOwner, EveryThreeDHookOwnsAContainerWithNoModuleRegistered)
{
    // Made before any module of the program registered with the shell: the hook draws anyway.
    ++halvex::render::order_stamp;
    auto core = std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{},
                                                       std::make_shared<halvex::core::has_3d_t>());
    auto& container = core->hook_3d()->render_container;
    EXPECT_EQ(container.last_stamp(), halvex::render::order_stamp) << "a new container starts sorted";

    std::string log;
    auto near = std::make_shared<recorder_t>("n", 0.1f, log);
    auto far = std::make_shared<recorder_t>("f", 0.9f, log);
    container.add(near);
    container.add(far);
    core->draw();
    EXPECT_EQ(log, "fn") << "the core's draw reaches the nodes, far first";
}

} // namespace

namespace {

TEST(RenderContainerOwner, TheSceneDrawerPreparesTheHookOnceBeforeItsPasses)
{
    auto core = std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{},
                                                       std::make_shared<halvex::core::has_3d_t>());
    std::string log;
    auto near = std::make_shared<recorder_t>("n", 0.1f, log);
    auto far = std::make_shared<recorder_t>("f", 0.9f, log);
    core->hook_3d()->render_container.add(near);
    core->hook_3d()->render_container.add(far);
    core->hook_3d()->prepare(nullptr);
    core->draw();
    EXPECT_EQ(log, "pnpffn") << "every node prepares in list order, then the pass draws far first";
}

} // namespace
