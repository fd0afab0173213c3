#pragma once
// The effect gallery of the effect test: effects by id one after another at the stage centre,
// 2.5 s apart, each logged with the most billboards that were live while it played. A list is
// named ("11-1", the first list of the catalogue) or given as ids.
#include "core/effect_port.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstddef>
#include <string>
#include <vector>

class CEffect;

namespace tarquen {

class effect_gallery_t {
public:
    effect_gallery_t() = default;
    // Deletes a trap marker it still holds.
    ~effect_gallery_t();
    effect_gallery_t(const effect_gallery_t&) = delete;
    effect_gallery_t& operator=(const effect_gallery_t&) = delete;

    // Seconds each effect has before the next one starts.
    static constexpr double spacing = 2.5;

    // A list name, or ids separated by commas or spaces; false (logged) when it names no
    // effect id, and the gallery then stays as it was.
    bool Start(const char* request, const D3DXVECTOR3& centre);
    // Counts the live billboards and starts the next effect when its time has come.
    void Update(double dt);
    bool Running() const { return running; }
    void Stop();

    // The ids of a named list, or null.
    static const std::vector<int>* List(const std::string& name);
    // The ids a list name or a written list stands for (unknown or out-of-range ids left out).
    static std::vector<int> Parse(const std::string& request);
    // The request the gallery makes for an id at a point: thrown fire and arrows aimed onto it.
    static halvex::core::EffectRequest Request(int id, const D3DXVECTOR3& at);
    // Dispatches that request; a held effect that comes back is kept by the effect table.
    static void PlayKept(int id, const D3DXVECTOR3& at);

    std::vector<int> ids;
    std::size_t next = 0;
    // The id playing now, 0 before the first.
    int current = 0;
    double countdown = 0;
    std::size_t peak = 0;
    D3DXVECTOR3 centre{0, 0, 0};
    bool running = false;

private:
    void LogCurrent() const;
    // Deletes the held trap marker, if any.
    void DropMarker();

    // A trap marker never ends by itself: the gallery keeps it, as a trap's owner does, until
    // the next effect starts.
    CEffect* marker = nullptr;
};

// Billboards held by every layer's manager.
std::size_t LiveBillboardCount();

} // namespace tarquen
