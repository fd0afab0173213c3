// Back to the title from the system menu, as tests/fixtures/play/back_to_title.log plays it on
// the sample's first page: the question is answered yes, the scenario starts again at "start"'s
// "restart", which shows the title under the system menu; the menu stays open until Escape
// closes it, and the sample's "post_restart" hook, broken on purpose, is reported while the plain
// sound takes its place.
#include "run_program.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(BackToTheTitle, TheSystemMenusQuestionAnsweredYesRestartsTheScenario)
{
    const std::string root = testing_env::make_temp_dir("title");
    const std::string input = testing_env::source_dir() + "/tests/fixtures/play/back_to_title.log";
    ASSERT_EQ(run_program(root, {"--input-log", input, "--frames", "700"}), 0);
    const auto log = lines_of(testing_env::read_file_bytes(program_log_path(root)));
    const char* const in_order[] = {"start: back at top",
                                    "system_voice: pre_restart",
                                    "start: entered at restart",
                                    "system_voice: post_restart",
                                    "start: restart",
                                    "title: menu"};
    auto at = log.begin();
    for (const char* line : in_order) {
        const auto found = std::find(at, log.end(), line);
        ASSERT_NE(found, log.end()) << "no \"" << line << "\" after line " << (at - log.begin());
        at = found + 1;
    }
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("system_voice.post_restart") != std::string::npos &&
               l.find("the title bell is cracked") != std::string::npos;
    })) << "the broken hook is reported";
}

} // namespace
