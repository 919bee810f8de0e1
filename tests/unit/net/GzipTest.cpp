// gzip bodies: what Compress writes, Decompress (and any gzip reader) reads
// back; damaged or cut-off data is refused rather than half-read.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/Gzip.h"

namespace {

using namespace engine;

TEST(Gzip, RoundTripsEmptyTextAndLargeBinaryBodies) {
    std::string binary(300000, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char((i * 7919u) >> 3);
    for (const std::string& body : {std::string(), std::string("{\"events\":[1,2,3]}"), binary}) {
        const auto packed = Gzip::Compress(body);
        ASSERT_TRUE(packed);
        // The gzip magic, so servers that expect gzip accept it.
        ASSERT_GE(packed->size(), 18u);
        EXPECT_EQ(uint8_t((*packed)[0]), 0x1f);
        EXPECT_EQ(uint8_t((*packed)[1]), 0x8b);
        const auto back = Gzip::Decompress(*packed);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, body);
    }
}

TEST(Gzip, RefusesGarbageAndCutOffStreams) {
    const auto packed = Gzip::Compress(std::string(50000, 'x') + "end");
    ASSERT_TRUE(packed);
    EXPECT_FALSE(Gzip::Decompress("not gzip at all"));
    EXPECT_FALSE(Gzip::Decompress(packed->substr(0, packed->size() / 2)));
    EXPECT_FALSE(Gzip::Decompress(packed->substr(0, packed->size() - 4)));  // trailer cut
    std::string flipped = *packed;
    flipped[flipped.size() / 2] ^= 0x55;
    EXPECT_FALSE(Gzip::Decompress(flipped));
}

}  // namespace
