#include "menu/layer/widgets.h"

#include "menu/balloon/balloon.h"

#include <vector>

namespace menu2 {
namespace {
// Set once the root has been destroyed at exit: widgets going later leave it alone.
bool root_gone = false;
} // namespace

CWidgets* LiveWidgetRoot()
{
    if (root_gone) return nullptr;
    static CWidgets root;
    return &root;
}

void CBalloonDeleter::operator()(CBalloon* balloon) const
{
    delete balloon;
}

// ---- CWidget ----

CWidget::CWidget(float x_, float y_) : serial(TakeSerial()), x(x_), y(y_)
{
    CWidgets* root = LiveWidgetRoot();
    if (!root) return;
    menu2_guard_t guard(menu2_lock());
    // A new widget joins the front group and, standing first, becomes the front widget.
    root->Sort();
    CWidget* first = root->Empty() ? nullptr : root->FrontWidget();
    group = first ? first->group : 1;
    root->next_group = group;
    root->Insert(this);
    root->mouse_move_countdown = 2;
}

CWidget::~CWidget()
{
    if (CWidgets* root = LiveWidgetRoot()) root->Erase(this);
    ReleaseSerial();
}

bool CWidget::IsFront()
{
    CWidgets* root = LiveWidgetRoot();
    if (!root) return false;
    menu2_guard_t guard(menu2_lock());
    return root->FrontWidget() == this;
}

bool CWidget::IsGroupFront()
{
    CWidgets* root = LiveWidgetRoot();
    return root && root->IsGroupFront(this);
}

bool CWidget::MoveMouseToCursor(bool, bool)
{
    return false;
}

void CWidget::SetActive(bool value)
{
    if (active == value) return;
    active = value;
    if (value)
        if (CWidgets* root = LiveWidgetRoot()) root->FocusFirstActive();
}

void CWidget::RequestMouseMove()
{
    mouse_move_request = 1;
    mouse_move_force = false;
    if (CWidgets* root = LiveWidgetRoot()) root->mouse_move_countdown = 2;
}

bool CWidget::Focus()
{
    if (!active) return false;
    CWidgets* root = LiveWidgetRoot();
    if (root) root->Focus(this);
    return true;
}

// ---- CWidgets: ordering ----

CWidgets::CWidgets()
{
    ResetInput();
}

CWidgets::~CWidgets()
{
    menu2_guard_t guard(menu2_lock());
    root_gone = true;
    pending_balloon_.reset();
    shown_balloon_.reset();
    pointer_owner.reset();
    event_queue.clear();
    entries_.clear();
    front_widget = nullptr;
}

CWidget* CWidgets::FrontWidget()
{
    menu2_guard_t guard(menu2_lock());
    if (entries_.empty()) return nullptr;
    SortIfDirty();
    return entries_.empty() ? nullptr : entries_.front().element;
}

void CWidgets::Reordered()
{
    CloseBalloon();
    dirty_ = true;
    Changed();
}

void CWidgets::MoveToFront(decltype(entries_)::iterator it)
{
    const entry_t e = *it;
    entries_.erase(it);
    entries_.insert(entries_.begin(), e);
}

void CWidgets::BringToFront(CWidget* w)
{
    if (!w) return;
    menu2_guard_t guard(menu2_lock());
    w->group = ++next_group;
    Reordered();
}

void CWidgets::JoinGroup(CWidget* w, CWidget* other)
{
    if (!w || !other) return;
    menu2_guard_t guard(menu2_lock());
    if (w->group == other->group) return;
    w->group = other->group;
    Reordered();
}

void CWidgets::BringGroupToFront(CWidget* w)
{
    if (!w) return;
    menu2_guard_t guard(menu2_lock());
    const std::uint32_t old_group = w->group, new_group = ++next_group;
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        CWidget* e = entries_[i].element;
        if (e == w) at = std::ptrdiff_t(i);
        if (e && e->group == old_group) e->group = new_group;
    }
    if (w->group != new_group) w->group = new_group; // not listed: it still moves
    if (at > 0 && w->active) MoveToFront(entries_.begin() + at);
    Reordered();
}

bool CWidgets::Focus(CWidget* w)
{
    menu2_guard_t guard(menu2_lock());
    CloseBalloon();
    auto it = Find(w);
    if (it == entries_.end() || it == entries_.begin()) return true;
    if (!w->active) return false;
    MoveToFront(it);
    dirty_ = true;
    Changed();
    return true;
}

void CWidgets::FocusFirstActive()
{
    menu2_guard_t guard(menu2_lock());
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->element || !it->element->IsActive()) continue;
        if (it != entries_.begin()) {
            MoveToFront(it);
            Reordered();
        }
        return;
    }
}

namespace {
// The candidate of `w`'s group after (or before) it in creation order, wrapping round;
// `w` itself when there is none. Every widget here is a menu, so all take part.
CWidget* focus_step(const std::vector<CWidget*>& listed, CWidget* w, bool next)
{
    CWidget* after = nullptr; // nearest in the direction
    CWidget* wrap = nullptr;  // the far end for wrapping
    for (CWidget* c : listed) {
        if (c == w || !c->IsActive() || c->group != w->group) continue;
        if (next) {
            if (c->serial > w->serial && (!after || c->serial < after->serial)) after = c;
            if (!wrap || c->serial < wrap->serial) wrap = c;
        } else {
            if (c->serial < w->serial && (!after || c->serial > after->serial)) after = c;
            if (!wrap || c->serial > wrap->serial) wrap = c;
        }
    }
    return after ? after : wrap ? wrap : w;
}
} // namespace

void CWidgets::FocusStep(CWidget* w, bool next)
{
    menu2_guard_t guard(menu2_lock());
    if (entries_.empty()) return;
    if (!w) w = FrontWidget();
    if (!w) return;
    std::vector<CWidget*> listed;
    for (const entry_t& e : entries_)
        if (e.element) listed.push_back(e.element);
    Focus(focus_step(listed, w, next));
}

void CWidgets::FocusNext(CWidget* w)
{
    FocusStep(w, true);
}

void CWidgets::FocusPrevious(CWidget* w)
{
    FocusStep(w, false);
}

bool CWidgets::IsGroupFront(CWidget* w)
{
    menu2_guard_t guard(menu2_lock());
    SortIfDirty();
    auto it = Find(w);
    if (it == entries_.end()) return false;
    return it == entries_.begin() || std::prev(it)->element->group != w->group;
}

void CWidgets::OnErased(CWidget*)
{
    if (!SortIfDirty()) OnOrderChanged();
}

void CWidgets::OnOrderChanged()
{
    if (entries_.empty()) {
        front_widget = nullptr;
        return;
    }
    // Callbacks may change the list: walk a copy and call only widgets still listed, each
    // kept alive for its call.
    std::vector<std::weak_ptr<CWidget>> listed;
    listed.reserve(entries_.size());
    CWidget* const first = entries_.front().element;
    const std::uint32_t front_group = first->group;
    std::vector<CWidget*> raw;
    for (const entry_t& e : entries_) {
        raw.push_back(e.element);
        listed.push_back(e.element->weak_from_this());
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const bool in_front = raw[i]->group == front_group;
        if (raw[i]->in_front_group == in_front) continue;
        std::shared_ptr<CWidget> keep = listed[i].lock();
        if (!keep || !Contains(raw[i])) continue;
        raw[i]->in_front_group = in_front;
        raw[i]->OnFrontGroupChanged(in_front);
    }
    if (front_widget == first) return;
    CWidget* old = front_widget;
    front_widget = first;
    std::shared_ptr<CWidget> keep_first = listed[0].lock();
    if (old && Contains(old)) {
        std::shared_ptr<CWidget> keep_old = old->weak_from_this().lock();
        if (keep_old) old->OnFocusChanged(false);
    }
    if (keep_first && Contains(first)) first->OnFocusChanged(true);
}

void CWidgets::AdvanceDrawFrame()
{
    menu2_guard_t guard(menu2_lock());
    last_draw_frame = current_draw_frame;
    current_draw_frame = NextNonZero(current_draw_frame);
}

void UpdateWidgets(double seconds)
{
    if (CWidgets* root = LiveWidgetRoot()) root->UpdateWidgets(seconds);
}

void DrawWidgets()
{
    if (CWidgets* root = LiveWidgetRoot()) root->DrawWidgets();
}

} // namespace menu2

menu2::CWidgets& widget_root()
{
    return *menu2::LiveWidgetRoot();
}
