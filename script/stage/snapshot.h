#pragma once
// Save snapshots: a small copy of the canvas taken when the scene is still, with the text
// shown since the last one as its caption. Saves made while layers move wait in a queue and
// get the next still snapshot as their thumbnail.
#include <string>
#include <vector>

struct D3DTexture;

namespace halvex::script {

struct snapshot_state_t {
    D3DTexture* texture = nullptr; // the last snapshot (a counted reference)
    bool mosaic = false;           // taken at 32 × 18
    std::string caption;
    std::string pending_caption; // the texts shown since the last snapshot
    bool pending = false;        // take one after the next present
    bool taken = false;          // the next text starts a new caption
    bool allowed = false;        // still at the last motion test (a snapshot that writes the queue clears it)
    bool still = false;          // the last motion test found the scene still
    bool request = false;
    bool hold = false;      // `_wait` with its hold flag: the next motion test allows nothing
    std::vector<int> queue; // slots waiting for a still snapshot, oldest first
    D3DTexture* target = nullptr;
    bool target_mosaic = false;
};
snapshot_state_t& snapshot_state();

// Writes and deletes a slot's thumbnail. Installed by the save data (the system module).
class snapshot_hooks_t {
public:
    // True on success.
    virtual bool save_slot_thumbnail(D3DTexture* texture, int slot, bool mosaic, const std::string& caption) = 0;
    virtual void delete_slot_thumbnail(int slot) = 0;

protected:
    ~snapshot_hooks_t() = default;
};
// The caller keeps it alive; null removes it (writes fail, nothing is unprotected).
void set_snapshot_hooks(snapshot_hooks_t* hooks);

// Copies the canvas into the snapshot target and, when the scene is still, writes the queued
// thumbnails (newest first).
void TakeSaveSnapshot();
// True when writing the slot's thumbnail failed (or there is no snapshot yet).
bool SaveSlotSnapshot(int slot);
// For the save code: writes the thumbnail now when the scene is still and a snapshot exists,
// else queues the slot for the next still snapshot.
void QueueSlotSnapshot(int slot);
// Commands that are save points ask for a snapshot here.
void MarkSavePoint();
// The motion test, once per frame after the scene is drawn: decides whether snapshots may be
// taken and asks for one when the scene came to rest.
void UpdateLayers();
void ScriptCmdSnapshotForSave(bool force);
// `_text` adds what it shows to the caption of the next snapshot; `fresh` (a replay) starts
// the caption anew.
void AddSnapshotCaption(const std::string& text, bool fresh = false);
// Textures released, captions and queue emptied (scenario reset and shutdown).
void ReleaseSnapshots();

} // namespace halvex::script
