#include "core/draw/node.h"

#include <algorithm>

namespace halvex::draw {

std::uint32_t order_counter = 0;

namespace {
bool by_key(const std::shared_ptr<node_t>& a, const std::shared_ptr<node_t>& b)
{
    if (a->key() != b->key()) return a->key() < b->key();
    return a->sequence() < b->sequence();
}

std::vector<std::shared_ptr<node_t>> lock_all(std::vector<std::weak_ptr<node_t>>& list)
{
    std::vector<std::shared_ptr<node_t>> live;
    live.reserve(list.size());
    for (auto& w : list)
        if (auto p = w.lock()) live.push_back(std::move(p));
    return live;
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
    if (!child) return;
    std::erase_if(children_, [](const auto& w) { return w.expired(); });
    children_.push_back(child);
}

state_t has_children_t::combine(const state_t& parent) const
{
    state_t out;
    out.alpha = parent.alpha * alpha_;
    const bool parent_identity = parent.transform.get() == identity_matrix_handle().get();
    const bool bone_identity = !bone_ || bone_.get() == identity_matrix_handle().get();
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
    for (auto& child : lock_all(children_))
        child->prepare(child_state);
}

void has_children_t::draw(state_t& state)
{
    if (alpha_ == 0.0) return;
    state_t child_state = combine(state);
    visit_sorted(child_state);
}

void has_children_t::visit_sorted(state_t& state)
{
    auto live = lock_all(children_);
    std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a->key() < b->key(); });
    for (auto& child : live)
        child->draw(state);
}

void container_t::add(const std::shared_ptr<node_t>& node)
{
    if (!node) return;
    node->sequence_ = next_sequence_++;
    nodes_.push_back(node);
}

void container_t::remove(const node_t* node)
{
    std::erase_if(nodes_, [node](const auto& w) {
        auto p = w.lock();
        return !p || p.get() == node;
    });
}

void container_t::draw_all(state_t state)
{
    std::erase_if(nodes_, [](const auto& w) { return w.expired(); });
    auto live = lock_all(nodes_);
    for (auto& node : live)
        node->prepare(state);
    std::stable_sort(live.begin(), live.end(), by_key);
    for (auto& node : live) {
        state_t s = state;
        node->draw(s);
    }
}

std::size_t container_t::live_count() const
{
    return std::count_if(nodes_.begin(), nodes_.end(), [](const auto& w) { return !w.expired(); });
}

} // namespace halvex::draw
