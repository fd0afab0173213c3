#pragma once
// A program folder with every sample table, the battle texts, the configuration and the cave
// field, a script host whose "_global" is given by the test, and the battle's functions.
#include "app/process.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/indexed_variables.h"
#include "battle/floor/room_record.h"
#include "battle/info_fixture.h"
#include "battle/script/floor_functions.h"
#include "battle/system/system.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/tolua_bindings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <lua.hpp>

class system_fixture : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        namespace fs = std::filesystem;
        const std::string built = testing_env::binary_dir() + "/data/";
        for (const char* folder : {"info", "floor"})
            for (const auto& entry : fs::directory_iterator(built + folder))
                if (entry.path().extension() == ".dat")
                    fs::copy_file(entry.path(), dir_ + "/data/" + entry.path().filename().string());
        fs::copy_file(built + "text/btText.dat", dir_ + "/data/btText.dat");
        fs::copy_file(built + "config/btConfig.dat", dir_ + "/data/btConfig.dat");
        fs::copy(testing_env::source_dir() + "/data/field", dir_ + "/field", fs::copy_options::recursive);
        // As the program does at start: a new game unloads the floor tables and its size.
        halvex::stratum::register_table_reset();
        halvex::data::reset_game_globals();
    }
    void TearDown() override
    {
        halvex::battle::battle_process().release();
        if (script_host()) DestroyScriptHost();
        halvex::script::set_engine_hooks(nullptr);
        halvex::script::set_game_globals(nullptr);
        halvex::script::clear_binding_families();
        info_fixture::TearDown();
    }
    // A script host with the battle's functions; `global` is the text of "_global".
    void open_scripts(const std::string& global = "-- nothing")
    {
        std::filesystem::create_directories(dir_ + "/script");
        testing_env::write_file_bytes(dir_ + "/script/_global.scb", global);
        halvex::battle::register_with_script_engine();
        ASSERT_TRUE(EnsureScriptHost());
    }
    // The value of a Lua expression as text, or "error: ..." when it raised one.
    std::string eval(const std::string& expression)
    {
        lua_State* L = script_host()->state();
        const std::string code = "return tostring(" + expression + ")";
        if (luaL_dostring(L, code.c_str()) != 0) {
            std::string error = "error: " + std::string(lua_tostring(L, -1));
            lua_settop(L, 0);
            return error;
        }
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
    // Publishes the floor `serial` of the sample dungeon as the scripts would.
    static void publish(std::int32_t serial, std::uint32_t word)
    {
        halvex::data::set_signed_variable(7, serial);
        halvex::data::set_signed_variable(6, std::int32_t(word));
    }
    static std::int32_t var(std::uint32_t index) { return halvex::data::signed_variable_at(index); }
    // The sample configuration with these settings changed (integral values are written as
    // integers).
    void set_config(std::initializer_list<std::pair<std::size_t, double>> values)
    {
        const std::string bytes = testing_env::read_file_bytes(dir_ + "/data/btConfig.dat");
        const hvdl_result_t doc = hvdl_deserialize(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(doc.root.is_array());
        auto root = hvdl_writer_t::open_root_array();
        for (std::size_t i = 0; i < doc.root.size(); ++i) {
            const hvdl_node_t e = doc.root[i];
            const auto changed =
                std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == i; });
            if (changed != values.end())
                root.put_real(changed->second);
            else if (e.type() == hvdl::type_uint)
                root.put_uint64(*hvdl_read_u64(e));
            else if (e.type() == hvdl::type_int)
                root.put_int64(*hvdl_read_i64(e));
            else
                root.put_real(hvdl_read_real(e, 0.0));
        }
        write_data("btConfig", root.finish());
        bt_config_unload();
    }
    // Adds records to a sample table of the program folder; the table sorts them when it loads.
    void append_records(const std::string& name, const std::vector<record_builder>& rows)
    {
        edit_table(name, [&](std::string& bytes, std::uint32_t(&head)[4]) {
            for (const record_builder& r : rows)
                bytes.append(r.bytes().begin(), r.bytes().end());
            head[3] += std::uint32_t(rows.size());
        });
    }
    // Lets `change` edit the bytes of every record of a sample table whose id (first i32) is `id`.
    void edit_records(const std::string& name, std::int32_t id, const std::function<void(std::uint8_t*)>& change)
    {
        edit_table(name, [&](std::string& bytes, std::uint32_t(&head)[4]) {
            for (std::size_t at = 16; at + head[2] <= bytes.size(); at += head[2]) {
                std::int32_t key;
                std::memcpy(&key, bytes.data() + at, 4);
                if (key == id) change(reinterpret_cast<std::uint8_t*>(bytes.data() + at));
            }
        });
    }

private:
    // An FLD1 table's bytes and its header {magic, size, record size, count}, written back.
    void edit_table(const std::string& name, const std::function<void(std::string&, std::uint32_t (&)[4])>& edit)
    {
        std::string bytes = testing_env::read_file_bytes(dir_ + "/data/" + name + ".dat");
        ASSERT_GE(bytes.size(), 16u);
        std::uint32_t head[4];
        std::memcpy(head, bytes.data(), sizeof head);
        ASSERT_EQ(head[0], 0x31444C46u) << name << " is not an FLD1 table";
        edit(bytes, head);
        head[1] = std::uint32_t(bytes.size());
        std::memcpy(bytes.data(), head, sizeof head);
        write_data(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        halvex::info::unload_info_tables();
    }
};
