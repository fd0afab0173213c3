#pragma once
// The widgets of the menu2 layer: every on-screen menu registers in the widget root when it
// is made and leaves it when it goes. Widgets are owned by shared pointers; the layer takes a
// strong reference for every call it makes into one.
#include "menu/layer/input_event.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>

namespace menu2 {

class CBaseWidget {
public:
    virtual ~CBaseWidget() = default;
    virtual bool IsVisible() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsFront() = 0;
    virtual bool IsGroupFront() = 0;
    virtual bool IsInFrontGroup() = 0;
    virtual std::uint32_t GetGroup() = 0;
};

class CWidgets;

class CWidget : public CBaseWidget, public std::enable_shared_from_this<CWidget> {
public:
    // (FLT_MIN, FLT_MIN) means "not placed yet".
    explicit CWidget(float x = FLT_MIN, float y = FLT_MIN);
    ~CWidget() override;
    CWidget(const CWidget&) = delete;
    CWidget& operator=(const CWidget&) = delete;

    bool IsVisible() override { return visible; }
    bool IsActive() override { return active; }
    bool IsFront() override;
    bool IsGroupFront() override;
    bool IsInFrontGroup() override { return in_front_group; }
    std::uint32_t GetGroup() override { return group; }
    // Moves the pointer onto the widget's cursor; true when it did.
    virtual bool MoveMouseToCursor(bool immediate, bool force);
    virtual void Draw(bool stencil_only) = 0;
    // Answers the flags with HANDLE_CONSUMED when the event goes no further, HANDLE_POINTER_OVER
    // when the pointer is over the widget.
    virtual std::uint32_t HandleEvent(const SInputEvent& event, std::uint32_t flags) = 0;
    virtual void OnFrontGroupChanged(bool /*in_front_group*/) {}
    // Focused: the first entry of the root.
    virtual void OnFocusChanged(bool /*focused*/) {}

    void SetActive(bool value);
    void SetVisible(bool value) { visible = value; }
    void RequestMouseMove();
    // Brings the widget first within its group; false when it is not active.
    bool Focus();

    std::uint32_t serial;
    std::uint32_t dirty_flags = 0xFFFFFFFF;
    bool visible = true;
    bool active = true;
    int mouse_move_request = 1; // 0 none, 1 requested, 2 requested as immediate
    bool mouse_move_force = false;
    float x, y;
    std::uint32_t group = 0;
    bool in_front_group = false;
    std::uint32_t drawn_frame = 0;

    // Orders the root: descending groups, stable.
    struct GroupSortFunc {
        template <class Entries> static bool sort(Entries& entries)
        {
            auto before = [](const auto& a, const auto& b) { return a.element->group > b.element->group; };
            if (std::is_sorted(entries.begin(), entries.end(), before)) return false;
            std::stable_sort(entries.begin(), entries.end(), before);
            return true;
        }
    };
};

// A widget that sets the pointer picture itself: called with true while the pointer is over
// it (true: it set the picture), with false when the pointer leaves (true: it restored it).
class CHasChangeMouseCursor {
public:
    virtual ~CHasChangeMouseCursor() = default;
    std::function<bool(bool over)> change_mouse_cursor;
};

} // namespace menu2
