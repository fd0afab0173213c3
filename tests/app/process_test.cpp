#include "app/process.h"

#include <gtest/gtest.h>

TEST(Process, TheStackTracksConstructionAndFindsTheTopmostByName)
{
    ASSERT_TRUE(process_stack().empty());
    auto* a = new CProcess("Script");
    auto* b = new CProcess("Battle");
    auto* c = new CProcess("Script");
    EXPECT_EQ(top_process(), c);
    EXPECT_EQ(a->ref_count, 1);
    EXPECT_EQ(a->active, 1);
    EXPECT_EQ(a->visible, 1);

    auto it = find_process("Script");
    ASSERT_NE(it, process_stack().rend());
    EXPECT_EQ(*it, c) << "the topmost match";
    EXPECT_EQ(*(it + 1), b) << "the next element of the reverse iterator is the one below";
    EXPECT_EQ(find_process("Title"), process_stack().rend());
    EXPECT_EQ(find_process_ptr("Battle"), b);

    EXPECT_EQ(bring_process_to_top(a), a);
    EXPECT_EQ(process_stack(), (std::vector<CProcess*>{b, c, a}));

    a->AddRef();
    a->Release();
    EXPECT_EQ(top_process(), a);
    a->Release();
    b->Release();
    c->Release();
    EXPECT_TRUE(process_stack().empty());
}
