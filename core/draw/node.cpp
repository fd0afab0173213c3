#include "core/draw/node.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace halvex::draw {

std::uint32_t order_counter = 0;

namespace {
bool by_key(const node_t& a, const node_t& b)
{
    return a.key() < b.key();
}

// A bone of the identity's value (such as the default bone, the global camera matrix, while it
// is the identity) changes nothing: the parent's transform is passed on as it is rather than
// as a product made anew at every prepare and draw.
bool identity_valued(const graphic::matrix_t& m)
{
    static const graphic::matrix_t identity = graphic::identity_matrix();
    return std::memcmp(&m, &identity, sizeof m) == 0;
}
} // namespace

void node_t::set_key(std::int32_t key)
{
    if (key_ == key) return;
    key_ = key;
    ++order_counter;
}

void has_children_t::set_parameter(float value)
{
    if (parameter_ == value) return;
    parameter_ = value;
    ++order_counter;
}

void has_children_t::add_child(const std::shared_ptr<node_t>& child)
{
    children_.push_back(child);
}

state_t has_children_t::combine(const state_t& parent) const
{
    state_t out;
    out.alpha = parent.alpha * alpha_;
    const bool parent_identity = parent.transform.get() == identity_matrix_handle().get();
    const bool bone_identity = !bone_ || bone_.get() == identity_matrix_handle().get() || identity_valued(*bone_);
    if (bone_identity) {
        out.transform = parent.transform;
    } else if (parent_identity) {
        out.transform = bone_;
    } else {
        out.transform = std::make_shared<const graphic::matrix_t>(graphic::multiply(*bone_, *parent.transform));
    }
    out.snap = graphic::is_pure_translation(*out.transform) ? 1 : 0;
    return out;
}

void has_children_t::prepare(state_t& state)
{
    state_t child_state = combine(state);
    children_.for_each([&child_state](const std::shared_ptr<node_t>& child) { child->prepare(child_state); },
                       ptr_container::appended_t::skipped);
}

void has_children_t::draw(state_t& state)
{
    if (alpha_ == 0.0) return;
    state_t child_state = combine(state);
    visit_sorted(child_state);
}

void has_children_t::visit_sorted(state_t& state)
{
    children_.sort(by_key);
    children_.for_each([&state](const std::shared_ptr<node_t>& child) { child->draw(state); },
                       ptr_container::appended_t::skipped);
}

void container_t::add(const std::shared_ptr<node_t>& node)
{
    nodes_.push_back(node);
}

void container_t::remove(const node_t* node)
{
    nodes_.remove(node);
}

void container_t::draw_all(state_t state)
{
    // One list for both steps, so that every node drawn was prepared: a node added while
    // preparing or drawing waits for the next frame.
    std::vector<entry_t> nested;
    std::vector<entry_t>& live = drawing_ ? nested : live_;
    const bool outermost = !drawing_;
    drawing_ = true;
    live.clear();
    nodes_.for_each([&live](const std::shared_ptr<node_t>& node) { live.push_back({node, live.size()}); });
    for (auto& e : live)
        e.node->prepare(state);
    // Ascending key, then insertion order (std::sort needs no buffer, unlike a stable sort).
    std::sort(live.begin(), live.end(), [](const entry_t& a, const entry_t& b) {
        if (by_key(*a.node, *b.node)) return true;
        if (by_key(*b.node, *a.node)) return false;
        return a.order < b.order;
    });
    for (auto& e : live) {
        state_t s = state;
        e.node->draw(s);
    }
    // The nodes are not held until the next frame.
    live.clear();
    if (outermost) drawing_ = false;
}

std::size_t container_t::live_count() const
{
    return nodes_.live_count();
}

} // namespace halvex::draw
