#pragma once
// The base of every visual effect and the one global effect table that owns them. An effect
// registers itself when built; the host advances the table once per frame (`UpdateEffects`)
// and draws it layer by layer (`DrawEffectLayer`); an effect ends when its `Update` returns
// false and the table deletes it, unless flag bit 2 says a holder keeps it.
#include "core/effect_port.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

struct D3DXVECTOR3;
struct RECT;

constexpr int effect_layer_count = 17;
// The layer of effects that never draw themselves: no pass draws it.
constexpr int effect_layer_none = 16;

class CEffect {
public:
    enum : std::uint32_t {
        flag_registered = 1u << 0,
        flag_updated = 1u << 1,
        // Kept by an owner: the table only unregisters it when it ends.
        flag_kept = 1u << 2,
    };

    // Mode 0 leaves registering to the caller; 1 takes the most recently freed entry (else
    // appends); 3 appends; 5 appends for layers 1 and 2, otherwise as 1.
    CEffect(int layer, std::uint32_t update_groups, std::uint32_t draw_groups, double time, int mode);
    virtual ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;
    // Effects are made and ended every frame: an ended one's memory serves the next of its size
    // (effect/core/kept_memory.h). Kinds aligned past the heap's go to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;

    virtual void SetPosition(const D3DXVECTOR3& position);
    virtual void SetScale(float scale);
    virtual void SetParam(int param);
    virtual void SetAlpha(int alpha);
    virtual bool SetFlag(bool on, int unused);
    virtual void Reserved6(int, int) {}
    // Advances by dt seconds (time already includes it); false ends the effect. Must not
    // delete its own object.
    virtual bool Update(double dt) = 0;
    virtual bool Draw();
    virtual int Reserved9(int) { return 1; }
    virtual void CollectScreenRects(std::vector<RECT>& rects);

    void RegisterEffect(int mode);
    void UnregisterEffect();

    int index = -1;
    int layer = effect_layer_none;
    std::uint32_t flags = 0;
    std::uint32_t updateGroups = 0;
    std::uint32_t drawGroups = 0;
    int volume = 100;
    // Seconds since the start; negative while a start delay runs.
    double time = 0.0;
    // How old the flames of a ground fire's pre-run step are to start.
    float preRunAge = 0.0f;
};

// The table. Entries grow by one per append; free entries are reused most recently freed
// first, and a table that is mostly holes is closed up after a frame (`CompactEffectTable`).
struct EffectTable {
    std::vector<CEffect*> entries;
    std::vector<int> freeIndices;
    int layerCounts[effect_layer_count] = {};

    std::uint32_t count() const { return std::uint32_t(entries.size()); }
};
EffectTable& GetEffectTable();

// Once at least this many entries are free and they are half the table, the frame's update
// closes the holes (keeping the live effects' order and renumbering them).
constexpr std::size_t effect_table_compact_floor = 256;
void CompactEffectTable(EffectTable& table);

int InsertEffect(CEffect* effect);
int AppendEffect(CEffect* effect);
void PushFreeIndex(std::vector<int>& free_indices, int index);
bool UpdateEffect(CEffect* effect);
void DrawEffect(CEffect* effect);
bool UpdateEffects(double dt);
bool DrawEffectLayer(int layer, std::uint32_t draw_mask);
void DrawEffectEntries(std::uint32_t n);
// Deletes every effect (kept ones are only unregistered: their owners delete them) and puts
// the table, the sound guard, the camera path and the volume back to their starts.
void ResetEffects();
void ClearEffectTable();
// Live effects: entries minus free ones.
unsigned LiveEffectCount();
