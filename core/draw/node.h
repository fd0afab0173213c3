#pragma once
// The draw tree: nodes with a prepare and a draw step, their state, and the container that
// draws them once per frame in key order.
#include "base/ptr_container.h"
#include "core/graphic/matrix.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::draw {

struct state_t {
    // The combined transform; the shared identity matrix means none.
    graphic::shared_matrix transform = identity_matrix_handle();
    std::uint8_t snap = 1; // the combined transform is a pure translation
    double alpha = 1.0;    // product of the alphas on the path
};

class node_t {
public:
    explicit node_t(std::int32_t depth_key = 0) : key_(depth_key) {}
    virtual ~node_t() = default;
    // Called for every node before drawing, in no particular order.
    virtual void prepare(state_t&) {}
    // Called in the sorted pass.
    virtual void draw(state_t& state) = 0;

    // The order of drawing: ascending key, equal keys in the order added.
    std::int32_t key() const { return key_; }
    void set_key(std::int32_t key);

private:
    std::int32_t key_;
};

// Rises whenever a draw order value changes anywhere.
extern std::uint32_t order_counter;

// A node that draws its weakly held children in key order under its own bone matrix and alpha.
class has_children_t : public node_t {
public:
    explicit has_children_t(std::int32_t key = 0) : node_t(key) {}
    void add_child(const std::shared_ptr<node_t>& child);
    void set_bone(graphic::shared_matrix bone) { bone_ = std::move(bone); }
    const graphic::shared_matrix& bone() const { return bone_; }
    void set_alpha(double alpha) { alpha_ = alpha; }
    double alpha() const { return alpha_; }
    float parameter() const { return parameter_; }
    void set_parameter(float value);
    std::uint32_t colour() const { return colour_; }
    void set_colour(std::uint32_t colour) { colour_ = colour; }

    // The child state: bone × parent transform, alpha multiplied in.
    state_t combine(const state_t& parent) const;
    void prepare(state_t& state) override;
    void draw(state_t& state) override;

private:
    void visit_sorted(state_t& state);
    ptr_container::container_t<node_t> children_;
    graphic::shared_matrix bone_ = global_camera_matrix();
    double alpha_ = 1.0;
    float parameter_ = 0.0f;
    std::uint32_t colour_ = 0xFFFFFFFF;
};

class container_t {
public:
    void add(const std::shared_ptr<node_t>& node);
    void remove(const node_t* node);
    // Prepares every live node, then draws them in ascending key, then insertion order.
    void draw_all(state_t state);
    std::size_t live_count() const;

private:
    struct entry_t {
        std::shared_ptr<node_t> node;
        std::size_t order;
    };
    ptr_container::container_t<node_t> nodes_;
    // The frame's list, kept between frames so a steady frame allocates nothing; a draw_all
    // nested in another uses a list of its own.
    std::vector<entry_t> live_;
    bool drawing_ = false;
};

} // namespace halvex::draw
