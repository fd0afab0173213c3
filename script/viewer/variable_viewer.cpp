#include "script/viewer/variable_viewer.h"

#include "app/main_window.h"
#include "base/ascii.h"
#include "base/file.h"
#include "base/format.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/input/di_application.h"
#include "graphics/state/state_saver.h"
#include "graphics/texture/texture.h"
#include "platform/input/dinput.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_bank.h"
#include "script/message/message_text.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace halvex::script {

namespace {

// "グローバル変数インデックス" in CP932.
constexpr std::string_view index_token = "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93"
                                         "\x83\x66\x83\x62\x83\x4e\x83\x58";
constexpr const char* index_file = "_variable.esc";

std::unique_ptr<variable_viewer_t> viewer;
D3DFont* viewer_font = nullptr;

bool name_start(char c)
{
    return ascii_is_alpha(c) || c == '_';
}

bool name_char(char c)
{
    return ascii_is_alnum(c) || c == '_';
}

bool line_end(char c)
{
    return c == '\r' || c == '\n';
}

// Where the text after the index token starts; npos without the token.
std::size_t after_token(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (line_end(text[i]) || text[i] == '\t'))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !line_end(text[end]) && text[end] != '\t')
            ++end;
        if (text.substr(i, end - i) == index_token) return end;
        i = end;
    }
    return std::string_view::npos;
}

} // namespace

std::vector<variable_index_entry_t> ParseVariableIndex(std::string_view text)
{
    std::vector<variable_index_entry_t> out;
    std::size_t i = after_token(text);
    if (i == std::string_view::npos) return out;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/') {
            while (i < text.size() && !line_end(text[i]))
                ++i;
            continue;
        }
        if (!name_start(c)) {
            i += CharBytes(text, i);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && name_char(text[end]))
            ++end;
        variable_index_entry_t entry{std::string(text.substr(i, end - i)), {}};
        if (entry.name == "end") break;
        const std::size_t slash = text.find('/', end);
        if (slash == std::string_view::npos) {
            out.push_back(std::move(entry));
            break;
        }
        i = slash;
        while (i < text.size() && (text[i] == '/' || text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t stop = i;
        while (stop < text.size() && !line_end(text[stop]))
            ++stop;
        entry.comment = std::string(text.substr(i, stop - i));
        out.push_back(std::move(entry));
        i = stop;
    }
    return out;
}

variable_viewer_t* variable_viewer()
{
    return viewer.get();
}

void OpenVariableViewer()
{
    if (viewer) return;
    viewer = std::make_unique<variable_viewer_t>();
    if (const char* path = ResourcePath(resource_path_table, resource_kind::script, index_file)) {
        const file_buffer_t bytes = load_file(path);
        viewer->index = ParseVariableIndex(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.data() ? bytes.size() : 0));
    }
    for (std::size_t i = 0; i < viewer->index.size(); ++i)
        viewer->rows.push_back({int(i), viewer->index[i].name, {}, {}, viewer->index[i].comment});
    RefreshVariableViewer();
}

void CloseVariableViewer()
{
    viewer.reset();
    if (viewer_font) viewer_font->Release();
    viewer_font = nullptr;
}

void RefreshVariableViewer()
{
    if (!viewer) return;
    for (auto& row : viewer->rows) {
        const std::uint32_t value = get_script_variable(row.name);
        row.dec = halvex::format("%d", int(value));
        row.hex = halvex::format("%08x", value);
    }
}

void UpdateVariableViewer()
{
    const D3DApplication* app = d3d_application();
    const bool windowed = !app || app->windowed;
    if (!viewer && windowed) {
        const std::size_t n = std::strlen(app::typed_chars);
        constexpr std::string_view word = "checkvar";
        if (n >= word.size()) {
            bool match = true;
            for (std::size_t k = 0; k < word.size(); ++k)
                match = match && ascii_lower(app::typed_chars[n - word.size() + k]) == word[k];
            if (match) {
                app::typed_chars[0] = '\0';
                OpenVariableViewer();
            }
        }
    }
    if (viewer && is_key_triggered(DIK_F12)) CloseVariableViewer();
}

void DrawVariableViewer()
{
    if (!viewer) return;
    if (!viewer_font && FAILED(D3D_CreateFont(gothic_font_description(16), 0, &viewer_font))) viewer_font = nullptr;
    if (!viewer_font) return;
    // Columns Name 120, Dec 40, Hex 80 and Comment 200 in the bottom right of the canvas.
    const int widths[4] = {120, 40, 80, 200};
    const int line = viewer_font->size + 4;
    const RECT canvas = canvas_rect();
    const int width = 440 + 8, height = line * int(viewer->rows.size() + 1) + 8;
    const int left = int(canvas.right) - width, top = std::max(int(canvas.top), int(canvas.bottom) - height);
    state_saver_t states;
    set_overlay_states(states); // the viewer draws like the backlog
    const float back[4] = {float(left), float(top), float(canvas.right), float(canvas.bottom)};
    D3DTexture::DrawRect(nullptr, back, nullptr, 0xC0000000);
    const auto row = [&](int y, const std::string* cells, D3DCOLOR colour) {
        int x = left + 4;
        for (int c = 0; c < 4; ++c) {
            D3DFont::Draw(viewer_font, cells[c].c_str(), float(x), float(y), colour);
            x += widths[c];
        }
    };
    const std::string head[4] = {"Name", "Dec", "Hex", "Comment"};
    row(top + 4, head, 0xFFFFFF80);
    int y = top + 4 + line;
    for (const auto& r : viewer->rows) {
        if (y > canvas.bottom) break;
        const std::string cells[4] = {r.name, r.dec, r.hex, r.comment};
        row(y, cells, 0xFFFFFFFF);
        y += line;
    }
}

} // namespace halvex::script
