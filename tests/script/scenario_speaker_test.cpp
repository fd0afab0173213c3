// Who speaks on a page: the name typed above the text and the face beside the window.
#include "scenario_fixture.h"
#include "script/bindings/function_index.h"

namespace {

using namespace halvex::script;

class ScenarioSpeaker : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        install_script_functions(); // the sample's `_save` among them
        scenario_window_fixture::SetUp();
    }
    // Shows the rest of the page at once, then goes on to the next one.
    void next_page()
    {
        click();
        click();
        frames(2);
    }
    // The page on screen, as the message log keeps it once drawn.
    const MessageLogEntry& shown()
    {
        static const MessageLogEntry none;
        const auto& entries = GetMessageLog().entries;
        return entries.empty() ? none : entries.back();
    }
};

// A page without `_name` is narration: the name of the page before is not typed again, while
// its face stays; `_name` with an empty or '*' name names nobody and takes the face away.
TEST_F(ScenarioSpeaker, NarrationNamesNobodyAndNamingNobodyTakesTheFaceAway)
{
    enter("speakers", "_name('Mina') _face('mina') _text('one') _page(1, 0, false) wait()"
                      " _text('two') _page(2, 0, false) wait()"
                      " _name('') _text('three') _page(3, 0, false) wait()"
                      " _name('Riku') _face('mina') _text('four') _page(4, 0, false) wait()"
                      " _name('*Riku') _text('five') _page(5, 0, false) wait()");
    frames(2);
    struct {
        const char* page;
        const char* name;
        bool face;
    } const pages[] = {
        {"one", "Mina", true}, {"two", "", true}, {"three", "", false}, {"four", "Riku", true}, {"five", "", false},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        ASSERT_EQ(shown().msg.size(), 1u);
        EXPECT_EQ(shown().msg[0], p.page);
        EXPECT_EQ(shown().name, p.name);
        EXPECT_EQ(current_bank().face != nullptr, p.face);
        next_page();
    }
}

TEST_F(ScenarioSpeaker, TheSampleNarrationShowsNeitherNameNorFace)
{
    ASSERT_EQ(ExecScriptLabel(path_of("start").c_str(), "new_game"), 1) << "the sample scenario from the archive";
    frames(3); // through the side trip to the first page
    ASSERT_EQ(GetMessageLog().entries.size(), 1u);
    EXPECT_FALSE(shown().name.empty()) << "the first page has a speaker";
    EXPECT_TRUE(current_bank().face) << "and her face";
    next_page();
    ASSERT_EQ(GetMessageLog().entries.size(), 2u);
    EXPECT_EQ(shown().name, "") << "the narration names nobody";
    EXPECT_FALSE(current_bank().face) << "the speaker's face left with her";
}

} // namespace
