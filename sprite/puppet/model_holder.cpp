#include "sprite/puppet/model_holder.h"

#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/field/field_map.h"
#include "graphics/field/xfile_extend.h"
#include "graphics/model/model.h"
#include "sprite/puppet/implement.h"
#include "sprite/puppet/locater.h"
#include "sprite/sprite/sprite_services.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace halvex::puppet {
namespace {

// yaw − from, the short way round, in [-π, π).
double shortest(double from, double yaw)
{
    double d = wrap_angle(yaw) - wrap_angle(from);
    if (d >= std::numbers::pi) d -= 2 * std::numbers::pi;
    if (d < -std::numbers::pi) d += 2 * std::numbers::pi;
    return d;
}

class model_locater_t : public locater_t {
public:
    model_locater_t(std::weak_ptr<void> owner, D3DXFRAME* frame) : owner_(std::move(owner)), frame_(frame) {}

    const D3DXMATRIX* matrix() override
    {
        if (owner_.expired()) {
            D3DXMatrixIdentity(&matrix_);
        } else {
            matrix_ = FrameMatrix(frame_);
        }
        return &matrix_;
    }
    const D3DXVECTOR3* position() override
    {
        const D3DXVECTOR3 origin(0, 0, 0);
        D3DXVec3TransformCoord(&position_, &origin, matrix());
        return &position_;
    }
    const D3DXVECTOR3* direction() override
    {
        const D3DXVECTOR3 forward(0, 0, -1);
        D3DXVec3TransformNormal(&direction_, &forward, matrix());
        return &direction_;
    }
    const D3DXVECTOR3* scale() override
    {
        decompose(&scale_, &rotation_, &translation_);
        return &scale_;
    }
    const D3DXQUATERNION* rotation() override
    {
        decompose(&scale_, &rotation_, &translation_);
        return &rotation_;
    }
    const D3DXVECTOR3* translation() override
    {
        decompose(&scale_, &rotation_, &translation_);
        return &translation_;
    }
    bool decompose(D3DXVECTOR3* s, D3DXQUATERNION* r, D3DXVECTOR3* t) override
    {
        if (!owner_.expired()) {
            const D3DXMATRIX m = FrameMatrix(frame_);
            if (SUCCEEDED(D3DXMatrixDecompose(s, r, t, &m))) return true;
        }
        *s = D3DXVECTOR3(1, 1, 1);
        *r = D3DXQUATERNION(0, 0, 0, 1);
        *t = D3DXVECTOR3(0, 0, 0);
        return false;
    }

private:
    std::weak_ptr<void> owner_;
    D3DXFRAME* frame_;
    D3DXMATRIX matrix_;
    D3DXVECTOR3 position_{0, 0, 0}, direction_{0, 0, -1}, scale_{1, 1, 1}, translation_{0, 0, 0};
    D3DXQUATERNION rotation_{0, 0, 0, 1};
};

// The mip level count of texture loads, for one model load.
class mip_levels_scope_t {
public:
    explicit mip_levels_scope_t(int levels) : saved_(texture_mip_levels) { texture_mip_levels = levels; }
    ~mip_levels_scope_t() { texture_mip_levels = saved_; }

private:
    int saved_;
};

} // namespace

float model_t::unset_turn()
{
    return std::numeric_limits<float>::quiet_NaN();
}

model_t::model_t(const std::string& name, int model_flag, bool fast_turn, implement_t* owner)
    : model_flag_(model_flag), turned_yaw_(unset_turn()), turn_rate_(fast_turn ? 10.0f : 5.0f)
{
    const char* path = ResourcePath(resource_path_table, resource_kind::mesh, name.c_str());
    if (!path) return;
    const std::string model_path = path;
    auto& svc = sprite::services();
    mip_levels_scope_t mips(svc.mipmap_enabled() ? 3 : 1);
    std::unique_ptr<CXFileExtend> desc(LoadModelDescription(model_path.c_str()));
    auto* field = new CFieldMap();
    if (field->Load(model_path.c_str(), desc.get(), nullptr, nullptr, model_flag == 1 ? 1 : 0) && field->model) {
        model_ = field->model;
        model_->AddRef();
        // Hidden until the puppet renders it; the holder advances it, so the scene's model
        // passes must not (speed 0) while they still draw it.
        model_->flags = BYTE(model_->flags & ~CModel::VISIBLE);
        model_->flags |= CModel::RENDER_LIST;
        model_->speed = 0;
    }
    field->Release();
    if (model_ && owner) {
        model_->render_callback = &model_render_callback;
        model_->render_user = owner;
    }
}

model_t::model_t(CModel* model, bool fast_turn)
    : model_(model), turned_yaw_(unset_turn()), turn_rate_(fast_turn ? 10.0f : 5.0f)
{
    if (model_) model_->AddRef();
}

model_t::~model_t()
{
    history_.clear();
    if (!model_) return;
    if (model_->object) {
        model_->object->event_callback = nullptr;
        model_->object->event_user = nullptr;
    }
    model_->render_callback = nullptr;
    model_->render_user = nullptr;
    model_->Release();
}

std::unique_ptr<locater_t> model_t::make_locater(const std::weak_ptr<void>& owner, const std::string& point)
{
    if (!model_ || !model_->object || !model_->object->root) return nullptr;
    D3DXFRAME* frame = D3DObject::FindFrame(model_->object->root, point.c_str());
    if (!frame) return nullptr;
    return std::make_unique<model_locater_t>(owner, frame);
}

int model_t::find_set(const std::string& name, double& length) const
{
    length = 0;
    D3DObject* o = model_ ? model_->object : nullptr;
    const int index = o ? o->FindAnimationSet(name.c_str()) : -1;
    if (index >= 0) length = std::max(0.0, o->GetAnimationLength(index));
    return index;
}

double model_t::motion_length(const std::string& name)
{
    if (!model_ || !model_->object) return 0;
    double length = 0;
    if (find_set(name, length) >= 0) return length;
    // An unknown name gives the length of the set now playing.
    return std::max(0.0, model_->object->GetAnimationLength(-1));
}

void model_t::update(double seconds)
{
    CModel::Update(model_, seconds);
}

double model_t::cross_fade(double length)
{
    D3DObject* o = model_->object;
    double p = o->TimeSinceSwitch();
    if (o->CurrentAnimation() >= 0) {
        const double period = o->GetAnimationLength(-1);
        if (period > 0) p = std::fmod(p, period);
    }
    if (!history_.empty()) history_.front().elapsed = p;
    if (p < 0.1) {
        // A motion replaced right after its start is no base for the fade: go back to the
        // last one that had run a while.
        for (const history_entry_t& e : history_) {
            if (e.elapsed < 0.25) continue;
            o->event_callback = nullptr;
            o->event_user = nullptr;
            o->anim_flags = (o->anim_flags & 0x0FFFFFFFu) | (DWORD(e.track_mode) << 28);
            if (o->SetAnimation(e.set, 0) < 0) continue;
            update(e.elapsed);
            return std::max(0.0, std::min(0.25, 0.9 * std::min(length, e.length - e.elapsed)));
        }
    }
    return std::min(0.25, 0.9 * std::min(length, p));
}

bool model_t::play(int set, double length, int track_mode, bool counted, double fade, double start)
{
    D3DObject* o = model_->object;
    playing = true;
    if (counted && track_mode == 1) {
        o->event_callback = &model_t::finish;
        o->event_user = this;
    } else {
        o->event_callback = nullptr;
        o->event_user = nullptr;
    }
    o->anim_flags = (o->anim_flags & 0x0FFFFFFFu) | (DWORD(track_mode) << 28);
    if (o->SetAnimation(set, fade) < 0) {
        remaining_ = 0;
        stop();
        return false;
    }
    if (history_.size() >= history_size) history_.pop_back();
    history_.push_front({set, length, track_mode, 0.0});
    current_set_ = set;
    update(std::max(DBL_MIN, start));
    return true;
}

bool model_t::play_looped(const std::string& name, bool)
{
    remaining_ = 0;
    if (!model_ || !model_->object) return false;
    double length = 0;
    const int set = find_set(name, length);
    if (set < 0) return false;
    remaining_ = 0;
    return play(set, length, 0, false, cross_fade(length), DBL_MIN);
}

bool model_t::play_looped_from(const std::string& name, double start)
{
    remaining_ = 0;
    if (!model_ || !model_->object) return false;
    double length = 0;
    const int set = find_set(name, length);
    if (set < 0) {
        stop();
        return false;
    }
    remaining_ = 0;
    return play(set, length, 0, false, cross_fade(length), looped_start(length, start));
}

bool model_t::play_times(const std::string& name, double start, int count)
{
    if (!model_ || !model_->object) return false;
    double length = 0;
    const int set = find_set(name, length);
    if (set < 0) return false;
    const double fade = cross_fade(length);
    normalise_start(length, start, count);
    if (count > 0 && length > start) {
        remaining_ = count;
        // The model layer reports only the end of a play-once set, so the holder times the
        // repeats of a looping one itself.
        repeat_time_left_ = count * length - start;
        return play(set, length, 0, true, fade, start);
    }
    remaining_ = 0;
    return play(set, length, 1, true, fade, std::nextafter(length, std::numeric_limits<double>::infinity()));
}

void model_t::finish(void* event, void* user)
{
    if (!event) static_cast<model_t*>(user)->stop();
}

void model_t::stop()
{
    if (model_ && model_->object) {
        D3DObject* o = model_->object;
        o->event_callback = nullptr;
        o->event_user = nullptr;
        o->anim_flags = (o->anim_flags & 0x0FFFFFFFu) | D3DObject::ANIM_ONCE;
    }
    playing = false;
}

void model_t::turn(double dt)
{
    if (std::isnan(turned_yaw_)) {
        turned_yaw_ = yaw;
        return;
    }
    if (turned_yaw_ == yaw) return;
    const double d = shortest(turned_yaw_, yaw);
    turned_yaw_ = float(turned_yaw_ + dt * d * turn_rate_);
    if (std::abs(shortest(turned_yaw_, yaw)) < 0.00174533) turned_yaw_ = yaw;
}

void model_t::advance(double dt)
{
    if (model_) {
        update(playing && dt > 0 ? dt : 0.0);
        if (playing && remaining_ > 0 && dt > 0) {
            repeat_time_left_ -= dt;
            if (repeat_time_left_ <= 0) {
                remaining_ = 0;
                stop();
            }
        }
    }
    turn(dt);
}

void model_t::place(const render::prepare_context_t*, const float position[3], const float size[2], const float*,
                    std::uint32_t colour)
{
    if (std::isnan(turned_yaw_)) turned_yaw_ = yaw;
    if (!model_) return;
    bool moved = false;
    if (!std::equal(position, position + 3, placed_position_) || !std::equal(size, size + 2, placed_size_) ||
        turned_yaw_ != placed_yaw_) {
        std::copy(position, position + 3, placed_position_);
        std::copy(size, size + 2, placed_size_);
        placed_yaw_ = turned_yaw_;
        D3DXMATRIX scaling, rotation, translation;
        D3DXMatrixScaling(&scaling, size[0], size[1], size[0]);
        D3DXMatrixRotationYawPitchRoll(&rotation, float(turned_yaw_ + std::numbers::pi), 0, 0);
        D3DXMatrixTranslation(&translation, position[0], position[1], position[2]);
        const D3DXMATRIX world = scaling * rotation * translation;
        CModel::SetWorldMatrix(model_, &world);
        moved = true;
    }
    const int alpha = int(colour >> 24);
    if (alpha != placed_alpha_) {
        placed_alpha_ = alpha;
        if (model_->object) D3DObject::SetVertexColor(model_->object->root, model_->object, &alpha);
        update(0);
    } else if (moved) {
        update(0);
    }
}

void model_t::render(const pass_t&, int alpha, const render_param_t&)
{
    if (!model_) return;
    if (alpha != 0)
        model_->flags |= CModel::VISIBLE;
    else
        model_->flags = BYTE(model_->flags & ~CModel::VISIBLE);
}

} // namespace halvex::puppet
