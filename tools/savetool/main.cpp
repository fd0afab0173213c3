// savetool dump <slot file>       the header, the blocks and the variables of a save slot file
// savetool thumb <bitmap file>    the information block of a slot thumbnail
// savetool fixtures <folder>      writes the slot files the tests read: a whole save (good.dat),
//                                 an older one (version1.dat), one never saved as a game
//                                 (unsaved.dat), a cut one (cut.dat) and one whose packed stream
//                                 is damaged (damaged.dat)
#include "base/file.h"
#include "base/zip.h"
#include "platform/win32/memory.h"
#include "script/variables/script_variables.h"
#include "system/save/save_data.h"
#include "system/save/thumbnail.h"
#include "system/save/words.h"
#include "tools/hvdl/tool_io.h"

#include <cstring>
#include <iostream>

using namespace halvex::system;

namespace {

int dump(const std::string& arg)
{
    const std::wstring path = tool_io::path_from_argument(arg);
    save_file_t file;
    std::string why;
    if (!load_save_file(path.c_str(), nullptr, file, why)) {
        std::cerr << arg << ": not a readable slot file: " << why << "\n";
        return 1;
    }
    const save_layout_t& l = file.layout;
    const save_header_t& h = l.header;
    std::cout << "size " << h.size << "\nversion " << h.version << "\nvalid " << h.valid << "\nProductVer 0x"
              << std::hex << h.ProductVer << std::dec << "\nProductName " << h.ProductName << "\ncaption " << h.caption
              << "\nfilename " << h.filename << "\nlabel " << h.label << "\nscript data " << l.script_data.size()
              << " bytes (variable block " << l.variable_block_length << ", game records "
              << l.script_data.size() - l.variable_block_length << ")\n";
    script_variable_map_t variables;
    if (l.variable_block_length && ReadScriptVariables(variables, l.script_data.subspan(0, l.variable_block_length)))
        for (const auto& [name, cell] : variables)
            std::cout << "  " << name << " = " << std::int32_t(cell.word(0)) << " " << cell.word(1) << "\n";
    std::cout << "replay data " << l.replay_data.size() << " bytes\n";
    if (l.replay_data.size() >= 12) {
        std::cout << "  steps " << get_u32(l.replay_data.data() + 4) << ", choices "
                  << get_u32(l.replay_data.data() + 8) << "\n";
        for (std::size_t at = 12; at + 8 <= l.replay_data.size(); at += 8)
            std::cout << "  Result " << std::int32_t(get_u32(l.replay_data.data() + at)) << " Code "
                      << std::int32_t(get_u32(l.replay_data.data() + at + 4)) << "\n";
    }
    return 0;
}

int thumb(const std::string& arg)
{
    std::string bytes;
    if (!tool_io::read_file(arg, bytes)) return 1;
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const long long at = thumbnail_block_offset(file);
    if (at < 0) {
        std::cerr << arg << ": no information block inside the file\n";
        return 1;
    }
    const std::uint8_t* b = file.data() + at;
    const std::uint32_t slot = get_u32(b + 12);
    std::cout << "block at " << at << "\nmagic " << std::string(reinterpret_cast<const char*>(b), 4) << "\nlength "
              << get_u32(b + 4) << "\nversion " << get_u32(b + 8) << "\nslot " << slot << "\nmosaic "
              << (get_u32(b + 16) & 1) << "\ncaption "
              << std::string(reinterpret_cast<const char*>(b + 20)).substr(0, 107) << "\nchecksum "
              << (thumbnail_block_valid(file, int(slot)) ? "matches" : "differs") << "\n";
    return 0;
}

save_data_t fixture_save(std::uint32_t version, std::uint32_t valid)
{
    save_data_t data;
    save_header_init(data);
    data.header.version = version;
    data.header.valid = valid;
    set_header_text(data.header.ProductName, own_product);
    set_header_text(data.header.caption, "fixture");
    set_header_text(data.header.filename, "start");
    set_header_text(data.header.label, "top");
    script_variable_map_t variables;
    variables["Result"].set_words(3, 0);
    data.script_data = WriteScriptVariables(variables);
    data.script_data.insert(data.script_data.end(), {'r', 'e', 'c'});
    if (version >= 2)
        for (std::uint32_t w : {1u, 4u, 1u, 2u, 1u})
            for (int i = 0; i < 4; ++i)
                data.replay_data.push_back(std::uint8_t(w >> (8 * i)));
    return data;
}

std::string zipped(const std::vector<std::uint8_t>& content)
{
    DWORD size = 0;
    void* block = ByteToZip(6, content.data(), DWORD(content.size()), &size);
    std::string out(static_cast<const char*>(block), size);
    LocalFree(block);
    return out;
}

int fixtures(const std::string& folder)
{
    const std::string good = zipped(encode_save_content(fixture_save(5, 1)));
    // Version 1 ends after its script data.
    std::vector<std::uint8_t> old = encode_save_content(fixture_save(1, 1));
    old.resize(old.size() - 4);
    const std::uint32_t old_size = std::uint32_t(old.size());
    std::memcpy(old.data(), &old_size, 4);
    std::string damaged = good;
    // A reserved block type at the stream's start: no inflater reads past it.
    damaged[zf_header_size] = 0x07;
    const bool ok = tool_io::write_file(folder + "/good.dat", good) &&
                    tool_io::write_file(folder + "/version1.dat", zipped(old)) &&
                    tool_io::write_file(folder + "/unsaved.dat", zipped(encode_save_content(fixture_save(5, 0)))) &&
                    tool_io::write_file(folder + "/cut.dat", good.substr(0, good.size() / 2)) &&
                    tool_io::write_file(folder + "/damaged.dat", damaged);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "dump") return dump(argv[2]);
    if (command == "thumb") return thumb(argv[2]);
    if (command == "fixtures") return fixtures(argv[2]);
    std::cerr << "usage: savetool dump <slot file> | thumb <bitmap file> | fixtures <folder>\n";
    return 2;
}
