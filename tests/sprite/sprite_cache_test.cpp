// The sprite cache shares one SpriteData between names that the name rule makes the same.
#include "base/archive/archive.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "sprite_fixture.h"
#include "testing/name_pairs.h"
#include "testing/temp_env.h"

namespace sprite_test {
namespace {

TEST_F(SpriteTest, TheCacheFollowsTheNameRule)
{
    // An archive with the `a` sprite of every pair, and the `b` one of pairs kept apart.
    const std::vector<std::uint8_t> sprite = build("magic SPA4\ntexture 0 a.png\ncell 0 0 0 0 8 8 0 0\n");
    const std::string bytes(sprite.begin(), sprite.end());
    std::vector<halvex::archive::pak_source_t> files;
    for (const auto& p : testing_names::name_pairs()) {
        files.push_back({p.a, bytes, true});
        if (!p.same) files.push_back({p.b, bytes, true});
    }
    const std::string dir = testing_env::make_temp_dir("sprite_names");
    testing_env::write_file_bytes(dir + "/names.pak", halvex::archive::build_pak(files));
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
    ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(dir + "/names.pak")));
    struct names_as_paths_t final : fake_layers_services_t {
        std::string sprite_path(const char* name) override { return name; }
    };
    static names_as_paths_t services;
    halvex::sprite::set_sprite_services(&services);

    for (const auto& p : testing_names::name_pairs()) {
        SCOPED_TRACE(p.why);
        SpriteData* a = SpriteData::Acquire(p.a.c_str(), 1);
        SpriteData* b = SpriteData::Acquire(p.b.c_str(), 1);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a == b, p.same);
        SpriteData::Release(b);
        SpriteData::Release(a);
    }
    halvex::archive::unmount_all();
    halvex::paths::set_program_folder(L"");
}

} // namespace
} // namespace sprite_test
