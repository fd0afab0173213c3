#pragma once
// The widget root: every menu2 widget of the program in one ordered list. Its order decides
// which widget is in front: the front group takes input, everything is drawn back to front
// with the widgets behind occluded by those in front. The root also holds the layer's input
// state, its draw-frame numbers and the one item balloon.
#include "menu/layer/container.h"
#include "menu/layer/widget.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>

class CBalloon;
struct DIApplication;

namespace menu2 {

struct CBalloonDeleter {
    void operator()(CBalloon* balloon) const;
};
using balloon_ptr_t = std::unique_ptr<CBalloon, CBalloonDeleter>;

class CWidgets : public CBaseContainer<CWidget*, CWidget::GroupSortFunc> {
public:
    CWidgets();
    ~CWidgets() override;

    CWidget* FrontWidget();
    void BringToFront(CWidget* w);
    void JoinGroup(CWidget* w, CWidget* other);
    void BringGroupToFront(CWidget* w);
    bool Focus(CWidget* w);
    void FocusFirstActive();
    void FocusNext(CWidget* w);
    void FocusPrevious(CWidget* w);
    bool IsGroupFront(CWidget* w);

    // The per-frame step: input, the balloon timer, then the advancables.
    void UpdateWidgets(double seconds);
    void ResetInput();
    // Draws every visible widget back to front, then the item balloon.
    void DrawWidgets();
    // Called by the frame driver after DrawWidgets.
    void AdvanceDrawFrame();

    // Requests an item balloon showing `text` at the anchor after "BalloonTime"; its key, 0
    // when nothing was requested.
    std::uint32_t ShowBalloon(const char* text, float anchor_x, float anchor_y);
    using balloon_factory_t = std::function<balloon_ptr_t(long x, long y)>;
    std::uint32_t ShowBalloon(balloon_factory_t factory, float anchor_x, float anchor_y);
    void CloseBalloon();
    // Closes the balloon only when `key` is the shown one's or the pending request's.
    void CloseBalloon(std::uint32_t key);
    CBalloon* ShownBalloon() const { return shown_balloon_.get(); }
    std::uint32_t ShownKey() const { return shown_key_; }
    bool BalloonPending() const { return pending_balloon_ != nullptr; }

    std::uint32_t next_group = 1;
    CWidget* front_widget = nullptr;
    std::uint32_t minimum_drawn_group = 0;
    // Widgets of a lower group receive no input (0: none is excluded); the system menu layer
    // raises it over everything made before it opened.
    std::uint32_t input_floor = 0;

    // Input state.
    std::deque<SInputEvent> event_queue;
    bool input_active = true;
    int wheel_accumulator = 0;
    std::array<int, input_id_count> key_states{};
    std::array<double, input_id_count> next_repeat{};
    int last_pointer_x = 0, last_pointer_y = 0;
    std::weak_ptr<CWidget> pointer_owner;
    bool pointer_over_widget = false;
    bool force_pointer_event = false;
    int mouse_move_countdown = 0;
    int last_cursor_kind = 0; // the kind this layer last asked for

    // Draw state.
    int stencil_state = 0; // 0 unknown, 1 the depth buffer has a stencil, -1 it has none
    int stencil_top = 0;
    std::uint32_t current_draw_frame = 2;
    std::uint32_t last_draw_frame = 1;

protected:
    void OnErased(CWidget* w) override;
    void OnOrderChanged() override;

private:
    struct balloon_request_t {
        std::uint32_t key;
        balloon_factory_t factory;
        float x, y;
        double delay;
    };
    void MoveToFront(decltype(entries_)::iterator it);
    void FocusStep(CWidget* w, bool next);
    void Reordered();
    void UpdateInput();
    void UpdateBalloon(double seconds);
    bool Drawable(CWidget* w);
    void DrawShownBalloon();
    void DrawWithOcclusion(int group_count);
    // Runs `visit` on each widget with a strong reference held; skips widgets being destroyed.
    template <class Visit> void PassWidgets(bool back_to_front, Visit&& visit);

    std::unique_ptr<balloon_request_t> pending_balloon_;
    balloon_ptr_t shown_balloon_;
    std::uint32_t shown_key_ = 0;
    std::uint32_t balloon_change_mark_ = 0;
};

template <class Visit> void CWidgets::PassWidgets(bool back_to_front, Visit&& visit)
{
    Pass(back_to_front, [&](CWidget* w) {
        const std::shared_ptr<CWidget> keep = w->weak_from_this().lock();
        return keep ? visit(w) : true;
    });
}

// The stick's direction as an input id (INPUT_UP … INPUT_RIGHT), 0 when it is not deflected.
int StickDirection(long x, long y, long min, long max);

// The process-wide root, made on first use. After it has been destroyed at exit, null.
CWidgets* LiveWidgetRoot();
void UpdateWidgets(double seconds);
void DrawWidgets();

} // namespace menu2

// The process-wide root (made on first use).
menu2::CWidgets& widget_root();
