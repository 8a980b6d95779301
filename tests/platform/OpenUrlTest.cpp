/*
 * Checks which addresses OpenUrl accepts, reading back the last one kept.
 */
#include "platform/EngineFixture.h"

#include <string>

namespace {

using namespace enginetest;

class EngineOpenUrlTest : public EngineTest {};

TEST_F(EngineOpenUrlTest, OnlyAPlainHttpsAddressIsOpenedAndHeadlessItIsOnlyKept) {
  EXPECT_TRUE(engine().OpenUrl("https://morvel.example/dashbrawlers"));
  EXPECT_EQ(engine().lastOpenedUrl(), "https://morvel.example/dashbrawlers");
  EXPECT_TRUE(engine().OpenUrl("HTTPS://morvel.example/x?a=1&b=2"));
  EXPECT_EQ(engine().lastOpenedUrl(), "HTTPS://morvel.example/x?a=1&b=2");
  // Covers other schemes, empty hosts, and spaces or control characters in the address. A refusal
  // must also leave the last accepted address in place, capitals in its scheme included, so it is
  // compared again after every attempt.
  for (const char* refused :
       {"http://morvel.example/privacy", "file:///etc/passwd", "javascript:alert(1)", "", "https://",
        "https:///etc/passwd", " https://morvel.example", "https://morvel.example/a b",
        "https://morvel.example/\n--help", "https://morvel.example/\x01", "xhttps://morvel.example"}) {
    EXPECT_FALSE(engine().OpenUrl(refused)) << refused;
    EXPECT_EQ(engine().lastOpenedUrl(), "HTTPS://morvel.example/x?a=1&b=2") << refused;
  }
}

}  // namespace
