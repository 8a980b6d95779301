#include "EngineFixture.h"

#include "platform/Storage.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

class EngineStorageTest : public ::testing::Test {
 protected:
  TempFolder temp_;
  Storage storage_{(temp_.path() / "data").string()};
};

TEST_F(EngineStorageTest, ReplacingWriteSwapsTheWholeFileAndLeavesNoTemporaryBehind) {
  ASSERT_TRUE(storage_.CreateFolder("saves"));
  ASSERT_TRUE(storage_.WriteReplace("saves/progress.json", std::string(100000, 'x')));
  const std::string shorter("{\"coins\":3}\n\0binary", 20);
  ASSERT_TRUE(storage_.WriteReplace("saves/progress.json", shorter)) << storage_.lastError();
  EXPECT_EQ(storage_.Read("saves/progress.json"), shorter);
  EXPECT_EQ(storage_.List("saves"), (Log{"progress.json"}));
  EXPECT_TRUE(storage_.lastError().empty());
}

struct FaultCase {
  const char* name;
  Storage::Fault fault;
  const char* step;
};

class EngineStorageFaultTest : public EngineStorageTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(EngineStorageFaultTest, FailedReplacingWriteKeepsTheOldFileAndRemovesItsTemporary) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(storage_.WriteReplace("progress.json", "old"));
  storage_.fault = c.fault;
  EXPECT_FALSE(storage_.WriteReplace("progress.json", "new and longer"));
  EXPECT_NE(storage_.lastError().find(c.step), std::string::npos) << storage_.lastError();
  EXPECT_EQ(storage_.Read("progress.json"), "old");
  EXPECT_EQ(storage_.List(""), (Log{"progress.json"}));

  // A file that did not exist is not created half-way either.
  EXPECT_FALSE(storage_.WriteReplace("fresh.json", "data"));
  EXPECT_FALSE(storage_.Exists("fresh.json"));
  EXPECT_EQ(storage_.List(""), (Log{"progress.json"}));

  storage_.fault = Storage::Fault::None;
  EXPECT_TRUE(storage_.WriteReplace("progress.json", "new and longer"));
  EXPECT_EQ(storage_.Read("progress.json"), "new and longer");
}

INSTANTIATE_TEST_SUITE_P(Steps, EngineStorageFaultTest,
                         ::testing::Values(FaultCase{"Open", Storage::Fault::Open, "open"},
                                           FaultCase{"Write", Storage::Fault::Write, "write"},
                                           FaultCase{"Sync", Storage::Fault::Sync, "sync"},
                                           FaultCase{"Rename", Storage::Fault::Rename, "rename"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineStorageTest, PathsThatLeaveTheFolderAreRefused) {
  for (const char* path : {"../outside.json", "saves/../../outside.json", "/tmp/outside.json", ""}) {
    EXPECT_EQ(storage_.Resolve(path), "") << path;
    EXPECT_FALSE(storage_.WriteReplace(path, "x")) << path;
    EXPECT_EQ(storage_.Read(path), std::nullopt) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "outside.json"));
  EXPECT_EQ(storage_.Read("missing.json"), std::nullopt);
  // Into a folder that does not exist fails cleanly rather than creating it.
  EXPECT_FALSE(storage_.WriteReplace("nowhere/file.json", "x"));
  EXPECT_FALSE(storage_.IsFolder("nowhere"));
}

}  // namespace
