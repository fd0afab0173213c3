#pragma once
// An antialiased line between two points, drawn through the device's line helper.
#include "base/object.h"
#include "core/draw/node.h"
#include "menu/widget/base.h"

#include <cstdint>
#include <vector>

class ID3DXLine;

namespace halvex::widget {

// The device line with antialiasing on, kept across device resets.
class aa_line_drawer_t {
public:
    aa_line_drawer_t();
    ~aa_line_drawer_t();
    aa_line_drawer_t(const aa_line_drawer_t&) = delete;
    aa_line_drawer_t& operator=(const aa_line_drawer_t&) = delete;
    // Null when the line could not be made: nothing is drawn then.
    ID3DXLine* line() const { return line_; }

protected:
    ID3DXLine* line_ = nullptr;
    std::vector<D3DXVECTOR2> points_;

private:
    static void on_reset(int flag, void* user);
};

class line_segment_t : public draw::node_t,
                       public noncopyable,
                       public aa_line_drawer_t,
                       public writable_color_t<line_segment_t>,
                       public writable_width_t<line_segment_t> {
public:
    line_segment_t(D3DXVECTOR2 from, D3DXVECTOR2 to, std::uint32_t color, double alpha = 1.0, float width = 1.0f);
    void draw(draw::state_t& state) override;
    const D3DXVECTOR2& from() const { return from_; }
    const D3DXVECTOR2& to() const { return to_; }

private:
    D3DXVECTOR2 from_, to_;
};

} // namespace halvex::widget
