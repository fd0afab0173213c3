#include "base/log.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>

TEST(Log, LinesAreAppendedToTheLogFileWithCrlf)
{
    const std::string dir = testing_env::make_temp_dir("log");
    const std::wstring path = platform::wide_from_utf8(dir + "/vellory_1.log");
    set_log_file_path(path);
    log_printf("%s: %s", "D3DPlane::LoadTexture", hresult_text(E_FAIL));
    const bool saved = log_enabled;
    log_enabled = false;
    log_printf("not written");
    log_enabled = saved;
    log_write_line("raw\r\n");
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/vellory_1.log"), "D3DPlane::LoadTexture: E_FAIL\r\nraw\r\n");
}

TEST(Log, LinesFromBeforeTheFileWasSetReachItWhenHeld)
{
    const std::string dir = testing_env::make_temp_dir("early");
    log_hold_early_lines(true);
    log_write_line("early\r\n");
    set_log_file_path(platform::wide_from_utf8(dir + "/a.log"));
    log_write_line("late\r\n");
    set_log_file_path(L"");
    log_write_line("after\r\n");
    set_log_file_path(platform::wide_from_utf8(dir + "/b.log"));
    set_log_file_path(L"");
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/a.log"), "early\r\nlate\r\n");
    EXPECT_EQ(testing_env::read_file_bytes(dir + "/b.log"), "") << "holding ends once a file is set";
}

TEST(Log, ALogFileThatCannotBeWrittenIsReportedOnceOnStderr)
{
    const std::string dir = testing_env::make_temp_dir("logblocked");
    testing_env::write_file_bytes(dir + "/plain", "x");
    set_log_file_path(platform::wide_from_utf8(dir + "/plain/vellory_1.log"));
    testing::internal::CaptureStderr();
    log_write_line("one\r\n");
    log_write_line("two\r\n");
    const std::string err = testing::internal::GetCapturedStderr();
    set_log_file_path(L"");
    EXPECT_EQ(err, "one\r\nlog: warning: cannot write the log file \"" + dir +
                       "/plain/vellory_1.log\": Not a directory. Log lines go to stderr only.\ntwo\r\n");
}

TEST(Log, HresultTextNamesKnownCodesAndPrintsOthersInHex)
{
    EXPECT_STREQ(hresult_text(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(hresult_text(static_cast<HRESULT>(0x80001234u)), "0x80001234");
}
