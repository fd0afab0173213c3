#include "platform/d3dx/animation.h"

#include "platform/d3dx/xfile.h"

#include <algorithm>
#include <cmath>

namespace platform::d3dx {

namespace {

template <class Key> void bracket(const std::vector<Key>& keys, double t, size_t& a, size_t& b, float& f)
{
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Key& k) { return v < k.time; });
    if (it == keys.begin()) {
        a = b = 0;
        f = 0;
        return;
    }
    if (it == keys.end()) {
        a = b = keys.size() - 1;
        f = 0;
        return;
    }
    b = size_t(it - keys.begin());
    a = b - 1;
    const double span = keys[b].time - keys[a].time;
    f = span > 0 ? float((t - keys[a].time) / span) : 0.0f;
}

vec3 lerp(const vec3& a, const vec3& b, float f)
{
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

vec3 sample_vec(const std::vector<vector_key>& keys, double t, vec3 fallback)
{
    if (keys.empty()) return fallback;
    size_t a, b;
    float f;
    bracket(keys, t, a, b, f);
    return lerp(keys[a].value, keys[b].value, f);
}

// Position inside the period for a looping or a play-once track.
double wrapped(const track_desc& t, double period)
{
    if (period <= 0) return 0;
    if (t.once) return std::clamp(t.position, 0.0, period);
    double p = std::fmod(t.position, period);
    return p < 0 ? p + period : p;
}

} // namespace

void animation_set::sample(const animation_channel& ch, double t, vec3& s, quat& r, vec3& p) const
{
    s = sample_vec(ch.scale, t, {1, 1, 1});
    p = sample_vec(ch.translation, t, {0, 0, 0});
    if (ch.rotation.empty()) {
        r = {};
    } else {
        size_t a, b;
        float f;
        bracket(ch.rotation, t, a, b, f);
        r = normalize(slerp(ch.rotation[a].value, ch.rotation[b].value, f));
    }
}

animation_controller::animation_controller(frame* root, std::vector<std::unique_ptr<animation_set>> sets)
    : sets_(std::move(sets))
{
    channel_targets_.resize(sets_.size());
    for (size_t s = 0; s < sets_.size(); ++s) {
        for (const animation_channel& ch : sets_[s]->channels) {
            int index = -1;
            if (frame* f = find_frame(root, ch.frame_name)) {
                auto it = std::find_if(targets_.begin(), targets_.end(), [&](const target& t) { return t.f == f; });
                if (it == targets_.end()) {
                    targets_.push_back({f, f->transformation});
                    it = targets_.end() - 1;
                }
                index = int(it - targets_.begin());
            }
            channel_targets_[s].push_back(index);
        }
    }
    // Like D3DX: track 0 plays the first set from the start.
    if (!sets_.empty()) {
        tracks_[0].set = 0;
        tracks_[0].enable = true;
    }
}

animation_controller::~animation_controller() = default;

animation_set* animation_controller::set(int index) const
{
    if (index < 0 || index >= set_count()) return nullptr;
    return sets_[size_t(index)].get();
}

int animation_controller::find_set(const std::string& name) const
{
    for (size_t i = 0; i < sets_.size(); ++i)
        if (sets_[i]->name == name) return int(i);
    return -1;
}

#define CHECK_TRACK(t)                                                                                                 \
    if ((t) < 0 || (t) >= kTracks) return false

bool animation_controller::set_track_set(int track, int set)
{
    CHECK_TRACK(track);
    if (set < -1 || set >= set_count()) return false;
    tracks_[track].set = set;
    tracks_[track].ended = false;
    return true;
}
bool animation_controller::set_track_position(int track, double position)
{
    CHECK_TRACK(track);
    tracks_[track].position = position;
    tracks_[track].ended = false;
    return true;
}
bool animation_controller::set_track_weight(int track, float weight)
{
    CHECK_TRACK(track);
    tracks_[track].weight = weight;
    return true;
}
bool animation_controller::set_track_speed(int track, float speed)
{
    CHECK_TRACK(track);
    tracks_[track].speed = speed;
    return true;
}
bool animation_controller::set_track_enable(int track, bool enable)
{
    CHECK_TRACK(track);
    tracks_[track].enable = enable;
    return true;
}
bool animation_controller::set_track_once(int track, bool once)
{
    CHECK_TRACK(track);
    tracks_[track].once = once;
    return true;
}
const track_desc* animation_controller::track(int track) const
{
    if (track < 0 || track >= kTracks) return nullptr;
    return &tracks_[track];
}

bool animation_controller::key_track_weight(int track, float weight, double start, double duration)
{
    CHECK_TRACK(track);
    weight_events_.push_back({track, 0, weight, start, std::max(0.0, duration), false});
    return true;
}
bool animation_controller::key_track_enable(int track, bool enable, double at)
{
    CHECK_TRACK(track);
    enable_events_.push_back({track, enable, at});
    return true;
}
#undef CHECK_TRACK

void animation_controller::unkey_track_events(int track)
{
    std::erase_if(weight_events_, [&](const weight_event& e) { return e.track == track; });
    std::erase_if(enable_events_, [&](const enable_event& e) { return e.track == track; });
}

void animation_controller::run_events()
{
    for (auto it = weight_events_.begin(); it != weight_events_.end();) {
        if (time_ < it->start) {
            ++it;
            continue;
        }
        if (!it->started) {
            it->from = tracks_[it->track].weight;
            it->started = true;
        }
        const double f = it->duration > 0 ? (time_ - it->start) / it->duration : 1.0;
        if (f >= 1.0) {
            tracks_[it->track].weight = it->to;
            it = weight_events_.erase(it);
        } else {
            tracks_[it->track].weight = it->from + (it->to - it->from) * float(f);
            ++it;
        }
    }
    for (auto it = enable_events_.begin(); it != enable_events_.end();) {
        if (time_ >= it->at) {
            tracks_[it->track].enable = it->enable;
            it = enable_events_.erase(it);
        } else {
            ++it;
        }
    }
}

void animation_controller::advance(double seconds, const event_handler& handler)
{
    time_ += seconds;
    run_events();
    for (int t = 0; t < kTracks; ++t) {
        track_desc& tr = tracks_[t];
        const animation_set* s = set(tr.set);
        if (!tr.enable || !s) continue;
        const double before = tr.position;
        tr.position += seconds * tr.speed;
        const double period = s->period;
        if (tr.once) {
            // Event keys inside the part played this step; the end is reported once.
            if (handler)
                for (const auto& key : s->callbacks)
                    if (key.time > before && key.time <= std::min(tr.position, period)) handler(t, key.data);
            if (tr.position >= period) {
                tr.position = period;
                if (!tr.ended) {
                    tr.ended = true;
                    if (handler) handler(t, nullptr);
                }
            }
            continue;
        }
        if (handler && period > 0 && !s->callbacks.empty() && tr.position > before) {
            // Walk every period the step touched so that wrapped keys are reported too.
            const double first = std::floor(before / period);
            const double last = std::floor(tr.position / period);
            for (double k = first; k <= last; ++k)
                for (const auto& key : s->callbacks) {
                    const double at = k * period + key.time;
                    if (at > before && at <= tr.position) handler(t, key.data);
                }
        }
    }
    apply_pose();
}

void animation_controller::apply_pose()
{
    std::vector<blend>& acc = blends_;
    acc.assign(targets_.size(), blend{});
    for (int t = 0; t < kTracks; ++t) {
        const track_desc& tr = tracks_[t];
        const animation_set* s = set(tr.set);
        if (!tr.enable || !s || tr.weight <= 0) continue;
        const double at = wrapped(tr, s->period);
        for (size_t c = 0; c < s->channels.size(); ++c) {
            const int ti = channel_targets_[size_t(tr.set)][c];
            if (ti < 0) continue;
            vec3 sc, tl;
            quat rot;
            s->sample(s->channels[c], at, sc, rot, tl);
            blend& b = acc[size_t(ti)];
            const float total = b.weight + tr.weight;
            const float f = tr.weight / total;
            if (b.weight == 0) {
                b.scale = sc;
                b.translation = tl;
                b.rotation = rot;
            } else {
                b.scale = lerp(b.scale, sc, f);
                b.translation = lerp(b.translation, tl, f);
                b.rotation = normalize(slerp(b.rotation, rot, f));
            }
            b.weight = total;
        }
    }
    for (size_t i = 0; i < targets_.size(); ++i) {
        targets_[i].f->transformation =
            acc[i].weight > 0 ? compose(acc[i].scale, acc[i].rotation, acc[i].translation) : targets_[i].rest;
    }
}

} // namespace platform::d3dx
