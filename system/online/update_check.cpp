#include "system/online/update_check.h"

#include "app/main_window.h"
#include "base/ascii.h"
#include "base/http/url.h"
#include "base/log.h"
#include "base/path.h"
#include "base/registry.h"
#include "base/text_buffers.h"
#include "menu/dialog/help_balloon.h"
#include "menu/dialog/layout.h"
#include "menu/dialog/modal.h"
#include "menu/dialog/render.h"
#include "platform/crypto/crypto.h"
#include "platform/win32/file.h"
#include "platform/win32/private_folder.h"
#include "platform/window/window.h"
#include "system/online/site.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace halvex::system {
namespace {

constexpr std::size_t update_reply_limit = 4096;
constexpr std::size_t manifest_limit = 64 * 1024;
constexpr int update_timer = 1;
constexpr int update_timer_ms = 100;

// %s ver.%d.%02d%c が見つかりました。\nアップデートを行いますか？
constexpr const char* found_question =
    "\x25\x73\x20\x76\x65\x72\x2e\x25\x64\x2e\x25\x30\x32\x64\x25\x63\x20\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82"
    "\xdc\x82\xb5\x82\xbd\x81\x42\x0a\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x67\x82\xf0\x8d\x73\x82\xa2\x82\xdc"
    "\x82\xb7\x82\xa9\x81\x48";
// 環境設定でアップデートのチェックを行わないようにすることが出来ます。
constexpr const char* settings_hint =
    "\x8a\xc2\x8b\xab\x90\xdd\x92\xe8\x82\xc5\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x67\x82\xcc\x83\x60\x83\x46"
    "\x83\x62\x83\x4e\x82\xf0\x8d\x73\x82\xed\x82\xc8\x82\xa2\x82\xe6\x82\xa4\x82\xc9\x82\xb7\x82\xe9\x82\xb1\x82\xc6"
    "\x82\xaa\x8f\x6f\x97\x88\x82\xdc\x82\xb7\x81\x42";
constexpr const char* notice_title = "\x82\xa8\x92\x6d\x82\xe7\x82\xb9";
constexpr const char* question_title = "\x8a\x6d\x94\x46";
constexpr const char* failure_title = "\x83\x47\x83\x89\x81\x5b";
// %s ver.%d.%02d%c をダウンロードしています...
constexpr const char* downloading_caption =
    "\x25\x73\x20\x76\x65\x72\x2e\x25\x64\x2e\x25\x30\x32\x64\x25\x63\x20\x82\xf0\x83\x5f\x83\x45\x83\x93\x83\x8d\x81"
    "\x5b\x83\x68\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e\x2e\x2e";
// アップデートを中断しますか？
constexpr const char* cancel_question = "\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x67\x82\xf0\x92\x86\x92\x66\x82"
                                        "\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";
// %s をダウンロードしています(%s/%s)\n%d.%01d%% 完了しました。
constexpr const char* progress_format =
    "\x25\x73\x20\x82\xf0\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x28"
    "\x25\x73\x2f\x25\x73\x29\x0a\x25\x64\x2e\x25\x30\x31\x64\x25\x25\x20\x8a\xae\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82"
    "\xbd\x81\x42";
// %s の作成に失敗しました。\nアップデートを中断します。
constexpr const char* create_failed = "\x25\x73\x20\x82\xcc\x8d\xec\x90\xac\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82"
                                      "\xb5\x82\xbd\x81\x42\x0a\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x67\x82\xf0"
                                      "\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// %s のダウンロードでエラーが発生しました。\nアップデートを中断します。
constexpr const char* download_failed =
    "\x25\x73\x20\x82\xcc\x83\x5f\x83\x45\x83\x93\x83\x8d\x81\x5b\x83\x68\x82\xc5\x83\x47\x83\x89\x81\x5b\x82\xaa\x94"
    "\xad\x90\xb6\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\x0a\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x67\x82\xf0"
    "\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// %s の内容が署名された一覧と合いません。\nアップデートを中断します。
constexpr const char* mismatch_failed =
    "\x25\x73\x20\x82\xcc\x93\xe0\x97\x65\x82\xaa\x8f\x90\x96\xbc\x82\xb3\x82\xea\x82\xbd\x88\xea\x97\x97\x82\xc6\x8d"
    "\x87\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42\x0a\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x67\x82\xf0\x92\x86"
    "\x92\x66\x82\xb5\x82\xdc\x82\xb7\x81\x42";
// %s ver.%d.%02d%c をダウンロードしました。\n保存先: %s\nゲームを終了してから、この中のインストーラーを
// 確かめて実行してください。
constexpr const char* downloaded_notice =
    "\x25\x73\x20\x76\x65\x72\x2e\x25\x64\x2e\x25\x30\x32\x64\x25\x63\x20\x82\xf0\x83\x5f\x83\x45\x83\x93\x83\x8d\x81"
    "\x5b\x83\x68\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42\x0a\x95\xdb\x91\xb6\x90\xe6\x3a\x20\x25\x73\x0a\x83\x51\x81"
    "\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xc4\x82\xa9\x82\xe7\x81\x41\x82\xb1\x82\xcc\x92\x86\x82\xcc\x83"
    "\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x89\x81\x5b\x82\xf0\x8a\x6d\x82\xa9\x82\xdf\x82\xc4\x8e\xc0\x8d\x73\x82"
    "\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";

void update_log(const std::string& text)
{
    log_write_line((text + "\r\n").c_str());
}

std::string formatted(const char* format, const std::string& a)
{
    char text[2048];
    std::snprintf(text, sizeof text, format, a.c_str());
    return text;
}

// The host of an https address, with its port: "https://host:port/..." gives "host:port".
std::string https_host(const std::string& url)
{
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) return {};
    const std::size_t end = url.find_first_of("/?#", scheme.size());
    return url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
}

std::string last_component(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One check's state: what the dialog shows and the worker it waits for.
struct update_run_t {
    std::vector<download_t> plan;
    std::wstring folder;
    update_progress_t progress;
    std::thread worker;
    std::string failure; // the message the worker's failure shows
};
update_run_t* running_update = nullptr;

// How far the whole download is, 0..1000; files of no length count by files.
std::uint64_t per_mille_done(const update_run_t& run)
{
    std::uint64_t total = 0;
    for (const download_t& d : run.plan)
        total += d.file.size;
    const std::uint64_t done =
        total ? run.progress.written * 1000 / total
              : std::uint64_t(run.progress.files_done) * 1000 / std::max<std::size_t>(1, run.plan.size());
    return std::min<std::uint64_t>(done, 1000);
}

std::string progress_text(update_run_t& run)
{
    const update_progress_t& p = run.progress;
    const std::size_t index = std::min<std::size_t>(std::size_t(p.current), run.plan.empty() ? 0 : run.plan.size() - 1);
    const std::uint64_t per_mille = per_mille_done(run);
    const std::string name = run.plan.empty() ? "" : run.plan[index].file.name;
    char text[1024];
    std::snprintf(text, sizeof text, progress_format, name.c_str(), byte_size_text(std::int64_t(p.file_written)),
                  byte_size_text(run.plan.empty() ? 0 : std::int64_t(run.plan[index].file.size)), int(per_mille / 10),
                  int(per_mille % 10));
    return text;
}

std::wstring update_folder_path()
{
    return halvex::paths::user_data_folder() + L"\\update";
}

} // namespace

update_reply_t parse_update_reply(const std::string& reply)
{
    update_reply_t out;
    const std::size_t first = reply.find_first_not_of(" \r\n");
    if (first == std::string::npos) return out;
    const std::size_t end = reply.find_first_of(" \r\n", first);
    const std::string code = reply.substr(first, end == std::string::npos ? std::string::npos : end - first);
    out.available = std::atoi(code.c_str()) == 101;
    if (!out.available) return out;
    static const char* const keys[] = {"name", "major", "minor", "revision", "file", "exec", "manifest"};
    std::string last[std::size(keys)];
    bool seen[std::size(keys)] = {};
    for (std::size_t at = end == std::string::npos ? reply.size() : end + 1; at < reply.size();) {
        std::size_t next = reply.find('\n', at);
        if (next == std::string::npos) next = reply.size();
        const std::string token = reply.substr(at, next - at);
        at = next + 1;
        if (token.empty()) continue;
        for (std::size_t k = 0; k < std::size(keys); ++k) {
            const std::size_t n = std::strlen(keys[k]);
            bool same = token.size() >= n;
            for (std::size_t c = 0; same && c < n; ++c)
                same = ascii_lower(token[c]) == keys[k][c];
            if (!same) continue;
            // The first key that matches the start decides; an "=" must follow it at once.
            if (token.size() > n && token[n] == '=') {
                const std::string value = token.substr(n + 1);
                last[k] = value;
                if (k == 4)
                    out.files.push_back(value);
                else if (!seen[k]) {
                    if (k == 0) out.name = value;
                    if (k == 5) out.exec = value;
                    if (k == 6) out.manifest = value;
                }
                seen[k] = true;
            }
            break;
        }
    }
    out.major = std::int16_t(std::atoi(last[1].c_str()));
    out.minor = std::int16_t(std::atoi(last[2].c_str()));
    out.revision = std::int16_t(std::atoi(last[3].c_str()));
    return out;
}

std::string update_release_text(const update_reply_t& r)
{
    char text[512];
    const char letter = r.revision == 0 ? ' ' : char(96 + r.revision);
    std::snprintf(text, sizeof text, "%s ver.%d.%02d%c", r.name.c_str(), r.major, r.minor, letter);
    return text;
}

bool safe_download_name(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (char c : name)
        if (!ascii_is_alnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

bool read_update_manifest(const std::string& text, const std::string& release_key, std::vector<manifest_file_t>& out,
                          std::string& why)
{
    out.clear();
    const std::size_t sig_at = text.rfind("\nsignature ");
    if (!text.starts_with("vellory-update-manifest 1\n") || sig_at == std::string::npos) {
        why = "not a signed update manifest";
        return false;
    }
    std::string signature = text.substr(sig_at + 11);
    while (!signature.empty() && (signature.back() == '\n' || signature.back() == '\r'))
        signature.pop_back();
    const std::string body = text.substr(0, sig_at + 1);
    if (!platform::crypto::ed25519_verify(release_key, body, signature)) {
        why = "the manifest's signature does not match the release key";
        return false;
    }
    for (std::size_t at = body.find('\n') + 1; at < body.size();) {
        const std::size_t next = body.find('\n', at);
        const std::string line = body.substr(at, next - at);
        at = next + 1;
        if (line.empty()) continue;
        char name[256] = {}, digest[65] = {};
        unsigned long long size = 0;
        char extra = 0;
        if (std::sscanf(line.c_str(), "file %255s %llu %64s %c", name, &size, digest, &extra) != 3 ||
            !safe_download_name(name) || std::strlen(digest) != 64) {
            why = "a manifest line is not \"file <name> <size> <sha256>\": " + line.substr(0, 80);
            out.clear();
            return false;
        }
        out.push_back({name, size, digest});
    }
    return true;
}

bool plan_update_downloads(const update_reply_t& reply, const std::vector<manifest_file_t>& manifest,
                           const std::string& server, std::vector<download_t>& out, std::string& why)
{
    out.clear();
    const std::string host = https_host(server);
    if (reply.files.empty()) {
        why = "the reply lists no file";
        return false;
    }
    for (const std::string& url : reply.files) {
        if (host.empty() || https_host(url) != host) {
            why = "a file is not on the update server over https: " + address_for_log(url);
            return false;
        }
        const std::string name = last_component(url);
        const auto listed = std::find_if(manifest.begin(), manifest.end(), [&](auto& f) { return f.name == name; });
        if (!safe_download_name(name) || listed == manifest.end()) {
            why = "a file the signed manifest does not list: " + address_for_log(url);
            return false;
        }
        if (std::any_of(out.begin(), out.end(), [&](const download_t& d) { return d.file.name == name; })) {
            why = "a file listed twice: " + name;
            return false;
        }
        out.push_back({url, *listed});
    }
    const std::string exec = last_component(reply.exec);
    if (!std::any_of(out.begin(), out.end(), [&](const download_t& d) { return d.file.name == exec; })) {
        why = "the installer is not among the verified files";
        out.clear();
        return false;
    }
    return true;
}

std::wstring update_folder()
{
    return update_folder_path();
}

void delete_update_leftovers()
{
    std::string why;
    if (platform::make_private_folder(update_folder_path(), why)) platform::delete_regular_files(update_folder_path());
}

int download_update(const std::vector<download_t>& plan, const std::wstring& folder, update_progress_t& progress)
{
    auto fail = [&](const std::string& line, int kind = update_progress_t::create) {
        update_log("update: " + line);
        progress.failure = kind;
        progress.result = 3;
        return 3;
    };
    std::string why;
    if (!platform::make_private_folder(folder, why)) return fail(why);
    for (std::size_t i = 0; i < plan.size() && !progress.cancel; ++i) {
        const download_t& d = plan[i];
        progress.current = int(i);
        progress.file_written = 0;
        platform::private_file_t file;
        if (!file.create(folder, d.file.name, why)) return fail(why);
        platform::crypto::sha256_t digest;
        bool write_failed = false;
        long status = 0;
        long long length = -1;
        const bool fetched = site_download(
            d.url,
            [&](const char* bytes, std::size_t size) {
                if (progress.cancel) return false;
                // Never more than the manifest allows.
                if (progress.file_written + size > d.file.size || !file.write(bytes, size)) {
                    write_failed = !file.is_open() || progress.file_written + size <= d.file.size;
                    return false;
                }
                digest.update(bytes, size);
                progress.file_written += size;
                progress.written += size;
                return true;
            },
            status, length, "update");
        if (progress.cancel) {
            file.discard();
            break;
        }
        const std::string shown = address_for_log(d.url);
        if (write_failed) {
            file.discard();
            return fail("cannot write " + d.file.name);
        }
        if (!fetched || status < 200 || status >= 300) {
            file.discard();
            return fail("download failed (" + std::to_string(status) + "): " + shown, update_progress_t::transfer);
        }
        // A short read is no complete file: the announced length, the manifest's size and the
        // digest must all agree.
        if (length < 0 || std::uint64_t(length) != d.file.size || progress.file_written != d.file.size ||
            digest.hex() != d.file.sha256) {
            file.discard();
            return fail("the bytes of " + d.file.name + " do not match the signed manifest",
                        update_progress_t::mismatch);
        }
        if (!file.close()) {
            file.discard();
            return fail("cannot write " + d.file.name);
        }
        ++progress.files_done;
    }
    if (progress.cancel) {
        platform::delete_regular_files(folder);
        progress.result = 3;
        return 3;
    }
    progress.result = 1;
    return 1;
}

long update_progress_dialog_proc(dialog::dialog_t& box, const dialog::message_t& m)
{
    update_run_t* run = running_update;
    switch (m.message) {
    case dialog::msg::init_dialog:
        box.set_range(1302, 0, 1000);
        box.set_pos(1302, 0);
        if (!run) {
            box.end(3);
            return 1;
        }
        run->progress.cancel = false;
        run->worker = std::thread([run] { download_update(run->plan, run->folder, run->progress); });
        box.set_timer(update_timer, update_timer_ms);
        box.set_text(1301, progress_text(*run));
        return 1;
    case dialog::msg::timer:
        if (!run || m.id != update_timer) return 0;
        box.set_text(1301, progress_text(*run));
        box.set_pos(1302, int(per_mille_done(*run)));
        if (run->progress.result != 0) {
            if (run->worker.joinable()) run->worker.join();
            box.end(run->progress.result);
        }
        return 1;
    case dialog::msg::close:
    case dialog::msg::command:
        if (m.message == dialog::msg::command && m.id != dialog::id_cancel) return 0;
        if (run && !run->progress.cancel &&
            MessageBoxA(app::main_window, cancel_question, question_title,
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
            MessageBoxA(app::main_window, settings_hint, notice_title, MB_OK);
            run->progress.cancel = true;
        }
        return 1;
    case dialog::msg::destroy:
        // The worker never outlives the dialog: asked to stop, then waited for.
        if (run) {
            run->progress.cancel = true;
            if (run->worker.joinable()) run->worker.join();
        }
        return 0;
    default: return 0;
    }
}

bool is_update_available()
{
    const online_addresses_t& where = online_addresses();
    if (!network_allowed() || where.update_server.empty() || where.release_key.empty()) return false;
    site_request_t query;
    query.url = where.update_server + "?" + update_query_string();
    query.limit = update_reply_limit;
    site_reply_t answer;
    return site_send(query, answer, "update") && parse_update_reply(answer.body).available;
}

bool update_check_wanted()
{
    const online_addresses_t& where = online_addresses();
    return network_allowed() && main_setting_dword("AutoUpdate", 0) != 0 && !where.update_server.empty() &&
           !where.release_key.empty();
}

int run_update_check()
{
    const online_addresses_t where = online_addresses();
    // No key, no check: nothing unsigned is ever fetched.
    if (!network_allowed() || where.update_server.empty() || where.release_key.empty()) return 0;
    delete_update_leftovers();
    site_request_t query;
    query.url = where.update_server + "?" + update_query_string();
    query.limit = update_reply_limit;
    site_reply_t answer;
    if (!site_send(query, answer, "update")) return 0;
    const update_reply_t reply = parse_update_reply(answer.body);
    if (!reply.available) return 0;

    site_request_t manifest_request;
    manifest_request.url = reply.manifest;
    manifest_request.limit = manifest_limit;
    site_reply_t manifest_reply;
    std::vector<manifest_file_t> manifest;
    std::vector<download_t> plan;
    std::string why;
    if (reply.manifest.empty() || https_host(reply.manifest) != https_host(where.update_server)) {
        update_log("update: the reply names no manifest on the update server; nothing is downloaded");
        return 0;
    }
    if (!site_send(manifest_request, manifest_reply, "update")) return 0;
    if (!read_update_manifest(manifest_reply.body, where.release_key, manifest, why) ||
        !plan_update_downloads(reply, manifest, where.update_server, plan, why)) {
        update_log("update: " + why + "; nothing is downloaded");
        return 0;
    }

    const std::string release = update_release_text(reply);
    char question[1024];
    const char letter = reply.revision == 0 ? ' ' : char(96 + reply.revision);
    std::snprintf(question, sizeof question, found_question, reply.name.c_str(), reply.major, reply.minor, letter);
    if (MessageBoxA(app::main_window, question, question_title, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        MessageBoxA(app::main_window, settings_hint, notice_title, MB_OK);
        return 0;
    }

    dialog::template_t layout;
    if (!dialog::load_layout("dialog\\" + std::to_string(update_dialog_id) + ".json", layout)) return 0;
    char caption[1024];
    std::snprintf(caption, sizeof caption, downloading_caption, reply.name.c_str(), reply.major, reply.minor, letter);
    layout.caption = caption;
    update_run_t run;
    run.plan = plan;
    run.folder = update_folder_path();
    running_update = &run;
    int result = 3;
    {
        dialog::dialog_t box(std::move(layout), update_progress_dialog_proc);
        const POINT origin = dialog::centred_origin(app::screen_size, box.rect());
        dialog::renderer_t renderer;
        result = dialog::run_modal(box, 0, origin, [&] { renderer.draw(box, origin.x, origin.y); });
    }
    running_update = nullptr;
    if (run.worker.joinable()) run.worker.join();
    const std::string folder = platform::native_path(run.folder);
    if (result == 1) {
        update_log("update: " + release + " downloaded and verified into \"" + folder + "\"; nothing is started");
        char notice[2048];
        std::snprintf(notice, sizeof notice, downloaded_notice, reply.name.c_str(), reply.major, reply.minor, letter,
                      folder.c_str());
        MessageBoxA(app::main_window, notice, notice_title, MB_OK);
    } else if (!run.progress.cancel) {
        const std::string name = run.plan.empty() ? "" : run.plan[std::size_t(run.progress.current)].file.name;
        const int kind = run.progress.failure;
        const char* format = kind == update_progress_t::transfer   ? download_failed
                             : kind == update_progress_t::mismatch ? mismatch_failed
                                                                   : create_failed;
        MessageBoxA(app::main_window, formatted(format, name).c_str(), failure_title, MB_OK | MB_ICONERROR);
    }
    return 0;
}

} // namespace halvex::system
