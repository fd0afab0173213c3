// The staff roll against the plain work it is built on, side by side in one run:
// - loading a roll of 800 records (both passes over them and the lines' places; the fonts are
//   made before, and the roll has no pictures) beside reading the file and walking its records
//   once (goal: ratio <= 3 with the fonts left out, measured:0; measured:1 also measures the
//   widths of the centred and right-aligned lines, for information);
// - a frame of a roll with 40 lines and two scrolling pictures on screen, hundreds of lines
//   gone before them and waiting after them, beside drawing the same texts and quads directly
//   (goal: ratio <= 1.3; a frame looks only at the fronts of its lists).
// The music clock is the bench's own, standing still. Each case reports the fastest round of
// each side and their ratio. Headless on a loaded machine the load first measured 4.0 (13 with
// the widths): every record's text was copied before the passes and every line measured; read
// in place, with only the lines whose place needs it measured, 2.9 (0.071 ms against 0.024 ms;
// 8.9 with the widths, most of it the font's glyph look-ups). The frame measured 1.0.
#include "base/archive/archive.h"
#include "base/file.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "system/staff/staff_roll.h"
#include "tests/testing/staff_records.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace halvex::system;
using roll_clock = std::chrono::steady_clock;

double roll_seconds_since(roll_clock::time_point start)
{
    return std::chrono::duration<double>(roll_clock::now() - start).count();
}

constexpr int roll_records = 800;
constexpr int visible_lines = 40;

// A music clock that stands where the bench puts it, and no keys.
struct still_music_t final : staff_roll_inputs_t {
    std::uint32_t music_position() override { return position; }
    bool key_down(int) override { return false; }
    std::uint32_t position = 0;
};

// 800 records: the start, the duration, credits in all five fonts and three alignments with
// spaces between their groups, a block of 40 lines in font 4 set apart by a screen's height
// of space on both sides (with two scrolling pictures when asked), and the closing space.
std::vector<staff_testing::rec_t> credits(bool pictures)
{
    std::vector<staff_testing::rec_t> r = {{staff_record::start, 0, 0, {}}, {staff_record::duration, 600000, 0, {}}};
    const char aligns[] = {'C', 'L', 'R'};
    const auto credit = [&](int n) {
        if (n % 6 == 5)
            r.push_back({staff_record::space, 24, 0, {}});
        else
            r.push_back({staff_record::first_line + n % 5, 0, aligns[n % 3],
                         "Credit line " + std::to_string(n) + " - Staff Member Name"});
    };
    const int before = 370;
    for (int n = 0; n < before; ++n)
        credit(n);
    r.push_back({staff_record::space, 1500, 0, {}});
    if (pictures) r.push_back({staff_record::scrolling_centre, 0, 0, "staff\\wave"});
    for (int n = 0; n < visible_lines; ++n) {
        if (pictures && n == visible_lines / 2)
            r.push_back({staff_record::scrolling_centre + 1, 0, 0, "staff\\lantern"});
        r.push_back(
            {staff_record::first_line + 4, 0, aligns[n % 3], "Visible line " + std::to_string(n) + " of the block"});
    }
    r.push_back({staff_record::space, 1500, 0, {}});
    for (int n = before; int(r.size()) < roll_records - 1; ++n)
        credit(n);
    r.push_back({staff_record::closing, 10, 0, {}});
    return r;
}

// A scratch program folder whose "data" holds the bench's rolls, with the sample's archive
// mounted for the pictures.
struct roll_folder_t {
    roll_folder_t()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvex-bench-staff-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        root = made ? made : "/tmp";
        std::filesystem::create_directories(root + "/data");
        halvex::paths::set_program_folder(platform::wide_from_utf8(root));
        halvex::archive::mount_folder(platform::wide_from_utf8(BENCH_SAMPLE_FOLDER));
    }
    ~roll_folder_t()
    {
        halvex::archive::unmount_all();
        halvex::paths::set_program_folder(L"");
        std::filesystem::remove_all(root);
    }
    roll_folder_t(const roll_folder_t&) = delete;
    roll_folder_t& operator=(const roll_folder_t&) = delete;

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(root + "/data/" + name + ".dat", std::ios::binary) << bytes;
    }
    std::string root;
};

void BM_StaffRollLoadOf800Records(benchmark::State& state)
{
    if (!D3DApplication::Create(nullptr, 1280, 720)) {
        state.SkipWithError("no headless device");
        return;
    }
    still_music_t music;
    set_staff_roll_inputs(&music);
    {
        const roll_folder_t folder;
        folder.write("bench_roll", staff_testing::records(credits(false)));
        const std::string path = folder.root + "/data/bench_roll.dat";
        // The fonts once: the rounds load into the same roll, emptied between them. Left out,
        // the lines keep their heights but nothing measures their widths.
        CStaffRoll roll;
        const bool measured = state.range(0) != 0;
        if (!measured)
            for (D3DFont*& font : roll.fonts) {
                if (font) font->Release();
                font = nullptr;
            }
        double load = 1e9, walk = 1e9;
        std::size_t lines = 0;
        for (auto _ : state) {
            roll.pending_lines.clear();
            roll.roll_end = staff_no_end;
            auto start = roll_clock::now();
            benchmark::DoNotOptimize(staffroll_data_load(roll, "bench_roll"));
            load = std::min(load, roll_seconds_since(start));
            lines = roll.pending_lines.size();

            start = roll_clock::now();
            const halvex::file_buffer_t file = halvex::load_file(platform::wide_from_utf8(path).c_str());
            std::int64_t sum = 0;
            for (std::size_t at = 0; at + staff_record_size <= file.size(); at += staff_record_size) {
                const std::uint8_t* p = file.data() + at;
                std::int32_t type = 0, value = 0;
                std::memcpy(&type, p, 4);
                std::memcpy(&value, p + 4, 4);
                sum += type + value + p[8] + std::int64_t(strnlen(reinterpret_cast<const char*>(p + 9), 256));
            }
            benchmark::DoNotOptimize(sum);
            walk = std::min(walk, roll_seconds_since(start));
        }
        state.counters["lines"] = double(lines);
        state.counters["load_ms"] = load * 1e3;
        state.counters["walk_ms"] = walk * 1e3;
        state.counters["ratio"] = walk > 0 ? load / walk : 0;
    }
    set_staff_roll_inputs(nullptr);
    D3DApplication::Release();
}
BENCHMARK(BM_StaffRollLoadOf800Records)
    ->ArgName("measured")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

void BM_StaffRollFrameOf40Lines(benchmark::State& state)
{
    if (!D3DApplication::Create(nullptr, 1280, 720)) {
        state.SkipWithError("no headless device");
        return;
    }
    IDirect3DDevice9* device = d3d_application()->device;
    still_music_t music;
    set_staff_roll_inputs(&music);
    {
        const roll_folder_t folder;
        folder.write("bench_roll", staff_testing::records(credits(true)));
        CStaffRoll roll;
        if (!staffroll_data_load(roll, "bench_roll") || roll.pending_pictures.size() != 2) {
            state.SkipWithError("the bench's roll did not load with its two pictures");
            set_staff_roll_inputs(nullptr);
            D3DApplication::Release();
            return;
        }
        // The clock where the block's first line stands 80 pixels above the top, the last one
        // well inside the screen.
        const auto first = std::find_if(roll.pending_lines.begin(), roll.pending_lines.end(),
                                        [](const staff_line_t& l) { return l.text.rfind("Visible line 0 ", 0) == 0; });
        const double H = double(screen_height);
        music.position = std::uint32_t(first->begin + (first->end - first->begin) * (H + 80.0) / (2.0 * H));
        device->BeginScene();
        staffroll_draw(roll);
        device->EndScene();

        // The same texts and quads, drawn directly.
        struct text_at_t {
            D3DFont* font;
            const char* text;
            float x, y;
        };
        std::vector<text_at_t> texts;
        const double now = roll.now();
        const auto y_of = [&](double begin, double end) { return (now - end) / (begin - end) * 2.0 * H - H; };
        for (const staff_line_t& line : roll.active_lines) {
            const double y = y_of(line.begin, line.end);
            if (roll.fonts[line.font] && y >= -100 * display_scale && y < H)
                texts.push_back({roll.fonts[line.font], line.text.c_str(), float(line.x), float(int(y))});
        }
        struct quad_t {
            D3DTexture* picture;
            float dest[4];
        };
        std::vector<quad_t> quads;
        for (const staff_picture_t& p : roll.active_pictures) {
            const float y = float(y_of(p.begin, p.end)), s = float(display_scale);
            quads.push_back({p.picture,
                             {float(p.x), y, float(p.x) + float(p.picture->image_width) * s,
                              y + float(p.picture->image_height) * s}});
        }

        double frame = 1e9, direct = 1e9;
        for (auto _ : state) {
            auto start = roll_clock::now();
            device->BeginScene();
            benchmark::DoNotOptimize(staffroll_draw(roll));
            device->EndScene();
            frame = std::min(frame, roll_seconds_since(start));

            start = roll_clock::now();
            device->BeginScene();
            for (const quad_t& q : quads)
                D3DTexture::DrawQuad(q.picture, q.dest, nullptr, 0xFFFFFFFF);
            for (const text_at_t& t : texts) {
                D3DFont::Draw(t.font, t.text, t.x + 1, t.y + 1, 0xFF808080);
                D3DFont::Draw(t.font, t.text, t.x, t.y, 0xFFFFFFFF);
            }
            device->EndScene();
            direct = std::min(direct, roll_seconds_since(start));
        }
        state.counters["lines"] = double(texts.size());
        state.counters["pictures"] = double(quads.size());
        state.counters["waiting"] = double(roll.pending_lines.size());
        state.counters["frame_ms"] = frame * 1e3;
        state.counters["direct_ms"] = direct * 1e3;
        state.counters["ratio"] = direct > 0 ? frame / direct : 0;
    }
    set_staff_roll_inputs(nullptr);
    D3DApplication::Release();
}
BENCHMARK(BM_StaffRollFrameOf40Lines)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
