#pragma once
// What puppets need of the effect module, which comes after the sprite module: create an
// effect by id, keep it in the effect table, move and scale it, and the two smoke bursts of
// smoke events. The effect module installs its own table; the default creates nothing.
#include <array>

namespace halvex::puppet {

// An effect made by the dispatcher; opaque here.
struct effect_handle_t;

// The request record of the dispatcher (only the fields puppets fill).
struct EffectRequest {
    int id = 0;
    long long value = 0;
    std::array<float, 3> position{0, 0, 0};
    std::array<float, 3> direction{0, 0, 0};
    float angle = 0;
    float scale = 0;
    int param = 0;
    float param_a = 0, param_b = 0;
};

struct effect_services_t {
    // The created effect, or null when none was made.
    effect_handle_t* (*dispatch)(const EffectRequest& request) = nullptr;
    bool (*registered)(effect_handle_t* effect) = nullptr;
    // Mode 1 takes the first free slot of the table, any other mode appends.
    void (*register_effect)(effect_handle_t* effect, int mode) = nullptr;
    void (*unregister_effect)(effect_handle_t* effect) = nullptr;
    // Marks the effect held by an owner outside the table (the table then only unregisters it
    // when it finishes).
    void (*set_held)(effect_handle_t* effect) = nullptr;
    bool (*held)(effect_handle_t* effect) = nullptr;
    void (*set_position)(effect_handle_t* effect, const float position[3]) = nullptr;
    void (*set_scale)(effect_handle_t* effect, float scale) = nullptr;
    void (*destroy)(effect_handle_t* effect) = nullptr;
    // Two grey smoke particles at the point.
    void (*smoke_puff)(const float position[3], float size) = nullptr;
    // One smoke cloud at the point lifted by a quarter of the size, 0.4 s into its life.
    void (*spawn_smoke_cloud)(const float position[3], float size) = nullptr;
};

// The table in use; starts with the defaults, which create nothing.
effect_services_t& effect_services();
void reset_effect_services();

// While set, a new effect joins update group 2 unless it asked for group -1.
extern bool EffectCreationGroupFlag;

// Sets the creation flag for its lifetime and puts the old value back.
class creation_group_scope_t {
public:
    explicit creation_group_scope_t(bool value) : saved_(EffectCreationGroupFlag) { EffectCreationGroupFlag = value; }
    ~creation_group_scope_t() { EffectCreationGroupFlag = saved_; }
    creation_group_scope_t(const creation_group_scope_t&) = delete;
    creation_group_scope_t& operator=(const creation_group_scope_t&) = delete;

private:
    bool saved_;
};

// Removes a live effect: unregisters it when registered (deleting it only when it is held by
// its owner), else deletes it.
void remove_effect(effect_handle_t* effect);

} // namespace halvex::puppet
