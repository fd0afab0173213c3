#pragma once
// The render nodes of a 3-D scene (puppets and other scene drawers), held weakly and rendered
// back to front by the depth key each node keeps up to date while it is prepared.
#include "base/object.h"
#include "base/ptr_container.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace halvex::render {

// What one render pass hands down (the pass number; the graphics layer extends it).
struct pass_context_t {
    int pass = 0;
    std::uint8_t flag = 0; // pass 1: late main draws are drawn too
};

// What the frame hands to every node before its render passes (nodes treat it as opaque).
struct prepare_context_t {};

// Program-wide; rises whenever a node joins any render container or a depth key changes.
// Only equality with a container's last stamp matters.
extern std::uint32_t order_stamp;

class node_t : public noncopyable {
public:
    virtual ~node_t() = default;
    // Called once per frame before the passes; may move the depth key.
    virtual void prepare(const prepare_context_t* context);
    virtual void render(const pass_context_t& pass) = 0;

    // Projected depth, larger is farther: far nodes render first.
    float depth_key = 0.0f;
    // Sets the key and, when it changed, tells every container to sort again.
    void set_depth_key(float key);
};

// The render container a frame core's 3-D hook owns. A walk (prepare or render) visits the
// nodes there were when it started; nodes added meanwhile wait for the next one.
class container_t : public noncopyable {
public:
    container_t();

    // Appends the node when there is one. Answers `node`.
    std::shared_ptr<node_t> add(std::shared_ptr<node_t> node);
    // Drops the node's entry (by identity).
    void remove(const node_t* node) { nodes_.remove(node); }
    void prepare_all(const prepare_context_t* context);
    // Sorts when the order stamp moved since the last sort, then renders every live node.
    void render_all(const pass_context_t& pass);

    // Entries, released nodes not yet unlinked included.
    std::size_t size() const { return nodes_.size(); }
    // The order stamp of the last sort.
    std::uint32_t last_stamp() const { return last_stamp_; }

private:
    ptr_container::container_t<node_t> nodes_;
    std::uint32_t last_stamp_;
};

} // namespace halvex::render
