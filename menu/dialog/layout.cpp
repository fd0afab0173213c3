#include "menu/dialog/layout.h"

#include "base/file.h"
#include "base/log.h"
#include "base/text.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace dialog {

namespace {

using json = nlohmann::json;

struct kind_name_t {
    const char* name;
    kind_t kind;
};
constexpr kind_name_t layout_kinds[] = {
    {"button", kind_t::button},     {"check", kind_t::check_box},   {"radio", kind_t::radio},
    {"group", kind_t::group_box},   {"text", kind_t::text},         {"line", kind_t::line},
    {"edit", kind_t::edit},         {"trackbar", kind_t::trackbar}, {"updown", kind_t::up_down},
    {"combo", kind_t::combo_box},   {"list", kind_t::list_box},     {"tab", kind_t::tab},
    {"progress", kind_t::progress}, {"bitmap", kind_t::bitmap},     {"ownerdraw", kind_t::owner_draw},
};

std::string to_cp932(const std::string& utf8)
{
    return to_multibyte(to_wide(utf8, 65001), 932);
}

int line_at(std::string_view text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

// The line of each object that opens inside the root's arrays: the controls, in order.
std::vector<int> control_lines(std::string_view text)
{
    std::vector<int> lines;
    int depth = 0, line = 1;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') ++line;
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '{' || c == '[') {
            ++depth;
            if (c == '{' && depth == 3) lines.push_back(line);
        } else if (c == '}' || c == ']')
            --depth;
    }
    return lines;
}

struct layout_error_t {
    std::string what;
};

int integer(const json& j, const char* key, int fallback)
{
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number_integer()) throw layout_error_t{std::string("\"") + key + "\" is not a whole number"};
    return it->get<int>();
}

bool flag(const json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end()) return false;
    if (!it->is_boolean()) throw layout_error_t{std::string("\"") + key + "\" is not true or false"};
    return it->get<bool>();
}

std::string text_of(const json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) throw layout_error_t{std::string("\"") + key + "\" is not a text"};
    return to_cp932(it->get<std::string>());
}

std::vector<int> numbers(const json& j, const char* key, std::size_t count)
{
    const auto it = j.find(key);
    if (it == j.end()) throw layout_error_t{std::string("no \"") + key + "\""};
    if (!it->is_array() || it->size() != count)
        throw layout_error_t{std::string("\"") + key + "\" is not " + std::to_string(count) + " numbers"};
    std::vector<int> out;
    for (const json& n : *it) {
        if (!n.is_number_integer())
            throw layout_error_t{std::string("\"") + key + "\" is not " + std::to_string(count) + " numbers"};
        out.push_back(n.get<int>());
    }
    return out;
}

control_t read_control(const json& j)
{
    if (!j.is_object()) throw layout_error_t{"a control is not an object"};
    control_t c;
    const auto id = j.find("id");
    if (id == j.end() || !id->is_number_integer()) throw layout_error_t{"a control without a numeric \"id\""};
    c.id = id->get<int>();
    const auto kind = j.find("kind");
    if (kind == j.end() || !kind->is_string())
        throw layout_error_t{"control " + std::to_string(c.id) + " has no \"kind\""};
    bool known = false;
    for (const kind_name_t& k : layout_kinds)
        if (kind->get<std::string>() == k.name) {
            c.kind = k.kind;
            known = true;
        }
    if (!known)
        throw layout_error_t{"control " + std::to_string(c.id) + " has the unknown kind \"" + kind->get<std::string>() +
                             "\""};
    const std::vector<int> r = numbers(j, "rect", 4);
    c.rect = {unit_x_pixels(r[0]), unit_y_pixels(r[1]), unit_x_pixels(r[2]), unit_y_pixels(r[3])};
    c.caption = text_of(j, "caption");
    c.enabled = !flag(j, "disabled");
    c.visible = !flag(j, "hidden");
    c.default_button = flag(j, "default");
    c.number_only = flag(j, "number");
    c.password = flag(j, "password");
    c.text_limit = integer(j, "limit", 0);
    c.bitmap = integer(j, "bitmap", 0);
    c.buddy = integer(j, "buddy", 0);
    if (j.contains("range")) {
        const std::vector<int> range = numbers(j, "range", 2);
        c.low = range[0];
        c.high = range[1];
    }
    if (const auto items = j.find("items"); items != j.end()) {
        if (!items->is_array()) throw layout_error_t{"control " + std::to_string(c.id) + ": \"items\" is not a list"};
        for (const json& item : *items) {
            if (item.is_string())
                c.items.push_back({to_cp932(item.get<std::string>()), 0});
            else if (item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_number_integer())
                c.items.push_back({to_cp932(item[0].get<std::string>()), item[1].get<long>()});
            else
                throw layout_error_t{"control " + std::to_string(c.id) +
                                     ": an item is neither a text nor [text, data]"};
        }
    }
    if (c.kind == kind_t::tab || c.kind == kind_t::combo_box || c.kind == kind_t::list_box)
        c.value = c.items.empty() ? -1 : 0;
    return c;
}

} // namespace

bool parse_layout(std::string_view text, const std::string& file, template_t& layout, std::string& error)
{
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        error = file + ":" + std::to_string(line_at(text, e.byte > 0 ? e.byte - 1 : 0)) + ": not JSON";
        return false;
    }
    const std::vector<int> lines = control_lines(text);
    template_t out;
    std::size_t at = 0;
    try {
        if (!root.is_object()) throw layout_error_t{"the layout is not an object"};
        out.id = integer(root, "id", 0);
        out.caption = text_of(root, "caption");
        const std::vector<int> size = numbers(root, "size", 2);
        out.rect = {0, 0, unit_x_pixels(size[0]), unit_y_pixels(size[1])};
        const auto controls = root.find("controls");
        if (controls == root.end() || !controls->is_array()) throw layout_error_t{"no \"controls\" list"};
        for (; at < controls->size(); ++at) {
            control_t c = read_control((*controls)[at]);
            for (const control_t& other : out.controls)
                if (other.id == c.id && c.id > 0)
                    throw layout_error_t{"control " + std::to_string(c.id) + " appears twice"};
            out.controls.push_back(std::move(c));
        }
        at = lines.size();
    } catch (const layout_error_t& e) {
        const int line = at < lines.size() ? lines[at] : 1;
        error = file + ":" + std::to_string(line) + ": " + e.what;
        return false;
    }
    layout = std::move(out);
    return true;
}

bool load_layout(const std::string& path, template_t& layout)
{
    const halvex::file_buffer_t file = halvex::load_file(path.c_str());
    if (!file.data()) {
        log_printf("Dialog layout missing: %s", path.c_str());
        return false;
    }
    std::string error;
    if (!parse_layout(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), path, layout, error)) {
        log_printf("Dialog layout broken: %s", error.c_str());
        return false;
    }
    return true;
}

} // namespace dialog
