// The update check: the server's reply read as it always was, the signed manifest, the plan
// of what may be fetched, and downloads into the private folder that count only when their
// bytes match; nothing downloaded is ever run.
#include "app/application.h"
#include "app/hooks.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "platform/crypto/crypto.h"
#include "platform/win32/file.h"
#include "platform/window/message_box.h"
#include "system/online/fake_site.h"
#include "system/online/loopback_site.h"
#include "system/online/update_check.h"
#include "testing/temp_env.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace halvex::system;
namespace fs = std::filesystem;

std::string folder()
{
    return platform::native_path(update_folder());
}

std::string sign(const std::string& key, const std::string& body)
{
    return body + "signature " + platform::crypto::ed25519_sign(key, body) + "\n";
}

struct release_t {
    std::string private_key, public_key;
    std::string setup = "#!/bin/sh\necho installed\n";
    std::string data = std::string(200000, 'd');
    release_t() { platform::crypto::ed25519_make_key(private_key, public_key); }
    std::string manifest_body() const
    {
        return "vellory-update-manifest 1\nfile setup.bin " + std::to_string(setup.size()) + " " +
               platform::crypto::sha256_hex(setup) + "\nfile data.pak " + std::to_string(data.size()) + " " +
               platform::crypto::sha256_hex(data) + "\n";
    }
    std::string manifest() const { return sign(private_key, manifest_body()); }
};

constexpr const char* reply_text = "101 found\nname=Vellory\nmajor=1\nminor=5\nrevision=2\n"
                                   "manifest=https://update.test/m.txt\nfile=https://update.test/f/setup.bin\n"
                                   "file=https://update.test/f/data.pak\nexec=setup.bin\n";

TEST(UpdateReply, IsReadByItsOldRules)
{
    const update_reply_t r = parse_update_reply("101\nNAME=First\nname=Second\nmajor=1\nmajor=2\nminor=5\n"
                                                "revision=2\nfilexyz=https://update.test/no\nfile=https://update.test/a"
                                                "\nexec=one\nexec=two\nmanifest=https://update.test/m\n");
    EXPECT_TRUE(r.available);
    EXPECT_EQ(r.name, "First") << "keys match without case; the first name counts";
    EXPECT_EQ(r.major, 2) << "the last major counts";
    EXPECT_EQ(r.exec, "one") << "the first exec names the installer";
    EXPECT_EQ(r.files, std::vector<std::string>{"https://update.test/a"}) << "\"filexyz\" is no key";
    EXPECT_EQ(r.manifest, "https://update.test/m");
    EXPECT_EQ(update_release_text(r), "First ver.2.05b");

    struct {
        const char* reply;
        bool available;
        const char* text;
    } cases[] = {
        {"101\nname=A\nmajor=1\nminor=0\nrevision=0\n", true, "A ver.1.00 "},
        {"100 up to date\n", false, ""},
        {"", false, ""},
        {"1010\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const update_reply_t got = parse_update_reply(c.reply);
        EXPECT_EQ(got.available, c.available);
        if (c.available) EXPECT_EQ(update_release_text(got), c.text);
    }
    EXPECT_EQ(parse_update_reply("101\r\nname=A\r\n").name, "A\r") << "lines are split on line feeds only";
}

TEST(UpdateNames, OnlyPlainNamesAreTaken)
{
    for (const char* good : {"setup.bin", "data-1_2.pak", "A"})
        EXPECT_TRUE(safe_download_name(good)) << good;
    for (const char* bad : {"", ".", "..", "../setup.bin", "a/b", "a\\b", "set up", "x\n", "\x82\xa0"})
        EXPECT_FALSE(safe_download_name(bad)) << bad;
}

TEST(UpdateManifest, CountsOnlyWithTheReleaseKeysSignature)
{
    const release_t release;
    std::vector<manifest_file_t> files;
    std::string why;
    ASSERT_TRUE(read_update_manifest(release.manifest(), release.public_key, files, why)) << why;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "data.pak");
    EXPECT_EQ(files[1].size, 200000u);

    const release_t other;
    std::string tampered = release.manifest();
    tampered[tampered.find("200000")] = '3';
    struct {
        const char* name;
        std::string text;
        std::string key;
    } bad[] = {
        {"another key", release.manifest(), other.public_key},
        {"a changed size", tampered, release.public_key},
        {"no signature", release.manifest_body(), release.public_key},
        {"an unsafe name, signed",
         sign(release.private_key,
              "vellory-update-manifest 1\nfile ../x 1 " + platform::crypto::sha256_hex("x") + "\n"),
         release.public_key},
        {"no key configured", release.manifest(), ""},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read_update_manifest(c.text, c.key, files, why));
        EXPECT_TRUE(files.empty());
    }
}

TEST(UpdatePlan, TakesOnlyListedFilesOverHttpsOnTheUpdateHostWithTheInstallerAmongThem)
{
    const release_t release;
    std::vector<manifest_file_t> manifest;
    std::string why;
    ASSERT_TRUE(read_update_manifest(release.manifest(), release.public_key, manifest, why));
    std::vector<download_t> plan;
    ASSERT_TRUE(plan_update_downloads(parse_update_reply(reply_text), manifest, "https://update.test/", plan, why))
        << why;
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].file.name, "setup.bin");

    struct {
        const char* name;
        const char* reply;
    } bad[] = {
        {"another host", "101\nfile=https://elsewhere.test/f/setup.bin\nexec=setup.bin\n"},
        {"plain http", "101\nfile=http://update.test/f/setup.bin\nexec=setup.bin\n"},
        {"a file the manifest lacks", "101\nfile=https://update.test/f/evil.sh\nexec=evil.sh\n"},
        {"no installer among the files", "101\nfile=https://update.test/f/data.pak\nexec=setup.bin\n"},
        {"no exec at all", "101\nfile=https://update.test/f/setup.bin\n"},
        {"no file", "101\nexec=setup.bin\n"},
        {"a name with a query trick", "101\nfile=https://update.test/f/..?x=setup.bin\nexec=setup.bin\n"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(plan_update_downloads(parse_update_reply(c.reply), manifest, "https://update.test/", plan, why));
        EXPECT_TRUE(plan.empty());
    }
}

class UpdateDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        delete_update_leftovers();
        std::string why;
        ASSERT_TRUE(read_update_manifest(release.manifest(), release.public_key, manifest, why));
        ASSERT_TRUE(plan_update_downloads(parse_update_reply(reply_text), manifest, "https://update.test/", plan, why));
        fill(site);
    }
    void fill(fake_site_t& s) const
    {
        s.files["https://update.test/f/setup.bin"] = {release.setup};
        s.files["https://update.test/f/data.pak"] = {release.data};
    }
    void TearDown() override { delete_update_leftovers(); }
    std::vector<std::string> names_in_folder() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    release_t release;
    std::vector<manifest_file_t> manifest;
    std::vector<download_t> plan;
    fake_site_t site;
};

TEST_F(UpdateDownload, VerifiedFilesLandPrivatelyAndNothingIsRun)
{
    online_on_t online(site);
    update_progress_t progress;
    EXPECT_EQ(download_update(plan, update_folder(), progress), 1);
    EXPECT_EQ(names_in_folder(), (std::vector<std::string>{"data.pak", "setup.bin"}));
    EXPECT_EQ(testing_env::read_file_bytes(folder() + "/setup.bin"), release.setup);
    struct stat st {};
    ASSERT_EQ(stat(folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the folder is the user's alone";
    ASSERT_EQ(stat((folder() + "/setup.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "and so are the files; none is made executable";
    EXPECT_EQ(progress.written, release.setup.size() + release.data.size());
    EXPECT_EQ(progress.files_done, 2);
}

TEST_F(UpdateDownload, EveryMismatchEndsAsThreeAndLeavesNoHalfFile)
{
    struct {
        const char* name;
        void (*spoil)(fake_site_t&);
    } cases[] = {
        {"a short body for its announced length",
         [](fake_site_t& s) {
             auto& f = s.files["https://update.test/f/data.pak"];
             f.length = static_cast<long long>(f.body.size());
             f.body.resize(f.body.size() / 2);
         }},
        {"an empty reply",
         [](fake_site_t& s) {
             s.files["https://update.test/f/data.pak"] = {"", -2};
         }},
        {"other bytes of the same size",
         [](fake_site_t& s) { s.files["https://update.test/f/data.pak"].body[10] = 'x'; }},
        {"more bytes than the manifest allows",
         [](fake_site_t& s) { s.files["https://update.test/f/data.pak"].body += "tail"; }},
        {"no Content-Length", [](fake_site_t& s) { s.files["https://update.test/f/data.pak"].length = -1; }},
        {"an error status", [](fake_site_t& s) { s.status = 404; }},
        {"no connection", [](fake_site_t& s) { s.reachable = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete_update_leftovers();
        fake_site_t spoilt;
        fill(spoilt);
        c.spoil(spoilt);
        online_on_t online(spoilt);
        update_progress_t progress;
        EXPECT_EQ(download_update(plan, update_folder(), progress), 3);
        for (const std::string& name : names_in_folder())
            EXPECT_NE(name, "data.pak") << "the failed file is gone";
    }
}

TEST_F(UpdateDownload, CancellingStopsAfterTheCurrentPieceAndEmptiesTheFolder)
{
    online_on_t online(site);
    update_progress_t progress;
    site.on_piece = [&] {
        if (progress.files_done == 1) progress.cancel = true;
    };
    EXPECT_EQ(download_update(plan, update_folder(), progress), 3);
    EXPECT_TRUE(names_in_folder().empty());
}

TEST_F(UpdateDownload, ALinkPlantedUnderAFilesNameIsNeitherFollowedNorDeleted)
{
    const std::string target = testing_env::make_temp_dir("update_target") + "/victim.txt";
    testing_env::write_file_bytes(target, "keep me");
    fs::create_directories(folder());
    fs::create_symlink(target, folder() + "/setup.bin");
    fs::create_directories(folder() + "/sub");
    {
        online_on_t online(site);
        update_progress_t progress;
        EXPECT_EQ(download_update(plan, update_folder(), progress), 3);
    }
    EXPECT_EQ(testing_env::read_file_bytes(target), "keep me");
    delete_update_leftovers();
    EXPECT_TRUE(fs::is_symlink(folder() + "/setup.bin")) << "only regular files are leftovers";
    EXPECT_TRUE(fs::is_directory(folder() + "/sub"));
    EXPECT_EQ(testing_env::read_file_bytes(target), "keep me");
    fs::remove(folder() + "/setup.bin");
    fs::remove(folder() + "/sub");
}

class update_boxes_t final : public platform::window::message_box_host_t {
public:
    std::vector<std::string> texts;
    int answer = IDNO;
    int show(HWND, const char* text, const char*, UINT) override
    {
        texts.push_back(text ? text : "");
        return answer;
    }
};

TEST(UpdateCheck, TheQueryGoesOverHttpsAndAnUntrustedServerIsNoRelease)
{
    release_t release;
    loopback_server_t server(loopback_server_t::tls_t{});
    loopback_server_t stranger(loopback_server_t::tls_t{});
    server.route("GET /update/", {reply_text});
    for (const loopback_server_t* trusted : {&server, &stranger}) {
        SCOPED_TRACE(trusted == &server ? "trusted" : "not trusted");
        online_over_https_t online(server, *trusted);
        online_addresses().release_key = release.public_key;
        EXPECT_EQ(is_update_available(), trusted == &server);
    }
    EXPECT_EQ(server.bodies().size(), 1u) << "only the trusted query reached the server";
}

TEST(UpdateCheck, AsksOnlyAboutASignedReleaseAndAnsweringNoFetchesNothing)
{
    release_t release;
    fake_site_t site;
    update_boxes_t boxes;
    platform::window::set_message_box_host(&boxes);
    online_on_t online(site);
    online_addresses().update_server = "https://update.test/";
    online_addresses().release_key = release.public_key;
    site.answer = reply_text;

    // The reply and the manifest come by the same transport: a bad manifest asks nothing.
    std::string spoiled = release.manifest();
    spoiled[30] ^= 1;
    for (const std::string& manifest : {spoiled, release.manifest()}) {
        boxes.texts.clear();
        site.files.clear();
        fake_site_t* s = &site;
        struct two_t final : site_transport_t {
            fake_site_t* site;
            std::string manifest;
            bool send(const site_request_t& r, site_reply_t& out) override
            {
                if (r.url == "https://update.test/m.txt") {
                    out.status = 200;
                    out.body = manifest;
                    return true;
                }
                return site->send(r, out);
            }
            bool download(const std::string& u, const sink_t& k, long& st, long long& l) override
            {
                return site->download(u, k, st, l);
            }
        } both;
        both.site = s;
        both.manifest = manifest;
        set_site_transport(&both);
        EXPECT_EQ(run_update_check(), 0);
        set_site_transport(&site);
        if (manifest == spoiled)
            EXPECT_TRUE(boxes.texts.empty()) << "no question about an unsigned release";
        else
            ASSERT_EQ(boxes.texts.size(), 2u) << "the question, then the hint after No";
        EXPECT_TRUE(site.downloads.empty());
    }
    EXPECT_EQ(boxes.texts[0].rfind("Vellory ver.1.05b ", 0), 0u);

    online_addresses().release_key.clear();
    const std::size_t asked = site.requests().size();
    EXPECT_EQ(run_update_check(), 0);
    EXPECT_EQ(site.requests().size(), asked) << "no key configured: no check";
    platform::window::set_message_box_host(nullptr);
}

// The whole check on the headless device, its modal dialog run by the frames a test gives it.
class UpdateRun : public ::testing::Test {
protected:
    struct answers_t final : platform::window::message_box_host_t {
        std::deque<int> answers;
        std::vector<std::string> texts;
        std::atomic<int> shown{0}; // read by the download's thread
        int show(HWND, const char* text, const char*, UINT) override
        {
            texts.push_back(text ? text : "");
            ++shown;
            if (answers.empty()) return IDNO;
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
    };
    // Serves the reply and the manifest to requests, files to downloads.
    struct server_t final : site_transport_t {
        fake_site_t files;
        std::string manifest;
        bool send(const site_request_t& r, site_reply_t& out) override
        {
            out.status = 200;
            out.body = r.url == "https://update.test/m.txt" ? manifest : reply_text;
            return true;
        }
        bool download(const std::string& u, const sink_t& k, long& st, long long& l) override
        {
            return files.download(u, k, st, l);
        }
    };
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        ASSERT_TRUE(D3DApplication::Create(nullptr, 1280, 720)) << "no headless device: " << d3d9_last_error();
        using namespace halvex::app;
        IDirect3DDevice9* device = d3d_application()->device;
        add_frame_hook(frame_slot::device_check, [](const frame_args_t&) { return true; });
        add_frame_hook(frame_slot::begin_scene,
                       [device](const frame_args_t&) { return SUCCEEDED(device->BeginScene()); });
        add_frame_hook(frame_slot::end_scene, [device](const frame_args_t&) { return SUCCEEDED(device->EndScene()); });
        hooks.input_ended = [] { return false; };
        hooks.after = [this](unsigned) {
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        hooks.done = [this] { return stop_after && frames >= stop_after; };
        hook_frames_before_main_loop(&hooks);
        platform::window::set_message_box_host(&boxes);
        server.manifest = release.manifest();
        server.files.files["https://update.test/f/setup.bin"] = {release.setup};
        server.files.files["https://update.test/f/data.pak"] = {release.data};
        delete_update_leftovers();
    }
    void TearDown() override
    {
        delete_update_leftovers();
        platform::window::set_message_box_host(nullptr);
        halvex::app::hook_frames_before_main_loop(nullptr);
        halvex::app::clear_frame_hooks();
        D3DApplication::Release();
        halvex::paths::set_program_folder(L"");
    }
    int check()
    {
        fake_site_t unused;
        online_on_t online(unused);
        set_site_transport(&server);
        online_addresses().update_server = "https://update.test/";
        online_addresses().release_key = release.public_key;
        return run_update_check();
    }
    release_t release;
    server_t server;
    answers_t boxes;
    halvex::app::frame_hooks_t hooks;
    unsigned frames = 0, stop_after = 0;
};

TEST_F(UpdateRun, YesDownloadsEveryFileWithProgressAndNamesTheFolderWithoutRunningAnything)
{
    boxes.answers = {IDYES};
    EXPECT_EQ(check(), 0) << "nothing is started, whatever was downloaded";
    ASSERT_EQ(boxes.texts.size(), 2u) << "the question, then where the release is";
    EXPECT_NE(boxes.texts[1].find(folder()), std::string::npos) << boxes.texts[1];
    EXPECT_EQ(testing_env::read_file_bytes(folder() + "/data.pak"), release.data);
    EXPECT_EQ(testing_env::read_file_bytes(folder() + "/setup.bin"), release.setup);
    EXPECT_GT(frames, 0u) << "the progress dialog ran frames";
}

TEST_F(UpdateRun, ClosingTheDialogAsksAndCancellingEmptiesTheFolder)
{
    // The first piece waits for the cancel question, so that the close comes while the
    // download runs however slow the frames are; later pieces stay slow.
    server.files.on_piece = [this] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (boxes.shown < 2 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    };
    stop_after = 3;
    boxes.answers = {IDYES, IDYES};
    EXPECT_EQ(check(), 0);
    ASSERT_GE(boxes.texts.size(), 3u) << "the question, the cancel question and the hint";
    EXPECT_TRUE(fs::is_empty(folder())) << "what was fetched is gone";
}

} // namespace
