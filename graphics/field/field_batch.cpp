#include "graphics/field/field_batch.h"

#include "base/log.h"
#include "graphics/device/application.h"
#include "graphics/field/field_map.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "graphics/state/state_saver.h"
#include "platform/d3d9/d3d9.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>

namespace {

// A piece whose meshes move: an animation, bones, or a per-frame material change.
bool animates(const CFieldMap& map)
{
    const D3DObject* o = map.model->object;
    if (o->controller || map.model->material_update) return true;
    bool boned = false;
    platform::d3dx::for_each_mesh_container(
        o->root, [&](D3DXFRAME&, D3DXMESHCONTAINER& m) { boned = boned || !m.bones.empty(); });
    return boned;
}

// True when the later piece lies exactly over the earlier one and hides it wholly: drawn one
// after the other, the later one won every pixel at equal depth; batched, the order of
// looks would decide instead.
bool hides(const CFieldMap& later, const CFieldMap& earlier)
{
    std::vector<std::pair<D3DXFRAME*, D3DXMESHCONTAINER*>> a, b;
    const auto collect = [](const CFieldMap& map, auto& out) {
        platform::d3dx::for_each_mesh_container(map.model->object->root, [&](D3DXFRAME& f, D3DXMESHCONTAINER& m) {
            out.push_back({&f, &m});
        });
    };
    collect(later, a);
    collect(earlier, b);
    if (a.size() != b.size() || a.empty()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(a[i].first->combined.m, b[i].first->combined.m, sizeof(a[i].first->combined.m)) != 0 ||
            !MeshHidesTwin(*a[i].second, *b[i].second))
            return false;
    return true;
}

template <typename T> void release(T*& p)
{
    if (p) p->Release();
    p = nullptr;
}

} // namespace

field_batch_t::field_batch_t()
{
    D3D_AddResetCallback(&field_batch_t::on_reset, this);
}

field_batch_t::~field_batch_t()
{
    D3D_RemoveResetCallback(&field_batch_t::on_reset, this);
    release_buffers();
}

void field_batch_t::on_reset(int flag, void* user)
{
    // Buffers in the device's memory would keep the reset from succeeding.
    if (flag == 0) static_cast<field_batch_t*>(user)->release_buffers();
}

void field_batch_t::release_buffers()
{
    for (look_t& look : looks_) {
        release(look.vertex_buffer);
        release(look.index_buffer);
    }
    buffer_device_ = nullptr;
}

bool field_batch_t::built_from(const std::vector<std::shared_ptr<CFieldMap>>& pieces) const
{
    return built_data_ == pieces.data() && built_size_ == pieces.size();
}

void field_batch_t::build(const std::vector<std::shared_ptr<CFieldMap>>& pieces)
{
    release_buffers();
    looks_.clear();
    animated_.clear();
    buffers_failed_ = false;
    built_data_ = pieces.data();
    built_size_ = pieces.size();
    bool placed = false;
    ground_ = 0;
    lo_ = hi_ = D3DXVECTOR3(0, 0, 0);
    // Still pieces wholly hidden by a later one at the same place (overlapping border bands)
    // are left out, so that the later one shows as it did when each piece drew in turn.
    std::vector<bool> hidden(pieces.size(), false);
    std::map<std::array<float, 3>, const CFieldMap*> latest;
    for (size_t i = pieces.size(); i-- > 0;) {
        const CFieldMap* map = pieces[i].get();
        if (!map || !map->model || !map->model->object || !map->model->object->root || animates(*map)) continue;
        const auto& place = map->model->object->root->combined.m[3];
        auto [it, fresh] = latest.try_emplace({place[0], place[1], place[2]}, map);
        if (!fresh && hides(*it->second, *map))
            hidden[i] = true;
        else
            it->second = map;
    }
    std::size_t last = 0; // neighbouring pieces are often alike: try the last look first
    for (size_t index = 0; index < pieces.size(); ++index) {
        const auto& piece = pieces[index];
        if (!piece || !piece->model || !piece->model->object || hidden[index]) continue;
        const CFieldMap& map = *piece;
        // The field's ground and box are the lowest ground and the box around every piece.
        ground_ = placed ? std::min(ground_, map.ground) : map.ground;
        lo_ = placed ? D3DXVECTOR3(std::min(lo_.x, map.bounds_min.x), std::min(lo_.y, map.bounds_min.y),
                                   std::min(lo_.z, map.bounds_min.z))
                     : map.bounds_min;
        hi_ = placed ? D3DXVECTOR3(std::max(hi_.x, map.bounds_max.x), std::max(hi_.y, map.bounds_max.y),
                                   std::max(hi_.z, map.bounds_max.z))
                     : map.bounds_max;
        placed = true;
        if (animates(map)) {
            animated_.push_back(piece.get());
            continue;
        }
        platform::d3dx::for_each_mesh_container(map.model->object->root,
                                                [&](D3DXFRAME& f, D3DXMESHCONTAINER& m) { add_mesh(f, m, last); });
    }
}

void field_batch_t::add_mesh(D3DXFRAME& f, D3DXMESHCONTAINER& m, std::size_t& last)
{
    if (m.indices.empty() || m.positions.empty()) return;
    if (last >= looks_.size() || !SameMeshLook(*looks_[last].mesh, m)) {
        last = 0;
        while (last < looks_.size() && !SameMeshLook(*looks_[last].mesh, m))
            ++last;
        if (last == looks_.size()) {
            look_t fresh;
            fresh.mesh = &m;
            fresh.fvf = MeshVertexFormat(m);
            fresh.stride = MeshVertexStride(fresh.fvf);
            looks_.push_back(std::move(fresh));
        }
    }
    look_t& look = looks_[last];
    const std::uint32_t base = std::uint32_t(look.vertices.size() / look.stride);
    look.vertices.resize(look.vertices.size() + m.positions.size() * look.stride);
    const D3DXMATRIX world = FrameMatrix(&f);
    WriteMeshVertices(m, m.positions.data(), m.normals.data(), m.normals.size(), &world,
                      look.vertices.data() + std::size_t(base) * look.stride);
    for (std::uint32_t i : m.indices)
        look.indices.push_back(base + i);
}

void field_batch_t::warm_up(IDirect3DDevice9* device, const std::vector<D3DXMESHCONTAINER*>& meshes)
{
    field_batch_t batch;
    D3DXFRAME place;
    std::size_t last = 0;
    for (D3DXMESHCONTAINER* m : meshes)
        if (m) batch.add_mesh(place, *m, last);
    model_pass_t pass;
    for (const int kind : {MODEL_PASS_SCENE, MODEL_PASS_TRANSLUCENT}) {
        pass.kind = kind;
        batch.draw(device, pass);
    }
}

bool field_batch_t::make_buffers(IDirect3DDevice9* device)
{
    for (look_t& look : looks_) {
        void* bytes = nullptr;
        const UINT vertex_bytes = UINT(look.vertices.size()), index_bytes = UINT(look.indices.size() * 4);
        HRESULT hr = device->CreateVertexBuffer(vertex_bytes, D3DUSAGE_WRITEONLY, look.fvf, D3DPOOL_DEFAULT,
                                                &look.vertex_buffer, nullptr);
        if (SUCCEEDED(hr)) hr = look.vertex_buffer->Lock(0, 0, &bytes, 0);
        if (SUCCEEDED(hr)) {
            std::memcpy(bytes, look.vertices.data(), vertex_bytes);
            look.vertex_buffer->Unlock();
            hr = device->CreateIndexBuffer(index_bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT,
                                           &look.index_buffer, nullptr);
        }
        if (SUCCEEDED(hr)) hr = look.index_buffer->Lock(0, 0, &bytes, 0);
        if (FAILED(hr)) {
            log_printf("%s: %s (the field draws from memory)", "field_batch_t", hresult_text(hr));
            release_buffers();
            buffers_failed_ = true;
            return false;
        }
        std::memcpy(bytes, look.indices.data(), index_bytes);
        look.index_buffer->Unlock();
    }
    buffer_device_ = device;
    return true;
}

void field_batch_t::advance(double seconds)
{
    for (CFieldMap* map : animated_)
        CModel::Update(map->model, seconds);
}

HRESULT field_batch_t::draw(IDirect3DDevice9* device, const model_pass_t& pass)
{
    if (!device) return E_INVALIDARG;
    // Buffers of another device, or of one released since (its buffers lost their storage).
    const bool stale = !looks_.empty() && looks_[0].vertex_buffer &&
                       (buffer_device_ != device || looks_[0].vertex_buffer->gl_name() == 0);
    if (stale) {
        release_buffers();
        buffers_failed_ = false;
    }
    if (!looks_.empty() && !looks_[0].vertex_buffer && !buffers_failed_) make_buffers(device);
    HRESULT result = draw_looks(device, pass);
    for (CFieldMap* map : animated_) {
        const HRESULT hr = DrawObjectMeshes(device, map->model->object, pass);
        if (SUCCEEDED(result)) result = hr;
    }
    return result;
}

HRESULT field_batch_t::draw_looks(IDirect3DDevice9* device, const model_pass_t& pass)
{
    if (looks_.empty()) return S_OK;
    state_saver_t states(device);
    BeginMeshPass(states, pass);
    states.clear_stream_source();
    states.clear_indices();
    const bool shadow = pass.kind == MODEL_PASS_SHADOW && !pass.geometry_only;
    // The vertices are in the world already.
    const D3DXMATRIX world = MeshPassWorld(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), pass);
    device->SetTransform(D3DTS_WORLD, &world);
    HRESULT result = S_OK;
    for (look_t& look : looks_) {
        if (!MeshDrawsInPass(*look.mesh, pass)) continue;
        state_saver_t look_states(device);
        SetMeshStates(device, look_states, *look.mesh, pass);
        device->SetFVF(look.fvf);
        const UINT vertex_count = UINT(look.vertices.size() / look.stride), triangles = UINT(look.indices.size() / 3);
        HRESULT hr;
        if (look.vertex_buffer) {
            device->SetStreamSource(0, look.vertex_buffer, 0, look.stride);
            device->SetIndices(look.index_buffer);
            hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertex_count, 0, triangles);
        } else {
            hr = device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertex_count, triangles, look.indices.data(),
                                                D3DFMT_INDEX32, look.vertices.data(), look.stride);
        }
        if (!shadow) device->SetTexture(0, nullptr);
        if (FAILED(hr)) {
            log_printf("%s: %s", "D3DObject::Render", hresult_text(hr));
            result = hr;
        }
    }
    return result;
}
