#pragma once
// The render nodes of a 3-D scene (puppets and other scene drawers), held weakly and rendered
// back to front by the depth key each node keeps up to date while it is prepared.
#include "base/object.h"
#include "core/has_3d.h"

#include <list>
#include <memory>

namespace halvex::render {

// What the frame hands to every node before its render passes (nodes treat it as opaque).
struct prepare_context_t {};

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

// The render container a frame core's 3-D hook owns.
class node_container_t : public container_t, public noncopyable {
public:
    node_container_t();

    // Prunes expired entries at both ends (unless a traversal runs), then appends the node
    // when there is one. Answers `node`.
    std::shared_ptr<node_t> add(std::shared_ptr<node_t> node);
    void prepare_all(const prepare_context_t* context);
    // Sorts when the order stamp moved since the last sort, then renders every live node.
    void render_all(const pass_context_t& pass) override;

    std::size_t size() const { return nodes_.size(); }

private:
    template <class F> void visit(F&& f);

    std::list<std::weak_ptr<node_t>> nodes_;
    int busy_ = 0;
};

// Makes new 3-D hooks own a node container.
void install_render_container();

} // namespace halvex::render
