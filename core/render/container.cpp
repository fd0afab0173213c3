#include "core/render/container.h"

namespace halvex::render {

std::uint32_t order_stamp = 0;

void node_t::prepare(const prepare_context_t*) {}

void node_t::set_depth_key(float key)
{
    if (key == depth_key) return;
    depth_key = key;
    ++order_stamp;
}

container_t::container_t() : last_stamp_(order_stamp) {}

std::shared_ptr<node_t> container_t::add(std::shared_ptr<node_t> node)
{
    if (nodes_.push_back(node)) ++order_stamp;
    return node;
}

void container_t::prepare_all(const prepare_context_t* context)
{
    nodes_.for_each([context](const std::shared_ptr<node_t>& node) { node->prepare(context); },
                    ptr_container::appended_t::skipped);
}

void container_t::render_all(const pass_context_t& pass)
{
    // A render nested in a walk cannot sort; the stamp stays, so the next render sorts.
    // Larger keys first; a NaN key on either side is not larger.
    if (order_stamp != last_stamp_ &&
        nodes_.sort([](const node_t& a, const node_t& b) { return a.depth_key > b.depth_key; }))
        last_stamp_ = order_stamp;
    nodes_.for_each([&pass](const std::shared_ptr<node_t>& node) { node->render(pass); },
                    ptr_container::appended_t::skipped);
}

} // namespace halvex::render
