#include "sprite/bone/articulated.h"

#include "base/log.h"
#include "base/string.h"
#include "platform/win32/text.h"
#include "sprite/bone/project_cache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace articulated {
namespace {

constexpr double slice = 1.0 / 15.0; // onEnd sees every loop end of a long step
constexpr double smallest_duration = DBL_MIN;

std::string upper(const std::string& text)
{
    return halvex::basic_string_t<char>(text).upper().str();
}

template <class Map> auto find_in(const Map& map, const std::string& key) -> typename Map::mapped_type
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

CArticulated::CArticulated() : pose(this)
{
    D3DXMatrixIdentity(&transform.matrix);
    transform.screenPlane = D3DXPLANE(0, 0, 0, 0);
}

CArticulated::~CArticulated()
{
    pose.blendRemap.reset();
    pose.drawList.clear();
    pose.parts.clear();
    project.reset();
    onEnd = nullptr;
    onUpdate = nullptr;
    onBlendStage = nullptr;
    onDraw = nullptr;
}

CArticulated::ptr_t CArticulated::Create(const char* path)
{
    static const char* const function = "articulated::CArticulated::Create";
    if (!path || !*path) {
        log_printf("%s: error: %s", function, "path is null.");
        return {};
    }
    const std::string canonical = shared::CanonicalPath(path);
    CArticulated* object = new (std::nothrow) CArticulated;
    if (!object) {
        log_printf("%s: error: %s \"%s\"", function, "bad alloc.", path);
        return {};
    }
    if (!object->Load(canonical)) {
        delete object;
        return {};
    }
    return ptr_t(object);
}

bool CArticulated::Load(const std::string& canonical_path)
{
    project = shared::GetProject(canonical_path.c_str());
    if (!project) return false;
    for (const auto& pack : project->animeList)
        if (!pack->animeList.empty()) {
            current = {pack.get(), pack->animeList.front().get()};
            pendingDefault = true;
            break;
        }
    return true;
}

animation_ref_t CArticulated::FindAnimationIn(const std::string& pack_name, const std::string& anime_name) const
{
    if (!project) return {};
    SsAnimePack* pack = find_in(project->packsByName, upper(pack_name));
    if (!pack) return {};
    return {pack, find_in(pack->animesByName, upper(anime_name))};
}

animation_ref_t CArticulated::FindAnimation(const std::string& name) const
{
    if (!project) return {};
    // The first ':' that is a character of its own, not the trail byte of a CP932 character.
    for (const char* c = name.c_str(); *c; c = CharNextExA(CP_THREAD_ACP, c, 0))
        if (*c == ':') {
            const std::size_t at = static_cast<std::size_t>(c - name.c_str());
            return FindAnimationIn(name.substr(0, at), name.substr(at + 1));
        }
    const std::string key = upper(name);
    if (current.pack)
        if (SsAnimation* anime = find_in(current.pack->animesByName, key)) return {current.pack, anime};
    if (SsAnimePack* pack = find_in(project->packsByName, key); pack && pack->animeList.size() == 1)
        return {pack, pack->animeList.front().get()};
    for (const auto& pack : project->animeList) {
        if (pack.get() == current.pack) continue;
        if (SsAnimation* anime = find_in(pack->animesByName, key)) return {pack.get(), anime};
    }
    return {};
}

bool CArticulated::SetAnimation(const animation_ref_t& ref, bool looping, double start)
{
    pendingDefault = false;
    if (!ref.valid()) return false;
    playing = true;
    current = ref;
    const SsAnimationSettings& s = ref.anime->settings;
    duration = std::max(static_cast<double>(s.frameCount) / static_cast<double>(s.fps), smallest_duration);
    if (!(duration >= smallest_duration)) duration = smallest_duration; // fps 0 gives NaN or infinity
    if (duration > start) {
        time = start;
    } else if (looping) {
        time = std::fmod(start, duration);
    } else {
        time = duration;
        playing = false;
    }
    lastFrame = std::max(s.frameCount, 1) - 1;
    loop = looping;
    frame =
        std::clamp(static_cast<int>(std::clamp(s.fps * time, -1.0, static_cast<double>(lastFrame) + 1)), 0, lastFrame);
    pose.BuildParts(ref);
    return true;
}

void CArticulated::SyncFrame()
{
    const int next =
        std::clamp(static_cast<int>(std::clamp(fps() * time, -1.0, static_cast<double>(lastFrame) + 1)), 0, lastFrame);
    if (next != frame) {
        frame = next;
        pose.poseDirty = true;
    }
}

void CArticulated::SeekToEnd()
{
    time = std::max(0.0, std::nextafter(duration, -DBL_MAX));
    if (frame != lastFrame) {
        frame = lastFrame;
        pose.poseDirty = true;
    }
}

void CArticulated::Update(double dt)
{
    if (pendingDefault) SetAnimation(current, true, 0.0);
    if (onUpdate) {
        ptr_t self = weak_from_this().lock();
        const auto callback = onUpdate; // the callback may replace or clear itself
        callback(self, dt);
        if (self && self.use_count() == 1) return; // the last reference: `self` ends the object
    }
    if (!autoAdvance || !playing) return;
    double step = dt * speed;
    if (!(step > 0)) return;
    ptr_t holder;
    if (step > slice && onEnd) {
        for (;;) {
            const double part = std::min(step, slice);
            step -= slice;
            if (Advance(part, holder) || part < slice) break;
        }
    } else {
        Advance(step, holder);
    }
}

bool CArticulated::Advance(double step, ptr_t& holder)
{
    time += step;
    if (!transform.worldPlaced && step > 0 && transform.rotation != 0 && std::isnan(transform.rotationHeight))
        transform.transformDirty = true;
    if (time < duration) {
        SyncFrame();
        return false;
    }
    if (!loop && !onEnd) {
        SeekToEnd();
        playing = false;
        return true;
    }
    double overshoot = time - std::trunc(time / duration) * duration;
    if (overshoot >= duration) overshoot = std::nextafter(duration, -DBL_MAX);
    overshoot = std::max(0.0, overshoot);
    if (loop) {
        time = overshoot;
        SyncFrame();
        return false;
    }
    SeekToEnd();
    playing = false;
    if (!holder) holder = weak_from_this().lock();
    // A copy: the callback may clear or replace onEnd while it runs.
    const auto callback = onEnd;
    callback(holder, overshoot);
    return (holder && holder.use_count() == 1) || !playing || !autoAdvance;
}

void CArticulated::SetWorldPosition(const float p[3])
{
    transform.worldPlaced = true;
    if (std::equal(p, p + 3, transform.worldPosition)) return;
    std::copy(p, p + 3, transform.worldPosition);
}

void CArticulated::SetWorldSize(const float s[2])
{
    if (std::equal(s, s + 2, transform.worldSize)) return;
    std::copy(s, s + 2, transform.worldSize);
}

void CArticulated::UpdateColors()
{
    for (detail::CPartState* state : pose.drawList)
        pose.UpdatePartColors(*state);
}

void CArticulated::EnsurePose()
{
    if (pose.poseDirty) pose.Evaluate(current, frame);
}

} // namespace articulated
