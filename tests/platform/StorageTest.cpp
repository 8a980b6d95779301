#include "EngineFixture.h"

#include "platform/Storage.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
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

TEST_F(EngineStorageTest, OnlyARegularFileOfBoundedSizeIsRead) {
  const std::filesystem::path data = temp_.path() / "data";
  ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", data / "zeros");
  std::filesystem::create_directory(data / "folder");
  std::ofstream(data / "huge").seekp(Storage::kMaxReadBytes) << 'x';
  WriteText(data / "small", "{}");
  std::filesystem::create_symlink(data / "small", data / "link");
  // A FIFO with no writer would block a plain open for ever; the test hangs if it does.
  for (const char* name : {"fifo", "zeros", "folder", "huge"}) {
    EXPECT_EQ(storage_.Read(name), std::nullopt) << name;
    EXPECT_NE(storage_.lastError().find(name), std::string::npos) << storage_.lastError();
  }
  EXPECT_EQ(storage_.Read("small"), "{}");
  EXPECT_EQ(storage_.Read("link"), "{}");
}

TEST_F(EngineStorageTest, AFolderThatCannotBeMadeSaysWhy) {
  WriteText(temp_.path() / "data" / "plain", "x");
  EXPECT_FALSE(storage_.CreateFolder("plain/inner"));
  EXPECT_NE(storage_.lastError().find("Not a directory"), std::string::npos) << storage_.lastError();
}

}  // namespace
