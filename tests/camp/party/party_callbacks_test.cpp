// The party menus' callbacks on the real youkon submenu and distribution grid (the youriki
// menu's are tested on it, youriki_rank_menu_test.cpp).
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "camp/party/distribute_menu.h"
#include "camp/party/youkon_sub_menu.h"
#include "graphics/device/application.h"
#include "menu/layer/widgets.h"
#include "party_fixture.h"

#include <cmath>

using namespace party_test;

namespace {

class PartyCallbacks : public party_fixture {
protected:
    template <class M> std::shared_ptr<M> open_menu()
    {
        return make_pre_shared_object<M>(running_system(), command.lock()->path);
    }
    // The texts of a widget's rows, the padding trimmed.
    static std::vector<std::string> row_texts(widget::menu::menu_t& widget)
    {
        std::vector<std::string> out;
        widget.for_each_row([&](any::CAny&, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
            std::string text = item.text;
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            out.push_back(text);
            return true;
        });
        return out;
    }
    template <class M> std::shared_ptr<M> open_menu(std::int32_t valet)
    {
        return make_pre_shared_object<M>(running_system(), command.lock()->path, valet);
    }
    // The youkon submenu's reset question for the valet.
    static party_answer_t reset_question(const std::shared_ptr<youkon_sub_menu_t>& menu)
    {
        const std::int32_t valet = menu->valet;
        return party_answer_t(
            menu, valet, [valet] { reset_valet_youkon(valet); }, false);
    }
    // The grid's question at a price, with the money when asked.
    static party_answer_t distribute_question(const std::shared_ptr<distribute_menu_t>& menu, std::int32_t price,
                                              std::int32_t money)
    {
        return party_answer_t(menu, menu->valet, distribute_commit_t(menu, price, money), true);
    }
    // The notices the camp shows now.
    std::vector<std::shared_ptr<Interface::notice_msgbox_t>> notices()
    {
        std::vector<std::shared_ptr<Interface::notice_msgbox_t>> found;
        running_system()->suiciders.for_each([&](const std::shared_ptr<suicider::node_t>& node) {
            if (auto notice = std::dynamic_pointer_cast<Interface::notice_msgbox_t>(node)) found.push_back(notice);
        });
        return found;
    }
    static std::int32_t pool() { return data::signed_variable_at(data::signed_index::youkon_pool); }
    static std::int32_t money() { return data::signed_variable_at(data::signed_index::money); }
    static std::array<std::int32_t, 4> youkon_of(std::int32_t valet)
    {
        const std::int32_t* y = data::find_valet_youkon(valet);
        return {y[0], y[1], y[2], y[3]};
    }
    bool popups_alive() const
    {
        return std::any_of(popup_alive.begin(), popup_alive.end(), [](const auto& w) { return !w.expired(); });
    }
};

TEST_F(PartyCallbacks, YesInTheYoukonSubMenuCommitsShowsTheSummaryAndRebuildsWhenItCloses)
{
    start_camp(0, 1);
    set_valet(buildup_valet, 1, {0, 3, 0, 0});
    auto menu = open_menu<youkon_sub_menu_t>(buildup_valet);
    ASSERT_TRUE(menu->widget);
    const auto built = menu->widget;
    reset_question(menu)(true);

    EXPECT_EQ(youkon_of(buildup_valet), (std::array<std::int32_t, 4>{}));
    EXPECT_EQ(popups, (std::vector<popup_seen_t>{{buildup_valet, 2}, {buildup_valet, 4}}))
        << "the status viewer's pop-up, then the youkon one";
    const auto shown = notices();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(notice_rows(*shown[0]),
              (std::vector<std::string>{"Haku has less youkon.", "", "Loses HP+2.", "Loses HP+2 more."}))
        << "what the reset took: the valet now against the valet before the change";
    EXPECT_EQ(shown[0]->menu->position().x, 592.0f) << "left of the centre, clear of the pop-ups";
    EXPECT_EQ(menu->widget, built) << "rebuilt only once the summary closes";
    EXPECT_TRUE(popups_alive());

    shown[0]->kill();
    EXPECT_NE(menu->widget, built);
    EXPECT_FALSE(popups_alive()) << "the pop-ups go with the summary";
}

TEST_F(PartyCallbacks, TheYoukonSubMenuRebuildsAtOnceWithoutASummaryAndOnNo)
{
    start_camp(0, 1);
    set_valet(buildup_valet, 1, {0, 0, 0, 0});
    auto menu = open_menu<youkon_sub_menu_t>(buildup_valet);
    auto built = menu->widget;
    sounds.clear();
    reset_question(menu)(true);
    EXPECT_EQ(sounds, std::vector<std::string>{"ef098"}) << "the change ran";
    EXPECT_TRUE(notices().empty()) << "nothing changed: nothing to tell";
    EXPECT_NE(menu->widget, built) << "rebuilt at once";
    EXPECT_FALSE(popups_alive());

    built = menu->widget;
    sounds.clear();
    reset_question(menu)(false);
    EXPECT_TRUE(sounds.empty()) << "no change for a no";
    EXPECT_NE(menu->widget, built);
    EXPECT_EQ(popups.size(), 2u) << "no pop-ups for a no";
}

TEST_F(PartyCallbacks, AnEmptyCommitThrowsAndChangesNothing)
{
    start_camp(0, 1);
    set_valet(buildup_valet, 1, {0, 3, 0, 0});
    auto menu = open_menu<youkon_sub_menu_t>(buildup_valet);
    const party_answer_t answer(menu, buildup_valet, {}, false);
    EXPECT_THROW(answer(true), std::bad_function_call);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(youkon_of(buildup_valet), (std::array<std::int32_t, 4>{0, 3, 0, 0}));
}

TEST_F(PartyCallbacks, YesInTheDistributeMenuCommitsAndEndsTheMenu)
{
    struct {
        const char* name;
        bool viewers;
        std::vector<popup_seen_t> popups;
    } cases[] = {
        {"with the balloon viewer", true, {{spoofer, 2}, {spoofer, 4}}},
        {"without it", false, {{spoofer, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        facility->empty_viewers = !c.viewers;
        popups.clear();
        ResetEffects();
        start_camp(0, 1);
        set_valet(spoofer, 1, {});
        set_valet(spoofer_sibling, 1, {});
        data::set_signed_variable(data::signed_index::youkon_pool, 20);
        data::set_signed_variable(data::signed_index::money, 999);
        auto menu = open_menu<distribute_menu_t>(spoofer);
        menu->pending = {0, 2, 1, 0};
        const std::weak_ptr<distribute_menu_t> weak = menu;
        const auto answer = distribute_question(menu, 30, 800);
        menu.reset();

        answer(true);
        EXPECT_FALSE(weak.lock()->attached()) << "the menu ended right after the summary showed";
        EXPECT_EQ(lights().size(), 2u) << "the effect ran";
        EXPECT_EQ(youkon_of(spoofer), (std::array<std::int32_t, 4>{0, 2, 1, 0}));
        EXPECT_EQ(youkon_of(spoofer_sibling), (std::array<std::int32_t, 4>{0, 2, 1, 0})) << "shared with the family";
        EXPECT_EQ(pool(), 17);
        EXPECT_EQ(money(), 770) << "the money when asked, less the price";
        EXPECT_EQ(popups, c.popups);
        ASSERT_EQ(notices().size(), 1u) << "the valet's first youkon";
        const std::string first_row = notice_rows(*notices()[0]).front();
        EXPECT_TRUE(first_row.ends_with(" gets youkon.")) << first_row;
        notices()[0]->kill();
        EXPECT_FALSE(popups_alive());
        release_immediate_process();
    }
}

TEST_F(PartyCallbacks, NoInTheDistributeMenuOnlyRearmsThePointerWhenTheOptionIsOn)
{
    start_camp(0, 1);
    set_valet(spoofer, 1, {0, 1, 0, 0});
    auto menu = open_menu<distribute_menu_t>(spoofer);
    const auto built = menu->widget;
    menu->pending = {0, 2, 0, 0};
    for (const DWORD option : {DWORD(0), DWORD(1)}) {
        SCOPED_TRACE(option);
        app::shell_settings().CursorAutoMove = option;
        menu->widget->grid()->mouse_move_request = 0;
        widget_root().mouse_move_countdown = 0;
        distribute_question(menu, 0, 0)(false);
        EXPECT_EQ(menu->widget->grid()->mouse_move_request, int(option));
        EXPECT_EQ(widget_root().mouse_move_countdown, option ? 2 : 0);
        EXPECT_EQ(menu->widget, built) << "not rebuilt";
        EXPECT_TRUE(menu->attached()) << "still open";
        EXPECT_TRUE(lights().empty()) << "no effect";
        EXPECT_EQ(menu->pending[1], 2);
    }
}

TEST_F(PartyCallbacks, TheDistributionKeepsThePoolAndMoneyInTheirBounds)
{
    struct {
        const char* name;
        std::array<std::int32_t, 4> pending;
        std::int32_t youkon, pool_before, price, money, pool_after, money_after;
    } cases[] = {
        {"nothing pending: the pool stays, the money is set", {0, 0, 0, 0}, 0, 20, 0, 500, 20, 500},
        {"value 0's points are only cleared", {9, 2, 3, 0}, 0, 20, 30, 800, 15, 770},
        {"a price above the money leaves none", {0, 1, 0, 0}, 0, 20, 30, 10, 19, 0},
        {"points taken back stop at the limit 100", {0, -5, 0, 0}, 5, 99, 0, 0, 100, 0},
        {"the pool never goes below 0", {0, 3, 0, 0}, 0, 1, 0, 0, 0, 0},
    };
    start_camp(0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_valet(buildup_valet, 1, {0, c.youkon, 0, 0});
        data::set_signed_variable(data::signed_index::youkon_pool, c.pool_before);
        data::set_signed_variable(data::signed_index::money, 12345);
        auto menu = open_menu<distribute_menu_t>(buildup_valet);
        menu->pending = c.pending;
        const std::size_t lights_before = lights().size();
        distribute_commit_t(menu, c.price, c.money)();
        EXPECT_EQ(pool(), c.pool_after);
        EXPECT_EQ(money(), c.money_after);
        EXPECT_EQ(menu->pending, (std::array<std::int32_t, 4>{}));
        EXPECT_EQ(youkon_of(buildup_valet)[0], 0);
        EXPECT_EQ(youkon_of(buildup_valet)[1], c.youkon + c.pending[1]);
        EXPECT_EQ(lights().size(), lights_before + 2) << "the effect ran";
        menu->kill();
    }
    // Without its menu nothing changes.
    data::set_signed_variable(data::signed_index::money, 7);
    distribute_commit_t(nullptr, 0, 100)();
    EXPECT_EQ(money(), 7);
}

TEST_F(PartyCallbacks, ThePoolsLimitIsBtConfig179ReadAs64Bits)
{
    struct {
        const char* name;
        std::map<int, std::int64_t> config; // empty: no configuration file
        std::int32_t pool_before, taken_back, pool_after;
    } cases[] = {
        {"no entry 179: 999", {}, 995, 10, 999},
        {"a negative limit counts as 0", {{179, -5}, {180, 50}}, 10, 1, 0},
        // Read as 32 bits it would be -16, a limit of 0.
        {"an unsigned limit past INT32_MAX", {{179, 0xFFFFFFF0}, {180, 50}}, 10, 20, 30},
    };
    start_camp(0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.config.empty())
            remove_config();
        else
            write_config(c.config);
        set_valet(buildup_valet, 1, {0, c.taken_back, 0, 0});
        data::set_signed_variable(data::signed_index::youkon_pool, c.pool_before);
        auto menu = open_menu<distribute_menu_t>(buildup_valet);
        menu->pending = {0, -c.taken_back, 0, 0};
        distribute_commit_t(menu, 0, 0)();
        EXPECT_EQ(pool(), c.pool_after);
        menu->kill();
    }
}

class PartyLights : public PartyCallbacks {
protected:
    void SetUp() override
    {
        PartyCallbacks::SetUp();
        saved_scale_ = display_scale;
        saved_rect_ = app::visible_screen_rect;
    }
    void TearDown() override
    {
        display_scale = saved_scale_;
        app::visible_screen_rect = saved_rect_;
        if (d3d_application()) D3DApplication::Release();
        PartyCallbacks::TearDown();
    }
    static D3DXMATRIXA16 camera_view()
    {
        D3DXMATRIXA16 view;
        const D3DXVECTOR3 eye{3, 12, -20}, at{0, 0, 0}, up{0, 1, 0};
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        return view;
    }
    static D3DXMATRIXA16 camera_projection(float aspect)
    {
        D3DXMATRIXA16 projection;
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, aspect, 1.0f, 200.0f);
        return projection;
    }

    double saved_scale_ = 1.0;
    RECT saved_rect_{};
};

TEST_F(PartyLights, TwoLightsRiseUnderTheCanvasPointAtTheOriginsDepth)
{
    struct {
        const char* name;
        double scale;
        RECT rect;
        DWORD width, height;
    } cases[] = {
        {"the canvas as it is", 1.0, {0, 0, 1280, 720}, 1280, 720},
        {"scaled and letterboxed", 1.5, {160, 30, 2080, 1110}, 2240, 1140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEffects();
        display_scale = c.scale;
        app::visible_screen_rect = c.rect;
        D3DVIEWPORT9 viewport{0, 0, c.width, c.height, 0.0f, 1.0f};
        D3DXMATRIXA16 projection = camera_projection(float(c.width) / float(c.height)), view = camera_view();
        D3DXMATRIXA16 world;
        D3DXMatrixTranslation(&world, 2.0f, 0.0f, 1.0f);
        spawn_distribution_lights(viewport, projection, view, world);

        const auto made = lights();
        ASSERT_EQ(made.size(), 2u);
        D3DXVECTOR3 origin{0, 0, 0}, origin_on_screen, light_on_screen;
        D3DXVec3Project(&origin_on_screen, &origin, &viewport, &projection, &view, &world);
        D3DXVec3Project(&light_on_screen, &made[0]->position, &viewport, &projection, &view, &world);
        EXPECT_NEAR(light_on_screen.x, 1184.0 * c.scale + c.rect.left, 0.05);
        EXPECT_NEAR(light_on_screen.y, 684.0 * c.scale + c.rect.top, 0.05);
        EXPECT_NEAR(light_on_screen.z, origin_on_screen.z, 1e-5);
        const float size = float(bt_config_get_real(72, 5.0) * 0.4);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(made[std::size_t(i)]->colour, (i ? 0xC8C85032u : 0xC8C83232u));
            EXPECT_EQ(made[std::size_t(i)]->heightFactor, 1.0f);
            EXPECT_EQ(made[std::size_t(i)]->childLayer, 5);
            EXPECT_EQ(made[std::size_t(i)]->size, size);
            EXPECT_EQ(made[std::size_t(i)]->position, made[0]->position);
        }
    }
    // Without entry 72 the size is 5.0 × 0.4.
    remove_config();
    ResetEffects();
    D3DVIEWPORT9 viewport{0, 0, 1280, 720, 0.0f, 1.0f};
    D3DXMATRIXA16 projection = camera_projection(1280.0f / 720.0f), view = camera_view(), world = view;
    D3DXMatrixIdentity(&world);
    spawn_distribution_lights(viewport, projection, view, world);
    ASSERT_EQ(lights().size(), 2u);
    EXPECT_FLOAT_EQ(lights()[0]->size, 2.0f);
}

TEST_F(PartyLights, TheViewportCallbackReadsTheDeviceOrFallsBack)
{
    struct seen_t {
        D3DVIEWPORT9 viewport{};
        D3DXMATRIXA16 projection, view, world;
        int calls = 0;
    } seen;
    const viewport_callback_t callback(
        [&](D3DVIEWPORT9& viewport, D3DXMATRIXA16& projection, D3DXMATRIXA16& view, D3DXMATRIXA16& world) {
            seen.viewport = viewport;
            seen.projection = projection;
            seen.view = view;
            seen.world = world;
            ++seen.calls;
        });
    auto same_viewport = [](const D3DVIEWPORT9& a, const D3DVIEWPORT9& b) {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.MinZ == b.MinZ &&
               a.MaxZ == b.MaxZ;
    };

    ASSERT_FALSE(d3d_application());
    callback();
    ASSERT_EQ(seen.calls, 1);
    EXPECT_TRUE(same_viewport(seen.viewport, graphic::screen_viewport())) << "the canvas's viewport";
    const graphic::matrix_t camera = *global_camera_matrix();
    EXPECT_TRUE(seen.projection == camera && seen.view == camera && seen.world == camera) << "the camera's matrix";

    D3DApplication* app = D3DApplication::Create(nullptr, 640, 360);
    ASSERT_TRUE(app) << "no headless device: " << d3d9_last_error();
    const D3DVIEWPORT9 set{10, 20, 300, 200, 0.25f, 0.75f};
    app->device->SetViewport(&set);
    const D3DXMATRIXA16 projection = camera_projection(1.5f), view = camera_view();
    D3DXMATRIXA16 world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    app->device->SetTransform(D3DTS_PROJECTION, &projection);
    app->device->SetTransform(D3DTS_VIEW, &view);
    app->device->SetTransform(D3DTS_WORLD, &world);
    callback();
    ASSERT_EQ(seen.calls, 2);
    EXPECT_TRUE(same_viewport(seen.viewport, set));
    EXPECT_TRUE(seen.projection == projection);
    EXPECT_TRUE(seen.view == view);
    EXPECT_TRUE(seen.world == world);

    EXPECT_THROW(viewport_callback_t({})(), std::bad_function_call) << "an empty effect step";
}

TEST_F(PartyCallbacks, ASkillRowsFocusLetsGoThenDescribesTheFocusedRowAgain)
{
    start_camp(0, 1);
    auto menu = open_menu<fake_menu_t>();
    const int focuses = menu->focuses;
    auto held = std::make_shared<int>(3);
    const std::weak_ptr<int> weak_held = held;
    skill_focus_t focus(std::move(held), menu);
    focus();
    EXPECT_TRUE(weak_held.expired());
    EXPECT_EQ(menu->focuses, focuses + 1);

    skill_focus_t orphan(std::make_shared<int>(4), std::weak_ptr<menu_node_t>());
    orphan();
}

TEST_F(PartyCallbacks, TheSubmenusFillAndRefreshReachItWhileItLives)
{
    start_camp(0, 1);
    texts.set(0, youkon_sub_text::distribute, {"Give"});
    texts.set(0, youkon_sub_text::reset, {"Reset"});
    texts.set(0, youkon_sub_text::back, {"Back"});
    set_valet(buildup_valet, 1, {0, 3, 0, 0});
    auto menu = open_menu<youkon_sub_menu_t>(buildup_valet);
    ASSERT_TRUE(menu->widget);
    EXPECT_EQ(row_texts(*menu->widget), (std::vector<std::string>{"Give", "Reset", "Back"}))
        << "the widget's fill reached the submenu's rows";
    const std::weak_ptr<youkon_sub_menu_t> weak = menu;
    const auto fill = forward_to(weak, &youkon_sub_menu_t::fill_rows);
    auto other = widget::menu::menu_t::create(0, 25, false, {0, 0}, -1.0f, -1, {});
    layout_pair_t pair;
    fill(*other, pair);
    EXPECT_EQ(other->item_count(), 3);

    const auto built = menu->widget;
    const auto refresh = refresh_callback(std::static_pointer_cast<menu_node_t>(menu));
    refresh();
    EXPECT_NE(menu->widget, built) << "rebuilt";

    const auto empty_fill =
        forward_to(weak, static_cast<void (youkon_sub_menu_t::*)(widget::menu::menu_t&, layout_pair_t&)>(nullptr));
    EXPECT_THROW(empty_fill(*other, pair), std::bad_function_call);

    menu->kill();
    menu.reset();
    ASSERT_TRUE(weak.expired());
    fill(*other, pair);
    EXPECT_EQ(other->item_count(), 3) << "a gone submenu fills nothing";
    refresh();
}

} // namespace
