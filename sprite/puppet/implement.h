#pragma once
// The object behind every puppet: it owns the holder, runs the motion selection (passives,
// one-shot motions and their follow-ups), carries placement, scale, colour and visibility
// values fed by its users, and is both an advance node and a render node of its core.
#include "core/advancer/node.h"
#include "core/render/container.h"
#include "platform/d3d9/d3dx9math.h"
#include "sprite/puppet/holder.h"
#include "sprite/puppet/motion.h"
#include "sprite/puppet/puppet_data.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class invert_colour_stages_t;

namespace halvex::core {
class core_t;
}

namespace halvex::puppet {

class puppet_t;
class shadow_t;

// The model renderer's per-draw callback of model puppets; the user value is the implement_t.
int model_render_callback(void*, void* pointer, int pass, int a, int b, void*, void* user);

// What a replaced render callback learns of a model draw.
struct render_callback_param_t {
    virtual ~render_callback_param_t() = default;
    puppet_t* owner = nullptr;
};
struct model_render_callback_param_t : render_callback_param_t {
    bool has_pointer = false;
    int pass = 0, a = 0, b = 0;
};

// Weak references to values that users hold; a value counts while its holder keeps it.
template <class T> struct value_list_t {
    std::vector<std::weak_ptr<T>> refs;
    int revision = 1;
    void bump()
    {
        if (++revision == 0) revision = 1;
    }
    // Calls f for each live value, dropping expired entries.
    template <class F> void each(F f)
    {
        std::erase_if(refs, [](const std::weak_ptr<T>& r) { return r.expired(); });
        for (const auto& r : refs)
            if (const auto v = r.lock()) f(*v);
    }
};

class implement_t : public advancer::node_t,
                    public render::node_t,
                    public render_param_t,
                    public std::enable_shared_from_this<implement_t> {
public:
    using shared_t = puppet::shared_t;
    using anime_inf_t = puppet::anime_inf_t;
    using puppet_inf_t = puppet::puppet_inf_t;
    using anime_clock_t = puppet::anime_clock_t;
    using shadow_t = puppet::shadow_t;
    using event_callback_t = std::function<void(puppet_t* owner, int value, double argument)>;
    using render_callback_t = std::function<bool(render_callback_param_t&)>;

    // A standing request for a motion; it stays in force while its handle is held.
    struct passive_t {
        name_t name;
        std::shared_ptr<void> attachment; // the requester's, never called here
        std::int32_t priority = 0;
        bool random_phase = false;
        bool restart = false;
    };
    struct follow_up_t {
        std::shared_ptr<void> passive;
        double remaining = 0;
    };
    struct snapshot_t {
        float d = 0, sx = 0, sy = 0;
        D3DXVECTOR3 world{0, 0, 0};
    };

    static constexpr std::int32_t advance_order = 0x7ffffffa;

    // A regular puppet of the data's kind and (upper-case) name, over the holder made for the
    // kind or over `holder` when one is given.
    implement_t(core::core_t* core, int kind, const name_t& name, float scale, bool fast_turn,
                std::unique_ptr<holder_t> holder = nullptr);
    // An effect puppet (kind 'E', name ".EFFECT_<id>") over the given holder.
    implement_t(core::core_t* core, int effect_id, std::unique_ptr<holder_t> holder);
    // A clone for an afterimage, over a cloned holder.
    implement_t(const implement_t& source, std::unique_ptr<holder_t> holder);
    ~implement_t() override;

    // Asks for the built-in passives; called once the shared-from-this link exists.
    void request_builtin_passives();
    // Enters the core's advancer and render containers (both hold it weakly).
    void register_in_core();

    // Motions.
    anime_inf_t& find_anime(const name_t& name, int mode);
    double part_duration(const anime_part_t& part, int count);
    std::shared_ptr<void> find_or_add_passive(const name_t& name, std::shared_ptr<void> attachment,
                                              std::int32_t priority, bool flag);
    void select_motion(bool force);
    bool start_motion(anime_inf_t& motion);
    std::pair<bool, const timing_t*> play_motion(const name_t& name, double minimum_length);
    std::shared_ptr<passive_t> current_passive() const;
    // The clock's end-of-motion and part hand-over.
    bool on_part(const anime_part_t* part);
    void update_pull();
    void set_default_pull(float a, float b);

    // Frame work.
    void advance(const advancer::input_gate_t& gate) override;
    void step(double dt);
    void prepare(const render::prepare_context_t* context) override;
    void render(const render::pass_context_t& pass) override;
    bool has_parameters() const override { return snapshot.has_value(); }
    void get_parameters(render_params_t& out) const override;
    bool check_invert() const override;

    // Shared values and the inversion stack.
    std::shared_ptr<double> add_opacity(double value);
    std::shared_ptr<float> add_brightness(float value);
    std::shared_ptr<D3DXCOLOR> add_tint(const D3DXCOLOR& value);
    void push_invert(const std::shared_ptr<bool>& value);
    std::vector<std::shared_ptr<bool>> invert_list() const;
    void adopt_inverts(const std::vector<std::shared_ptr<bool>>& values, bool deduplicate);

    // Points.
    std::unique_ptr<locater_t> make_locater(const name_t& name);
    std::unique_ptr<locater_t> make_locater_at(int index);
    void set_shadow(const D3DXVECTOR3& offset, float k, float strength);
    // Colour, world position and depth for this frame, then the holder's placement.
    void prepare_values(const render::prepare_context_t* context);

    // Context.
    core::core_t* core = nullptr;
    int kind = 0;
    puppet_t* owner = nullptr;
    event_callback_t event_callback;
    render_callback_t render_callback;
    std::unique_ptr<invert_colour_stages_t> invert_restorer;
    std::shared_ptr<shared_t> table;
    puppet_inf_t* record = nullptr;
    std::unique_ptr<holder_t> holder;
    std::shared_ptr<shadow_t> shadow;
    bool was_visible = false;

    // Motion state.
    std::unique_ptr<anime_clock_t> clock;
    // Rises with every clock installed, so a clock can tell that it was replaced.
    std::uint32_t clock_serial = 0;
    std::unique_ptr<follow_up_t> follow_up;
    std::weak_ptr<passive_t> passive;
    std::deque<std::weak_ptr<passive_t>> passives;
    bool resort = false;

    // Values computed at each prepare.
    std::uint32_t tint = 0xffffffff;
    float brightness = 1.0f;
    float opacity = 1.0f;
    std::optional<value_list_t<D3DXCOLOR>> tints;
    std::optional<value_list_t<float>> brightnesses;
    std::optional<value_list_t<double>> opacities;
    int alpha = 0;
    mutable std::vector<std::weak_ptr<bool>> inverts;
    int invert_revision = 1;

    // Placement (users write offset, position, scale and the factors).
    D3DXVECTOR3 offset{0, 0, 0};
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 world{0, 0, 0};
    float scale = 1.0f;
    float horizontal_factor = 1.0f, vertical_factor = 1.0f;
    float sx = 0, sy = 0;

    // Pull toward the camera.
    float final_pull = 1.0f;
    std::optional<std::vector<std::weak_ptr<float>>> pull_overrides;
    std::optional<std::vector<std::weak_ptr<float>>> pull_offsets;
    float motion_pull = 1.0f;
    float default_pull = 1.0f;
    float anime_pull;
    float extra_pull = 0.0f;
    std::optional<snapshot_t> snapshot;
    float draw_depth;
    // The last projection and pull: a sqrt and two divisions that still puppets under a still
    // camera need not pay every frame. `camera` 0 never matches the camera's counter.
    struct projection_memo_t {
        D3DXVECTOR3 world{0, 0, 0}, eye{0, 0, 0};
        float pull = 0;
        std::uint32_t camera = 0;
        float depth = 0;
        D3DXVECTOR3 point{0, 0, 0};
        float factor = 1;
    };
    projection_memo_t projection_memo;

    std::shared_ptr<passive_t> basic, stand;

private:
    int starting_ = 0; // depth of start_motion calls running
    void install_clock(std::unique_ptr<anime_clock_t> next);
    void set_motion_pull(float value);
};

} // namespace halvex::puppet
