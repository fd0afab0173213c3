#include "platform/d3dx/xfile.h"

#include "platform/d3dx/animation.h"

#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>

namespace platform::d3dx {

mesh_container::~mesh_container()
{
    if (user && release_user) release_user(user);
    // Long chains are unlinked one by one rather than by recursion.
    while (next)
        next = std::move(next->next);
}

frame::~frame()
{
    while (sibling) {
        std::unique_ptr<frame> rest = std::move(sibling->sibling);
        sibling = std::move(rest);
    }
}

hierarchy::hierarchy() = default;
hierarchy::hierarchy(hierarchy&&) noexcept = default;
hierarchy& hierarchy::operator=(hierarchy&&) noexcept = default;
hierarchy::~hierarchy()
{
    // The controller points into the frames: it goes first.
    controller.reset();
    root.reset();
}

namespace {

// Assimp stores column-vector matrices; ours are their transpose.
matrix from_ai(const aiMatrix4x4& a)
{
    matrix r;
    const float* src = &a.a1;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[j][i] = src[i * 4 + j];
    return r;
}

uint8_t to_byte(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

void read_color(const aiMaterial* m, const char* key, unsigned type, unsigned index, float out[4])
{
    aiColor4D c;
    if (aiGetMaterialColor(m, key, type, index, &c) == AI_SUCCESS) {
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
    }
}

// Meshes without normals get them from their faces (clockwise fronts, left-handed), summed
// over the faces that share a vertex.
void compute_normals(mesh_container& m)
{
    m.normals.assign(m.positions.size(), vec3{});
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
                   &c = m.positions[m.indices[i + 2]];
        const vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        const vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        for (int k = 0; k < 3; ++k) {
            vec3& v = m.normals[m.indices[i + size_t(k)]];
            v.x += n.x;
            v.y += n.y;
            v.z += n.z;
        }
    }
    for (vec3& n : m.normals) {
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (len > 0) n = {n.x / len, n.y / len, n.z / len};
    }
}

std::unique_ptr<mesh_container> convert_mesh(const aiScene* scene, const aiMesh* src)
{
    auto mesh = std::make_unique<mesh_container>();
    mesh->name = src->mName.C_Str();
    const unsigned n = src->mNumVertices;
    mesh->positions.resize(n);
    for (unsigned i = 0; i < n; ++i)
        mesh->positions[i] = {src->mVertices[i].x, src->mVertices[i].y, src->mVertices[i].z};
    if (src->HasNormals()) {
        mesh->normals.resize(n);
        for (unsigned i = 0; i < n; ++i)
            mesh->normals[i] = {src->mNormals[i].x, src->mNormals[i].y, src->mNormals[i].z};
    }
    if (src->HasTextureCoords(0)) {
        mesh->uvs.resize(size_t(n) * 2);
        for (unsigned i = 0; i < n; ++i) {
            mesh->uvs[i * 2] = src->mTextureCoords[0][i].x;
            mesh->uvs[i * 2 + 1] = src->mTextureCoords[0][i].y;
        }
    }
    if (src->HasVertexColors(0)) {
        mesh->colors.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            const aiColor4D& c = src->mColors[0][i];
            mesh->colors[i] = uint32_t(to_byte(c.a)) << 24 | uint32_t(to_byte(c.r)) << 16 |
                              uint32_t(to_byte(c.g)) << 8 | to_byte(c.b);
        }
    }
    mesh->indices.reserve(size_t(src->mNumFaces) * 3);
    for (unsigned f = 0; f < src->mNumFaces; ++f) {
        const aiFace& face = src->mFaces[f];
        // Points and lines left after triangulation are not drawable as triangles.
        if (face.mNumIndices != 3) continue;
        for (int k = 0; k < 3; ++k)
            mesh->indices.push_back(face.mIndices[k]);
    }
    if (src->mMaterialIndex < scene->mNumMaterials) {
        const aiMaterial* m = scene->mMaterials[src->mMaterialIndex];
        material& mat = mesh->mat;
        aiString name;
        if (m->Get(AI_MATKEY_NAME, name) == AI_SUCCESS) mat.name = name.C_Str();
        read_color(m, AI_MATKEY_COLOR_DIFFUSE, mat.diffuse);
        read_color(m, AI_MATKEY_COLOR_AMBIENT, mat.ambient);
        read_color(m, AI_MATKEY_COLOR_SPECULAR, mat.specular);
        read_color(m, AI_MATKEY_COLOR_EMISSIVE, mat.emissive);
        float opacity = 1;
        if (m->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) mat.diffuse[3] = opacity;
        float power = 0;
        if (m->Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS) mat.power = power;
        aiString tex;
        if (m->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS) mat.texture = tex.C_Str();
    }
    if (mesh->normals.empty()) compute_normals(*mesh);
    for (unsigned b = 0; b < src->mNumBones; ++b) {
        const aiBone* sb = src->mBones[b];
        bone out;
        out.name = sb->mName.C_Str();
        out.offset = from_ai(sb->mOffsetMatrix);
        for (unsigned w = 0; w < sb->mNumWeights; ++w) {
            if (sb->mWeights[w].mVertexId >= n) continue;
            out.vertices.push_back(sb->mWeights[w].mVertexId);
            out.weights.push_back(sb->mWeights[w].mWeight);
        }
        mesh->bones.push_back(std::move(out));
    }
    return mesh;
}

std::unique_ptr<frame> convert_node(const aiScene* scene, const aiNode* node)
{
    auto f = std::make_unique<frame>();
    f->name = node->mName.C_Str();
    f->transformation = from_ai(node->mTransformation);
    mesh_container* last = nullptr;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        if (node->mMeshes[i] >= scene->mNumMeshes) continue;
        auto m = convert_mesh(scene, scene->mMeshes[node->mMeshes[i]]);
        mesh_container* raw = m.get();
        if (last)
            last->next = std::move(m);
        else
            f->mesh = std::move(m);
        last = raw;
    }
    frame* prev = nullptr;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        auto child = convert_node(scene, node->mChildren[i]);
        frame* raw = child.get();
        if (prev)
            prev->sibling = std::move(child);
        else
            f->first_child = std::move(child);
        prev = raw;
    }
    return f;
}

std::unique_ptr<animation_set> convert_animation(const aiAnimation* a)
{
    auto set = std::make_unique<animation_set>();
    set->name = a->mName.C_Str();
    // X files count in ticks of 1/4800 s unless they say otherwise.
    const double tps = a->mTicksPerSecond > 0 ? a->mTicksPerSecond : 4800.0;
    double last = 0;
    for (unsigned c = 0; c < a->mNumChannels; ++c) {
        const aiNodeAnim* src = a->mChannels[c];
        animation_channel ch;
        ch.frame_name = src->mNodeName.C_Str();
        for (unsigned k = 0; k < src->mNumScalingKeys; ++k) {
            const auto& key = src->mScalingKeys[k];
            ch.scale.push_back({key.mTime / tps, {key.mValue.x, key.mValue.y, key.mValue.z}});
        }
        for (unsigned k = 0; k < src->mNumRotationKeys; ++k) {
            const auto& key = src->mRotationKeys[k];
            ch.rotation.push_back({key.mTime / tps, {key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w}});
        }
        for (unsigned k = 0; k < src->mNumPositionKeys; ++k) {
            const auto& key = src->mPositionKeys[k];
            ch.translation.push_back({key.mTime / tps, {key.mValue.x, key.mValue.y, key.mValue.z}});
        }
        for (auto* keys : {&ch.scale, &ch.translation})
            if (!keys->empty()) last = std::max(last, keys->back().time);
        if (!ch.rotation.empty()) last = std::max(last, ch.rotation.back().time);
        set->channels.push_back(std::move(ch));
    }
    set->period = std::max(last, a->mDuration / tps);
    return set;
}

// Text X files give the element count before each list, and the reader sizes its arrays
// from it before reading the elements. A list count larger than the separators in the whole
// file cannot be honest and would make the reader claim memory without bound.
bool list_counts_fit(const char* text, size_t size, std::string& error)
{
    if (size < 16 || std::memcmp(text + 8, "txt ", 4) != 0) return true;
    const unsigned long long separators = std::count_if(text, text + size, [](char c) { return c == ',' || c == ';'; });
    static const char* const kLists[] = {
        "Mesh",          "MeshNormals", "MeshTextureCoords", "MeshVertexColors",        "MeshMaterialList",
        "MeshFaceWraps", "FVFData",     "DeclData",          "VertexDuplicationIndices"};
    auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    for (size_t brace = 0; brace < size; ++brace) {
        if (text[brace] != '{') continue;
        // The template name is the first of the one or two words before the brace.
        size_t i = brace;
        std::string words[2];
        int found = 0;
        while (found < 2) {
            while (i > 0 && std::isspace(static_cast<unsigned char>(text[i - 1])))
                --i;
            size_t end = i;
            while (i > 0 && is_word(text[i - 1]))
                --i;
            if (i == end) break;
            words[found++] = std::string(text + i, end - i);
        }
        const std::string& name =
            found == 2 && std::find(std::begin(kLists), std::end(kLists), words[1]) != std::end(kLists) ? words[1]
                                                                                                        : words[0];
        if (found == 0 || std::find(std::begin(kLists), std::end(kLists), name) == std::end(kLists)) continue;
        size_t j = brace + 1;
        for (;;) {
            while (j < size && std::isspace(static_cast<unsigned char>(text[j])))
                ++j;
            const bool comment = j < size && (text[j] == '#' || (text[j] == '/' && j + 1 < size && text[j + 1] == '/'));
            if (!comment) break;
            while (j < size && text[j] != '\n')
                ++j;
        }
        unsigned long long count = 0;
        size_t digits = 0;
        while (j < size && text[j] >= '0' && text[j] <= '9' && digits < 20) {
            count = count * 10 + unsigned(text[j++] - '0');
            ++digits;
        }
        if (digits > 0 && count > separators) {
            error = name + " declares " + std::to_string(count) + " elements, more than the file holds";
            return false;
        }
    }
    return true;
}

bool ends_with_nocase(const std::string& name, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (n > name.size()) return false;
    const char* tail = name.c_str() + name.size() - n;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

} // namespace

bool load_hierarchy_from_memory(const void* data, size_t size, hierarchy& out, std::string& error)
{
    out = hierarchy();
    if (!data || size < 16) {
        error = "not an X file";
        return false;
    }
    // Compressed X files ("tzip"/"bzip") cannot be read.
    const char* bytes = static_cast<const char*>(data);
    if (std::memcmp(bytes, "xof ", 4) != 0) {
        error = "not an X file";
        return false;
    }
    if (std::memcmp(bytes + 8, "tzip", 4) == 0 || std::memcmp(bytes + 8, "bzip", 4) == 0) {
        error = "compressed X files are not supported";
        return false;
    }
    if (!list_counts_fit(bytes, size, error)) return false;
    Assimp::Importer importer;
    // The X importer turns the data right-handed with flipped UVs and winding; the same
    // three steps turn it back.
    const unsigned flags = aiProcess_MakeLeftHanded | aiProcess_FlipUVs | aiProcess_FlipWindingOrder |
                           aiProcess_Triangulate | aiProcess_LimitBoneWeights;
    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFileFromMemory(data, size, flags, "x");
    } catch (const std::exception& e) {
        // A file that declares absurd counts can make the reader run out of memory.
        error = e.what();
        return false;
    }
    if (!scene || !scene->mRootNode) {
        error = importer.GetErrorString();
        if (error.empty()) error = "unreadable X file";
        return false;
    }
    hierarchy h;
    h.root = convert_node(scene, scene->mRootNode);
    // Bones find their frames once the tree exists.
    for_each_mesh_container(h.root.get(), [&](frame&, mesh_container& m) {
        for (bone& b : m.bones)
            b.target = find_frame(h.root.get(), b.name);
    });
    if (scene->mNumAnimations > 0) {
        std::vector<std::unique_ptr<animation_set>> sets;
        for (unsigned i = 0; i < scene->mNumAnimations; ++i)
            sets.push_back(convert_animation(scene->mAnimations[i]));
        h.controller = std::make_unique<animation_controller>(h.root.get(), std::move(sets));
    }
    update_frame_matrices(h.root.get(), matrix());
    out = std::move(h);
    return true;
}

namespace {

std::unique_ptr<mesh_container> copy_mesh(const mesh_container& from)
{
    auto m = std::make_unique<mesh_container>();
    m->name = from.name;
    m->positions = from.positions;
    m->normals = from.normals;
    m->uvs = from.uvs;
    m->colors = from.colors;
    m->indices = from.indices;
    m->mat = from.mat;
    m->bones = from.bones; // targets are pointed at the copy's frames afterwards
    m->base_colors = from.base_colors;
    m->applied_tint = from.applied_tint;
    return m;
}

// The frame, its children and its later siblings; siblings by a loop, so a long chain of
// them does not deepen the recursion.
std::unique_ptr<frame> copy_frames(const frame* from)
{
    std::unique_ptr<frame> first;
    frame* prev = nullptr;
    for (; from; from = from->sibling.get()) {
        auto f = std::make_unique<frame>();
        f->name = from->name;
        f->transformation = from->transformation;
        f->combined = from->combined;
        mesh_container* last = nullptr;
        for (const mesh_container* m = from->mesh.get(); m; m = m->next.get()) {
            auto copy = copy_mesh(*m);
            mesh_container* raw = copy.get();
            if (last)
                last->next = std::move(copy);
            else
                f->mesh = std::move(copy);
            last = raw;
        }
        f->first_child = copy_frames(from->first_child.get());
        frame* raw = f.get();
        if (prev)
            prev->sibling = std::move(f);
        else
            first = std::move(f);
        prev = raw;
    }
    return first;
}

} // namespace

hierarchy copy_hierarchy(const hierarchy& from)
{
    hierarchy h;
    h.root = copy_frames(from.root.get());
    for_each_mesh_container(h.root.get(), [&](frame&, mesh_container& m) {
        for (bone& b : m.bones)
            b.target = find_frame(h.root.get(), b.name);
    });
    if (from.controller) {
        std::vector<std::unique_ptr<animation_set>> sets;
        for (int i = 0; i < from.controller->set_count(); ++i)
            sets.push_back(std::make_unique<animation_set>(*from.controller->set(i)));
        h.controller = std::make_unique<animation_controller>(h.root.get(), std::move(sets));
    }
    update_frame_matrices(h.root.get(), matrix());
    return h;
}

frame* find_frame_by_suffix(frame* f, const char* suffix)
{
    for (; f; f = f->sibling.get()) {
        if (ends_with_nocase(f->name, suffix)) return f;
        if (frame* found = find_frame_by_suffix(f->first_child.get(), suffix)) return found;
    }
    return nullptr;
}

frame* find_frame(frame* f, const std::string& name)
{
    for (; f; f = f->sibling.get()) {
        if (f->name == name) return f;
        if (frame* found = find_frame(f->first_child.get(), name)) return found;
    }
    return nullptr;
}

void update_frame_matrices(frame* f, const matrix& parent)
{
    for (; f; f = f->sibling.get()) {
        f->combined = f->transformation * parent;
        update_frame_matrices(f->first_child.get(), f->combined);
    }
}

void skin_mesh(const mesh_container& mesh, std::vector<vec3>& out, std::vector<vec3>* normals)
{
    if (mesh.bones.empty()) {
        out = mesh.positions;
        if (normals) *normals = mesh.normals;
        return;
    }
    const bool with_normals = normals && mesh.normals.size() == mesh.positions.size();
    out.assign(mesh.positions.size(), vec3{});
    if (with_normals) normals->assign(mesh.positions.size(), vec3{});
    // The weight sums are scratch kept between calls, so posing a mesh every frame makes no
    // allocation once it is warm.
    thread_local std::vector<float> total;
    total.assign(mesh.positions.size(), 0.0f);
    for (const bone& b : mesh.bones) {
        const matrix m = b.target ? b.offset * b.target->combined : b.offset;
        for (size_t i = 0; i < b.vertices.size(); ++i) {
            const uint32_t v = b.vertices[i];
            const float w = b.weights[i];
            const vec3 p = transform_coord(mesh.positions[v], m);
            out[v] = {out[v].x + p.x * w, out[v].y + p.y * w, out[v].z + p.z * w};
            if (with_normals) {
                const vec3 n = transform_normal(mesh.normals[v], m);
                vec3& o = (*normals)[v];
                o = {o.x + n.x * w, o.y + n.y * w, o.z + n.z * w};
            }
            total[v] += w;
        }
    }
    // A vertex no bone pulls stays where the mesh has it.
    for (size_t i = 0; i < out.size(); ++i) {
        if (total[i] <= 0) {
            out[i] = mesh.positions[i];
            if (with_normals) (*normals)[i] = mesh.normals[i];
        } else if (with_normals) {
            vec3& n = (*normals)[i];
            const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (len > 0) n = {n.x / len, n.y / len, n.z / len};
        }
    }
}

void skin_positions(const mesh_container& mesh, std::vector<vec3>& out)
{
    skin_mesh(mesh, out, nullptr);
}

} // namespace platform::d3dx

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVEX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HALVEX_ADDRESS_SANITIZER)
// Assimp 5.2's X parser leaks its partial scene when it throws on a broken file; the
// leak is inside the library and must not fail the sanitizer builds.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}
#endif
