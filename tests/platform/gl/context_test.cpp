#include "platform/gl/context.h"

#include <cstdint>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(HeadlessContext, ClearsA1280x720FramebufferAndReadsTheColourBack)
{
    std::string error;
    auto context = platform::gl::context_t::create_headless(&error);
    ASSERT_TRUE(context) << "no headless OpenGL 3.3 context: " << error;
    EXPECT_FALSE(context->has_window());

    GLuint fbo = 0, colour = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1280, 720);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    glViewport(0, 0, 1280, 720);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<std::uint8_t> pixels(1280u * 720u * 4u);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (std::size_t at : {std::size_t{0}, pixels.size() / 2, pixels.size() - 4}) {
        SCOPED_TRACE(at);
        EXPECT_NEAR(pixels[at + 0], 51, 1);
        EXPECT_NEAR(pixels[at + 1], 102, 1);
        EXPECT_NEAR(pixels[at + 2], 153, 1);
        EXPECT_EQ(pixels[at + 3], 255);
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
}

} // namespace
