#include "battle/floor/environment.h"

#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "graphics/field/field_map.h"
#include "graphics/field/xfile_extend.h"

#include <cmath>
#include <map>

namespace halvex::stratum {

namespace {
constexpr int piece_floor = 5, piece_solid = 14, piece_kinds = 15;

struct around_t {
    const ROGUE::CRogueMap& map;
    int x, z;
    bool carved(int dx, int dz) const { return map.tile_inside(x + dx, z + dz) && map.tile(x + dx, z + dz).carved; }
    bool passage(int dx, int dz) const
    {
        if (!map.tile_inside(x + dx, z + dz)) return false;
        const ROGUE::TileInfo& t = map.tile(x + dx, z + dz);
        return t.kind != ROGUE::tile_rock && t.room <= 0;
    }
};

int plain_wall(const around_t& a)
{
    const bool n = a.carved(0, -1), e = a.carved(1, 0), s = a.carved(0, 1), w = a.carved(-1, 0);
    const int sides = n << 3 | e << 2 | s << 1 | int(w);
    switch (sides) {
    case 0:
        if (a.carved(1, 1)) return 1;
        if (a.carved(-1, 1)) return 3;
        if (a.carved(1, -1)) return 7;
        if (a.carved(-1, -1)) return 9;
        return piece_solid;
    case 0b0010: return 2;
    case 0b0100: return 4;
    case 0b0001: return 6;
    case 0b1000: return 8;
    case 0b0110: return 10;
    case 0b0011: return 11;
    case 0b1100: return 12;
    case 0b1001: return 13;
    default: return piece_solid;
    }
}

// A wall beside a passage corner that turns: `side` and its diagonal toward `across` are
// carved, the side is a passage and the diagonal is not.
bool turns(const around_t& a, int sx, int sz, int dx, int dz)
{
    return a.carved(sx, sz) && a.carved(dx, dz) && a.passage(sx, sz) && !a.passage(dx, dz);
}

std::string piece_path(const env_path_t& p, const char* kind, int number, char letter)
{
    return halvex::format("%s\\%s_%s%02d%c", p.folder.c_str(), p.name.c_str(), kind, number, letter);
}

bool exists(const std::string& relative)
{
    const char* full = ResourcePath(resource_path_table, resource_kind::floor_file, relative.c_str());
    return full && PathExists(to_wide(full).c_str());
}

class dresser_t {
public:
    dresser_t(floor_t& floor, field_container_t& field, const env_path_t& path, const xorshift128_state_t& state,
              int mode)
        : floor_(floor), field_(field), path_(path), engine_{state}, mode_(mode)
    {
    }
    int variants[piece_kinds] = {};
    bool ok = true;

    int choose(int piece)
    {
        const int n = variants[piece];
        int v = 0;
        if (mode_ < 2) {
            v = static_cast<int>(uniform_below(engine_, static_cast<std::uint64_t>(n)));
            auto [it, fresh] = last_.try_emplace(piece, 0);
            for (int redraw = 0; mode_ == 1 && n >= 2 && v == it->second && redraw < 3; ++redraw)
                v = static_cast<int>(uniform_below(engine_, static_cast<std::uint64_t>(n)));
            it->second = v;
        } else if (n > 1) {
            const double low = engine_(), high = engine_();
            const double u = (low + high * 4294967296.0) / 18446744073709551616.0;
            v = u < 0.5 ? 0 : n == 2 ? 1 : 1 + static_cast<int>(uniform_below(engine_, std::uint64_t(n - 1)));
        }
        return v;
    }
    // A regular piece with a drawn variant, piece 14 standing in for a piece without files.
    void regular(int piece, int x, int z)
    {
        if (variants[piece] == 0) piece = piece_solid;
        if (variants[piece] == 0) {
            ok = false;
            return;
        }
        const int v = choose(piece);
        if (!place(piece_path(path_, "", piece, static_cast<char>('a' + v)), x, z)) ok = false;
    }
    bool place(const std::string& relative, int x, int z)
    {
        const float X = (static_cast<float>(x) - static_cast<float>(floor_.width) / 2.0f) * 5.0f;
        const float Z = ((static_cast<float>(floor_.height) / 2.0f - 1.0f) - static_cast<float>(z)) * 5.0f;
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, X, -0.05f, Z);
        return place_at(relative, world);
    }
    bool place_at(const std::string& relative, const D3DXMATRIX& world)
    {
        const char* resolved = ResourcePath(resource_path_table, resource_kind::floor_file, relative.c_str());
        if (!resolved) return false;
        const std::string full = resolved;
        auto desc = descriptions_.find(full);
        if (desc == descriptions_.end())
            desc = descriptions_.emplace(full, std::unique_ptr<CXFileExtend>(LoadModelDescription(full.c_str()))).first;
        std::shared_ptr<CFieldMap> piece;
        if (field_.make_piece) {
            piece = field_.make_piece(full, desc->second.get(), field_.settings, world);
        } else {
            // A piece's field description is read into the settings when the piece loads; the
            // question whether it has one (a look through its folder when it has none) is
            // asked once for all the pieces of a model.
            auto described = described_.find(full);
            if (described == described_.end())
                described = described_.emplace(full, FileExists(FieldDescriptionPath(full.c_str()).c_str()) != 0).first;
            auto* map = new CFieldMap();
            if (map->Load(full.c_str(), desc->second.get(), described->second ? &field_.settings : nullptr, &world))
                piece.reset(map, [](CFieldMap* m) { m->Release(); });
            else
                map->Release();
        }
        if (!piece) return false;
        field_.maps.push_back(std::move(piece));
        return true;
    }

private:
    floor_t& floor_;
    field_container_t& field_;
    const env_path_t& path_;
    xorshift128_engine_t engine_;
    int mode_;
    std::map<int, int> last_;
    std::map<std::string, std::unique_ptr<CXFileExtend>> descriptions_;
    std::map<std::string, bool> described_;
};
} // namespace

int wall_piece(const ROGUE::CRogueMap& map, int x, int z, bool background_mode)
{
    const around_t a{map, x, z};
    if (!background_mode) return plain_wall(a);
    bool near_passage = false;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
            near_passage |= (dx || dz) && a.passage(dx, dz);
    if (!near_passage) return plain_wall(a);
    if (a.carved(-1, 0) && (turns(a, 0, 1, -1, 1) || turns(a, 0, -1, -1, -1))) return 6;
    if (a.carved(1, 0) && (turns(a, 0, 1, 1, 1) || turns(a, 0, -1, 1, -1))) return 4;
    if (a.carved(0, -1) && (turns(a, 1, 0, 1, -1) || turns(a, -1, 0, -1, -1))) return 8;
    if (a.carved(0, 1) && (turns(a, 1, 0, 1, 1) || turns(a, -1, 0, -1, 1))) return 2;
    return piece_solid;
}

background_piece_t background_piece(const ROGUE::CRogueMap& map, int x, int z, bool oriented)
{
    if (!oriented) return {5, 'a'};
    const around_t a{map, x, z};
    const bool n = a.carved(0, -1), e = a.carved(1, 0), s = a.carved(0, 1), w = a.carved(-1, 0);
    // 'a' when both or neither end is a passage, 'b' when only the far (S or E) one is.
    const auto letter = [](bool near, bool far) { return near == far ? 'a' : far ? 'b' : 'c'; };
    const int sides = n << 3 | e << 2 | s << 1 | int(w);
    switch (sides) {
    case 0b1010: return {2, letter(a.passage(0, -1), a.passage(0, 1))};
    case 0b0101: return {1, letter(a.passage(-1, 0), a.passage(1, 0))};
    case 0b0110: return {3, 'a'};
    case 0b0011: return {3, 'b'};
    case 0b1100: return {3, 'c'};
    case 0b1001: return {3, 'd'};
    case 0b1011: return {4, 'a'};
    case 0b1110: return {4, 'b'};
    case 0b0111: return {4, 'c'};
    case 0b1101: return {4, 'd'};
    default: return {5, 'a'};
    }
}

env_path_t split_env_path(const char* path)
{
    // "field\cave" names the folder "field\cave" and the files "cave_*" inside it.
    env_path_t p;
    p.folder = path ? path : "";
    while (!p.folder.empty() && (p.folder.back() == '\\' || p.folder.back() == '/'))
        p.folder.pop_back();
    const std::size_t cut = p.folder.find_last_of("\\/");
    p.name = cut == std::string::npos ? p.folder : p.folder.substr(cut + 1);
    p.joined = p.folder + "\\" + p.name;
    return p;
}

bool floor_env_load(floor_t& floor, field_container_t& field, const xorshift128_state_t* state, int mode,
                    const char* base_path)
{
    const env_path_t path = split_env_path(base_path);
    floor.terrain = find_field_record(path.name.c_str());
    bool ok = true;
    const std::string settings_file = halvex::format("%s\\%s_env.txt", path.folder.c_str(), path.name.c_str());
    const char* settings = ResourcePath(resource_path_table, resource_kind::floor_file, settings_file.c_str());
    if (!settings || !field.settings.Load(settings)) {
        field.settings = SFieldParam();
        field.settings.camera.pitch = 50.0f;
        field.settings.camera.distance = 70.0f;
        field.settings.angle = 25.0f;
        ok = false;
    }
    if (!floor.map) return false;
    dresser_t dress(floor, field, path, state ? *state : xorshift128_state_t{}, mode);
    bool any = false;
    for (int piece = 0; piece < piece_kinds; ++piece) {
        while (dress.variants[piece] < 26 &&
               exists(piece_path(path, "", piece, static_cast<char>('a' + dress.variants[piece]))))
            ++dress.variants[piece];
        any |= dress.variants[piece] > 0;
    }
    const bool background = exists(piece_path(path, "bg", 5, 'a'));
    const bool oriented = exists(piece_path(path, "bg", 1, 'a'));
    const bool water = exists(piece_path(path, "water", 1, 'a'));
    if (!any) return ok;
    const ROGUE::CRogueMap& map = *floor.map;
    for (int z = 1; z <= floor.height - 2; ++z) {
        for (int x = 1; x <= floor.width - 2; ++x) {
            const ROGUE::TileInfo& t = map.tile(x, z);
            if (t.carved && (!background || t.room >= 1)) {
                dress.regular(piece_floor, x, z);
            } else if (t.carved) {
                const background_piece_t bg = background_piece(map, x, z, oriented);
                if (!dress.place(piece_path(path, "bg", bg.number, bg.letter), x, z)) {
                    dress.ok = false;
                    dress.place(piece_path(path, "bg", 5, 'a'), x, z);
                }
            } else {
                dress.regular(wall_piece(map, x, z, background), x, z);
            }
        }
    }
    const bool tall = (floor.terrain.flags & fieldinf_t::flag_tall_border) != 0;
    const int left = 6, right = 6, top = tall ? 7 : 5, bottom = tall ? 1 : 2;
    if (dress.variants[piece_solid] > 0) {
        const auto band = [&](int x0, int x1, int z0, int z1) {
            for (int z = z0; z < z1; ++z)
                for (int x = x0; x < x1; ++x)
                    dress.regular(piece_solid, x, z);
        };
        const int w = floor.width, h = floor.height;
        band(1 - left, w - 1 + right, 1 - top, 1);
        band(1 - left, w - 1 + right, h - 1, h - 1 + bottom);
        band(1 - left, 1, 2 - top, h + bottom - 2);
        band(w - 1, w - 1 + right, 2 - top, h + bottom - 2);
    }
    if (water) {
        const float W = static_cast<float>(floor.width + left + right);
        const float H = static_cast<float>(floor.height + top + bottom);
        const int rows = static_cast<int>(std::ceil(H / 6.0f)), cols = static_cast<int>(std::ceil(W / 6.0f));
        const std::string file = piece_path(path, "water", 1, 'a');
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                D3DXMATRIX world;
                D3DXMatrixTranslation(&world, (6.0f * float(c) - W / 2.0f) * 5.0f, 0.0f,
                                      -(6.0f * float(r) - (H / 2.0f - 1.0f)) * 5.0f);
                if (!dress.place_at(file, world)) dress.ok = false;
            }
    }
    return ok && dress.ok;
}

} // namespace halvex::stratum
