// The viewers' common base: the root under the camp's draws for the viewer's life, the weak
// self, and the status panels' frame and offset.
#include "../system/camp_fixture.h"
#include "camp/viewer/base_viewer.h"

using namespace camp_test;

namespace {

class BaseViewer : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        system = start_camp(0, 1);
        ASSERT_NE(system, nullptr);
    }
    system_t* system = nullptr;
};

struct probe_viewer_t : base_viewer_t {
    using base_viewer_t::base_viewer_t;
};

TEST_F(BaseViewer, TheRootIsDrawnWhileTheViewerLivesAndKnowsItsSelf)
{
    const std::size_t before = system->draws.live_count();
    auto viewer = make_pre_shared<probe_viewer_t>(system, base_viewer_t::balloon_depth);
    EXPECT_EQ(system->draws.live_count(), before + 1);
    EXPECT_EQ(viewer->root->key(), base_viewer_t::balloon_depth);
    ASSERT_FALSE(viewer->owned_nodes.empty());
    EXPECT_EQ(viewer->owned_nodes.front(), viewer->root) << "the root is the first node kept";
    EXPECT_EQ(viewer->shared_from_this_as<probe_viewer_t>(), viewer);
    viewer.reset();
    EXPECT_EQ(system->draws.live_count(), before) << "the root leaves the draws with its viewer";
}

TEST_F(BaseViewer, AStatusPanelIsFramedAndMovedOnlyWithAnExtent)
{
    struct case_t {
        const char* name;
        widget::rect_t rect;
        bool framed;
        float width;
    };
    const case_t cases[] = {
        {"empty: no frame, drawn from the origin", {40, 30, 40, 30}, false, 0},
        {"right and bottom before left and top", {40, 30, 10, 20}, false, -30},
        {"zero height, positive width", {40, 30, 140, 30}, true, 100},
        {"zero width, positive height", {40, 30, 40, 90}, true, 0},
        {"a whole rectangle", {40, 30, 240, 130}, true, 200},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto viewer = make_pre_shared<base_status_viewer_t>(system, c.rect);
        EXPECT_EQ(viewer->root->key(), base_viewer_t::status_depth);
        EXPECT_EQ(viewer->frame_width, c.width);
        EXPECT_EQ(viewer->owned_nodes.size(), c.framed ? 2u : 1u);
        D3DXVECTOR3 scale, at;
        D3DXQUATERNION rotation;
        ASSERT_TRUE(graphic::matrix_ptr::decompose(viewer->root->bone(), &scale, &rotation, &at));
        if (c.framed) {
            EXPECT_EQ(at.x, c.rect.left);
            EXPECT_EQ(at.y, c.rect.top);
        } else {
            EXPECT_EQ(viewer->root->bone(), draw::has_children_t().bone()) << "the root keeps its own bone";
        }
    }
}

} // namespace
