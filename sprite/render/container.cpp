#include "sprite/render/container.h"

namespace halvex::render {

void node_t::prepare(const prepare_context_t*) {}

void node_t::set_depth_key(float key)
{
    if (key == depth_key) return;
    depth_key = key;
    ++order_stamp;
}

node_container_t::node_container_t()
{
    last_stamp = order_stamp;
}

std::shared_ptr<node_t> node_container_t::add(std::shared_ptr<node_t> node)
{
    if (busy_ == 0) {
        while (!nodes_.empty() && nodes_.back().expired())
            nodes_.pop_back();
        while (!nodes_.empty() && nodes_.front().expired())
            nodes_.pop_front();
    }
    if (node) {
        nodes_.push_back(node);
        ++order_stamp;
    }
    return node;
}

// Visits the entries there were when it started (nodes added meanwhile wait for the next
// traversal); only the outermost traversal unlinks expired entries, so a nested one never
// pulls an entry from under the walk that holds it.
template <class F> void node_container_t::visit(F&& f)
{
    const bool outermost = busy_ == 0;
    ++busy_;
    struct leave_t {
        int& busy;
        ~leave_t() { --busy; }
    } leave{busy_};
    std::size_t left = nodes_.size();
    for (auto it = nodes_.begin(); left > 0 && it != nodes_.end(); --left) {
        if (auto node = it->lock()) {
            f(*node);
            ++it;
        } else if (outermost) {
            it = nodes_.erase(it);
        } else {
            ++it;
        }
    }
}

void node_container_t::prepare_all(const prepare_context_t* context)
{
    visit([context](node_t& node) { node.prepare(context); });
}

void node_container_t::render_all(const pass_context_t& pass)
{
    if (order_stamp != last_stamp && busy_ == 0) {
        last_stamp = order_stamp;
        ++busy_;
        // Larger keys first; a NaN on either side is not larger; expired entries go last.
        nodes_.sort([](const std::weak_ptr<node_t>& a, const std::weak_ptr<node_t>& b) {
            const auto x = a.lock();
            if (!x) return false;
            const auto y = b.lock();
            if (!y) return true;
            return x->depth_key > y->depth_key;
        });
        --busy_;
    }
    visit([&pass](node_t& node) { node.render(pass); });
}

void install_render_container()
{
    core::has_3d_t::make_render_container = [] { return std::make_shared<node_container_t>(); };
}

} // namespace halvex::render
