// The GL table is filled from whatever the context resolves: a required entry
// point it lacks means no renderer (one error, the table left alone), never a
// null pointer for a draw to call; an optional one may be absent.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlFunctions.h"

namespace {

using engine::gl::Api;

// One distinct address per name (its string in a set); nothing ever calls them.
std::set<std::string> resolvedNames;
std::string withheld;

void* FakeResolve(const char* name) {
    if (withheld == name) return nullptr;
    return const_cast<char*>(resolvedNames.insert(name).first->c_str());
}

struct GlFunctions : ::testing::Test {
    Api saved = engine::gl::api;
    void TearDown() override {
        engine::gl::api = saved;
        withheld.clear();
    }
};

TEST_F(GlFunctions, AMissingRequiredEntryPointLeavesTheTableAndNamesIt) {
    for (const char* name : {"glDrawElementsInstanced", "glActiveTexture", "glViewport", "glGetStringi"}) {
        SCOPED_TRACE(name);
        engine::gl::api = Api{};
        withheld = name;
        engine::LogCapture log;
        EXPECT_FALSE(engine::gl::Load(FakeResolve));
        const Api empty{};
        EXPECT_EQ(std::memcmp(&engine::gl::api, &empty, sizeof(Api)), 0);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(name));
    }
}

TEST_F(GlFunctions, EveryEntryPointIsResolvedByItsOwnName) {
    engine::gl::api = Api{};
    engine::LogCapture log;
    ASSERT_TRUE(engine::gl::Load(FakeResolve));
    EXPECT_TRUE(log.Lines().empty());
#define LC_EXPECT_RESOLVED(type, name) \
    EXPECT_EQ(reinterpret_cast<void*>(engine::gl::api.name), FakeResolve("gl" #name)) << "gl" #name;
    LC_GL_REQUIRED(LC_EXPECT_RESOLVED)
    LC_GL_OPTIONAL(LC_EXPECT_RESOLVED)
#undef LC_EXPECT_RESOLVED
    // The call-site names are the table's pointers.
    EXPECT_EQ(reinterpret_cast<void*>(glDrawArrays), FakeResolve("glDrawArrays"));
}

TEST_F(GlFunctions, AMissingOptionalEntryPointIsNoError) {
    withheld = "glTexStorage2D";
    engine::LogCapture log;
    ASSERT_TRUE(engine::gl::Load(FakeResolve));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(glTexStorage2D, nullptr);
    EXPECT_NE(glTexSubImage2D, nullptr);
}

}  // namespace
