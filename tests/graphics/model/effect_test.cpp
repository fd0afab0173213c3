#include "base/path.h"
#include "graphics/model/effect.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(Effect, LoadsSharesAndReportsThatItCannotDrawYet)
{
    halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
    D3DEffect* glare = nullptr;
    ASSERT_EQ(D3D_CreateEffect("shader\\glare.fx", &glare), S_OK);
    ASSERT_EQ(glare->techniques.size(), 1u);
    EXPECT_EQ(glare->FindTechnique("Glare"), 0);
    EXPECT_NE(glare->techniques[0].fragment.find("u_threshold"), std::string::npos);
    D3DEffect* again = nullptr;
    ASSERT_EQ(D3D_CreateEffect("SHADER\\GLARE.FX", &again), S_OK);
    EXPECT_EQ(again, glare) << "shared by path";
    EXPECT_EQ(glare->ref, 2);
    EXPECT_EQ(D3D_FindEffect("shader\\glare.fx"), glare);
    EXPECT_FALSE(ps20_available());
    EXPECT_EQ(glare->Begin(), D3DERR_NOTAVAILABLE) << "no programmable stages: callers fall back";
    EXPECT_EQ(current_effect, nullptr);
    again->Release();
    glare->Release();
    EXPECT_EQ(D3D_FindEffect("shader\\glare.fx"), nullptr);
    D3DEffect* none = nullptr;
    EXPECT_LT(D3D_CreateEffect("shader\\none.fx", &none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST(Effect, MalformedFilesAreRejected)
{
    const char* cases[] = {"", "@vertex\nvoid main(){}\n", "@technique\n", "@technique T\n@vertex\nx\n",
                           "@technique T\n@geometry\n"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        D3DEffect e;
        EXPECT_FALSE(e.Parse(text, std::strlen(text), "bad.fx"));
        EXPECT_TRUE(e.techniques.empty());
    }
}
