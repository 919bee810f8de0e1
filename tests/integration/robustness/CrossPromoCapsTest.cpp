// The promotion service cannot make the game hold an unbounded reply or
// video: at the cap it is taken, one byte past it the transfer is cut off
// with an error and what the cache held before stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "services/crosspromo/CrossPromoRestClient.h"
#include "services/crosspromo/GameModel.h"
#include "unit/crosspromo/CrossPromoHarness.h"

using namespace crosspromo_test;

namespace {

class CrossPromoCaps : public CrossPromoHarness {
protected:
    // A reply of exactly `size` bytes (JSON allows the trailing blanks).
    std::string ReplyOfSize(size_t size) const {
        std::string reply = ReplyWith(2, /*firstTime=*/2, /*buffer=*/0);
        reply.resize(size, ' ');
        return reply;
    }
    // A reply promoting video 2 from an address that serves `bytes` bytes.
    std::string ReplyWithVideoOf(size_t bytes) {
        std::string asset = AssetJson(2);
        const std::string from = server.Url("/videos/2.mp4");
        asset.replace(asset.find(from), from.size(), server.Url("/sized/" + std::to_string(bytes)));
        return ReplyJson({AssetJson(1), asset}, /*firstTime=*/2, /*buffer=*/0);
    }
    void SetUp() override {
        CrossPromoHarness::SetUp();
        server.server.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'v'), "video/mp4");
        });
    }
    // One fetch cycle with video 1 already cached from an earlier session.
    void RunCycle(const std::string& reply) {
        VexaCrossPromo::ResetForTests();
        std::error_code ec;
        fs::remove_all(cache, ec);
        engine::SettingsStore::DeleteAll();
        PreCache(1);
        log.Clear();
        Reply(reply);
        VexaCrossPromo::Init();
        ASSERT_TRUE(CycleDone());
    }
    bool CachedVideoIntact() const {
        std::ifstream in(cache / "1" / "promo1.mp4", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == clips()[0] && HasRecord(1);
    }
};

}  // namespace

TEST_F(CrossPromoCaps, ReplyIsTakenAtTheCapAndCutOffOneBytePastIt) {
    RunCycle(ReplyOfSize(GameModel::kMaxReplyBytes));
    ASSERT_NE(VexaCrossPromo::Info().CurrentGame, nullptr);
    EXPECT_TRUE(Cached(2));

    RunCycle(ReplyOfSize(GameModel::kMaxReplyBytes + 1));
    EXPECT_EQ(VexaCrossPromo::Info().CurrentGame, nullptr);
    EXPECT_TRUE(log.Contains("response body larger than " + std::to_string(GameModel::kMaxReplyBytes)));
    EXPECT_FALSE(Cached(2));
    EXPECT_TRUE(CachedVideoIntact());
    // What the cache held is still what the view can show.
    ASSERT_EQ(VexaCrossPromo::Info().Assets.size(), 1u);
    EXPECT_EQ(VexaCrossPromo::Info().Assets[0]->id, 1);
}

TEST_F(CrossPromoCaps, VideoIsTakenAtTheCapAndCutOffOneBytePastIt) {
    RunCycle(ReplyWithVideoOf(CrossPromoRestClient::MAX_VIDEO_BYTES));
    EXPECT_TRUE(Cached(2));
    EXPECT_EQ(fs::file_size(cache / "2" / "promo2.mp4"), CrossPromoRestClient::MAX_VIDEO_BYTES);

    RunCycle(ReplyWithVideoOf(CrossPromoRestClient::MAX_VIDEO_BYTES + 1));
    EXPECT_TRUE(log.Contains("Failed to download file in cache: response body larger than"));
    EXPECT_FALSE(Cached(2));
    EXPECT_FALSE(fs::exists(cache / "2"));
    EXPECT_TRUE(CachedVideoIntact());
}
