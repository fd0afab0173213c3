#pragma once
// The auras an actor carries in its slots: rings of sparks emitted around the unit at a steady
// rhythm, one looping effect that sits on it, or an emotion mark above it. An aura lives as long
// as its slot holds it; its frame registration and its pre-roll entry are weak.
#include "base/object.h"
#include "core/advancer/node.h"
#include "core/has_3d.h"
#include "interface/actor/actor.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CEffect;

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

struct singlyinf_t;
class manpu_t;

// What the pre-roll advances: one animation step of `elapsed` seconds.
class aura_i {
public:
    virtual ~aura_i() = default;
    virtual void update(double elapsed) = 0;
};

// {size, depth}: the actor's footprint without a record, else sized from the record.
std::pair<float, float> aura_measure(const actor_t* actor, const singlyinf_t* record);

class base_aura_t {
public:
    // 0 the actor is gone; -1 too transparent (only alpha written); 1 all written.
    int locate(core::vec3_t& point, float& scale, double& alpha) const;
    // The actor is frozen by a world stop (only pre-roll auras can be).
    bool held() const;

    std::weak_ptr<actor_t> actor;
    float size = 0.0f;
    float depth = 0.0f;
    bool preroll = false;
};

class aura_t : public base_aura_t {
public:
    aura_t(const std::shared_ptr<actor_t>& actor, std::pair<float, float> measure, float param);
    virtual ~aura_t() = default;
    virtual void set_param(float value) { param = value; }

    float param;
};

// Emits a burst every `interval` seconds while its actor is visible; the first update emits.
class pulse_aura_t : public aura_t, public aura_i, public advancer::node_t, public noncopyable {
public:
    pulse_aura_t(const std::shared_ptr<actor_t>& actor, float param, std::int32_t singly_key, double interval);
    void update(double elapsed) override;
    void advance(const advancer::input_gate_t& gate) override;
    virtual void emit(const core::vec3_t& point, float scale) = 0;

    double interval;
    double countdown = 0.0;

protected:
    // Dispatches one ring effect, filed in group 1 for pre-roll auras and 2 for the others.
    void dispatch_ring(int effect_id, const core::vec3_t& point, float scale, float param, float param2) const;
};

// One ring burst every interval: the smoke (kind 1), watery (2), lowered smoke (3) and red (5)
// auras differ only in their ring.
struct ring_t {
    int effect_id;
    std::int32_t singly_key;
    double interval;
    float lowered; // taken off the point's z
    float spread;  // the burst's third value
};
class ring_aura_t : public pulse_aura_t {
public:
    ring_aura_t(const std::shared_ptr<actor_t>& actor, float param, const ring_t& ring);
    void emit(const core::vec3_t& point, float scale) override;

    const ring_t& ring;
};

// Coloured rings every 0.3 s; the colour index and the sizing record come with the kind.
class pulse2_aura_t : public pulse_aura_t {
public:
    pulse2_aura_t(const std::shared_ptr<actor_t>& actor, float param, int colour_index, std::int32_t singly_key);
    void emit(const core::vec3_t& point, float scale) override;

    int colour_index;
};

// The singly record the resident aura is sized from, looked up before the aura is built.
struct pre_resident_aura_t {
    pre_resident_aura_t();
    const singlyinf_t* record;
};

// One looping effect kept on the actor: placed, scaled and faded with it every frame.
class resident_aura_t : public pre_resident_aura_t,
                        public aura_t,
                        public aura_i,
                        public advancer::node_t,
                        public noncopyable {
public:
    resident_aura_t(const std::shared_ptr<actor_t>& actor, float param);
    ~resident_aura_t() override;
    // Makes the effect; true when the aura should be advanced each frame.
    bool start();
    void update(double elapsed) override;
    void advance(const advancer::input_gate_t& gate) override;

    CEffect* effect = nullptr;
    bool registered = false;

private:
    void drop_effect();
};

class twinkle_aura_t : public resident_aura_t {
public:
    using resident_aura_t::resident_aura_t;
};

// An emotion mark over the actor; it animates and draws itself.
class manpu_aura_t : public aura_t, public pre_shared::enable_pre_shared_from_this<manpu_aura_t> {
public:
    using aura_t::aura_t;
    void set_param(float value) override;

    std::shared_ptr<manpu_t> mark;
};

class angry_aura_t : public manpu_aura_t {
public:
    angry_aura_t(core::core_t& core, const std::shared_ptr<actor_t>& actor, float param);
};

// The aura of kind 1..12 for the actor, its param read through `factor`; null for other kinds.
std::shared_ptr<aura_t> make_aura(core::core_t& core, const std::shared_ptr<actor_t>& actor, std::int32_t kind,
                                  const float* factor);

// Every pulse or resident aura built with the pre-roll flag; expired entries go lazily.
std::vector<std::weak_ptr<aura_i>>& aura_preroll_list();

// Runs the auras of the pre-roll list and the effect table 30 passes of 1/30 s ahead, with the
// actors' effects of group 2 left where they are.
void run_effect_preroll();

} // namespace halvex::Interface
