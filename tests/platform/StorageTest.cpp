/*
 * Exercises file storage against a real temporary folder, through direct replacing writes and
 * through queued ones that a separate writer carries out. Both kinds fill a temporary file beside
 * the target and rename it into place, so the tests inject a fault at each step and check that the
 * old content survives. Queued failures wait until Flush() or a frame delivers them to their
 * callback. To observe writes that are still pending, a fixture blocks the writer on a FIFO, then
 * releases it. The remaining tests cover path limits, what may be read, and error text.
 */
#include "EngineFixture.h"

#include "platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace enginetest;
using enginetest::PrintTo;

class EngineStorageTest : public ::testing::Test {
 protected:
  TempFolder temp_;
  // Built after temp_, whose path it needs, and destroyed before it, so the folder outlives any
  // writes the storage still has to finish.
  Storage storage_{(temp_.path() / "data").string()};
};

TEST_F(EngineStorageTest, ReplacingWriteSwapsTheWholeFileAndLeavesNoTemporaryBehind) {
  ASSERT_TRUE(storage_.CreateFolder("saves"));
  ASSERT_TRUE(storage_.WriteReplace("saves/progress.json", std::string(100000, 'x')));
  // The explicit length keeps the embedded zero byte; built from the pointer alone, the string
  // would stop after 12 characters. Following 100000 bytes with only 20 would also expose an
  // overwrite in place that left the old tail behind.
  const std::string shorter("{\"coins\":3}\n\0binary", 20);
  ASSERT_TRUE(storage_.WriteReplace("saves/progress.json", shorter)) << storage_.lastError();
  EXPECT_EQ(storage_.Read("saves/progress.json"), shorter);
  // The listing holds the target alone, which shows that the temporary file is gone.
  EXPECT_EQ(storage_.List("saves"), (Log{"progress.json"}));
  EXPECT_TRUE(storage_.lastError().empty());
}

// One step of a replacing write to break, with the word that the resulting error must contain.
struct FaultCase {
  const char* name;
  Storage::Fault fault;
  const char* step;
};

class EngineStorageFaultTest : public EngineStorageTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(EngineStorageFaultTest, FailedReplacingWriteKeepsTheOldFileAndRemovesItsTemporary) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(storage_.WriteReplace("progress.json", "old"));
  // The fault stays in force for every direct write until it is reset, so it also hits the write
  // of fresh.json below.
  storage_.fault = c.fault;
  EXPECT_FALSE(storage_.WriteReplace("progress.json", "new and longer"));
  EXPECT_NE(storage_.lastError().find(c.step), std::string::npos) << storage_.lastError();
  EXPECT_EQ(storage_.Read("progress.json"), "old");
  EXPECT_EQ(storage_.List(""), (Log{"progress.json"}));

  // A file that did not exist is not created half-way either.
  EXPECT_FALSE(storage_.WriteReplace("fresh.json", "data"));
  EXPECT_FALSE(storage_.Exists("fresh.json"));
  EXPECT_EQ(storage_.List(""), (Log{"progress.json"}));

  // The same write succeeds once the fault is cleared, so a failure leaves nothing behind that
  // blocks a retry.
  storage_.fault = Storage::Fault::None;
  EXPECT_TRUE(storage_.WriteReplace("progress.json", "new and longer"));
  EXPECT_EQ(storage_.Read("progress.json"), "new and longer");
}

// Applies to both parameterised tests of this fixture, including the one defined below, so four
// faults give eight tests.
INSTANTIATE_TEST_SUITE_P(Steps, EngineStorageFaultTest,
                         ::testing::Values(FaultCase{"Open", Storage::Fault::Open, "open"},
                                           FaultCase{"Write", Storage::Fault::Write, "write"},
                                           FaultCase{"Sync", Storage::Fault::Sync, "sync"},
                                           FaultCase{"Rename", Storage::Fault::Rename, "rename"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EngineStorageFaultTest, AFailedQueuedWriteKeepsTheOldFileAndIsReported) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(storage_.WriteReplace("progress.json", "old"));
  storage_.fault = c.fault;
  Log failures;
  // The callback fills a local by reference, so it has to run before the test returns; the Flush()
  // below sees to that. It copies the text into its own strings rather than keeping the Failure.
  ASSERT_TRUE(storage_.QueueReplace("progress.json", "new and longer", [&](const Storage::Failure& f) {
    failures.push_back(std::string(f.relative) + ": " + std::string(f.error));
  }));
  // The fault in force at queuing is the one that applies.
  storage_.fault = Storage::Fault::None;
  // Drain() lets the write finish without running callbacks, so the failure is already waiting
  // when the log is found empty. Flush() then delivers it.
  storage_.Drain();
  EXPECT_TRUE(failures.empty()) << "reported on the game thread only, when collected";
  storage_.Flush();
  ASSERT_EQ(failures.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(failures[0].rfind("progress.json: ", 0), 0u) << failures[0];
  EXPECT_NE(failures[0].find(c.step), std::string::npos) << failures[0];
  EXPECT_EQ(storage_.Read("progress.json"), "old");
  EXPECT_EQ(storage_.List(""), (Log{"progress.json"}));
}

// Holds the writer on a first write until Release(): opening a FIFO to write waits for a reader.
class EngineStorageQueueTest : public EngineStorageTest {
 protected:
  // Runs before the members are destroyed. The writer must be freed first, since the storage's
  // destructor finishes queued writes and would wait for ever on the FIFO. The reader must be
  // joined, because destroying a joinable std::thread ends the program.
  void TearDown() override {
    if (held_) Release();
    if (reader_.joinable()) reader_.join();
  }
  void Hold() {
    // The FIFO takes the name that the writer uses for the temporary file of held.json, so the
    // writer opens it instead of creating a regular file.
    ASSERT_EQ(::mkfifo((Data() / "held.json.tmp").c_str(), 0644), 0);
    ASSERT_TRUE(storage_.QueueReplace("held.json", "held", [this](const Storage::Failure& f) {
      failures_.push_back(std::string(f.relative));
    }));
    // Set only once both steps have worked. A failed assertion leaves just this function, and with
    // the flag still false TearDown() starts no reader that would wait for a writer that never
    // comes.
    held_ = true;
  }
  void Release() {
    // Cleared first so that TearDown() does not release again: assigning to a reader_ that is
    // still joinable would end the program.
    held_ = false;
    // Opening a FIFO to read also waits for the other end, so this runs on its own thread. Reading
    // on until the writer closes lets the held write go through; a failed open skips both the loop
    // and the close.
    reader_ = std::thread([fifo = Data() / "held.json.tmp"] {
      const int fd = ::open(fifo.c_str(), O_RDONLY);
      char buffer[64];
      while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
      }
      if (fd >= 0) ::close(fd);
    });
  }
  // The storage's root as a plain path, for looking at the disk itself without the queue's view of
  // it.
  fs::path Data() const { return temp_.path() / "data"; }

  bool held_ = false;
  std::thread reader_;
  Log failures_;
};

TEST_F(EngineStorageQueueTest, QueuedWritesAreSeenAtOnceAndTheLaterOfTwoWins) {
  Hold();
  ASSERT_TRUE(storage_.QueueReplace("saves/progress.json", "first", {}, true));
  ASSERT_TRUE(storage_.QueueReplace("saves/progress.json", "second", {}, true));
  // The disk has no such folder yet, so the answers that follow can come only from the queued
  // writes.
  ASSERT_FALSE(fs::exists(Data() / "saves")) << "nothing may reach the disk past the held write";
  EXPECT_EQ(storage_.Read("saves/progress.json"), "second");
  EXPECT_TRUE(storage_.Exists("saves/progress.json"));
  EXPECT_TRUE(storage_.IsFolder("saves"));
  // The writer's own temporary file is gone once it is done; none of these waits for it.
  EXPECT_FALSE(storage_.Exists("saves/progress.json.tmp"));
  EXPECT_FALSE(storage_.Delete("saves/progress.json.tmp"));
  Release();
  // The folder is made by the writer, so listing it waits for the write.
  EXPECT_EQ(storage_.List("saves"), (Log{"progress.json"}));
  EXPECT_EQ(ReadText(Data() / "saves" / "progress.json"), "second");
  storage_.Flush();
  EXPECT_EQ(failures_, (Log{"held.json"})) << "a FIFO cannot be synced";
  EXPECT_FALSE(fs::exists(Data() / "held.json.tmp"));
}

// Without the wait, the queued write could land after the direct one and bring back "queued", or
// recreate b.json after its deletion. The final Flush() gives any such late write time to show
// itself before the disk is checked.
TEST_F(EngineStorageQueueTest, WritingOrDeletingAPathWaitsForItsQueuedWrite) {
  Hold();
  ASSERT_TRUE(storage_.QueueReplace("a.json", "queued"));
  ASSERT_TRUE(storage_.QueueReplace("b.json", "queued"));
  Release();
  EXPECT_TRUE(storage_.WriteReplace("a.json", "direct"));
  EXPECT_TRUE(storage_.Delete("b.json"));
  storage_.Flush();
  EXPECT_EQ(ReadText(Data() / "a.json"), "direct");
  EXPECT_FALSE(fs::exists(Data() / "b.json"));
}

TEST_F(EngineStorageTest, DestroyingTheStorageFinishesItsQueuedWrites) {
  const fs::path root = temp_.path() / "other";
  {
    // The inner scope ends the storage's life with no Flush() or Drain(), leaving its destructor
    // alone to complete the three writes. Each file is filled with the first letter of its path,
    // hence 's' for both files under saves.
    Storage storage(root.string());
    for (const char* name : {"saves/a.json", "saves/b.json", "c.json"})
      ASSERT_TRUE(storage.QueueReplace(name, std::string(50000, name[0]), {}, true));
  }
  EXPECT_EQ(ReadText(root / "saves" / "a.json"), std::string(50000, 's'));
  EXPECT_EQ(ReadText(root / "saves" / "b.json"), std::string(50000, 's'));
  EXPECT_EQ(ReadText(root / "c.json"), std::string(50000, 'c'));
}

TEST_F(EngineTest, TheFrameReportsAQueuedWritesFailure) {
  engine().storage.fault = Storage::Fault::Rename;
  std::string error;
  ASSERT_TRUE(engine().storage.QueueReplace("progress.json", "x",
                                            [&](const Storage::Failure& f) { error = f.error; }));
  // Finishing the write first means that the failure is ready to collect, so a single frame is
  // enough to report it.
  engine().storage.Drain();
  EXPECT_EQ(error, "");
  RunFrames(1);
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
}

TEST_F(EngineStorageTest, PathsThatLeaveTheFolderAreRefused) {
  // The cases climb out directly, climb out after first going down, start at the root of the file
  // system, or name nothing. The first would land beside the data folder, which is where the check
  // after the loop looks.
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
  // Seeking to the limit and writing one byte gives a file one byte too large without writing the
  // rest. The unnamed stream closes at the end of the statement, so the size is final before the
  // read.
  std::ofstream(data / "huge").seekp(Storage::kMaxReadBytes) << 'x';
  WriteText(data / "small", "{}");
  std::filesystem::create_symlink(data / "small", data / "link");
  // A FIFO with no writer would block a plain open for ever; the test hangs if it does.
  for (const char* name : {"fifo", "zeros", "folder", "huge"}) {
    EXPECT_EQ(storage_.Read(name), std::nullopt) << name;
    EXPECT_NE(storage_.lastError().find(name), std::string::npos) << storage_.lastError();
  }
  EXPECT_EQ(storage_.Read("small"), "{}");
  // A link to a regular file is followed, so it is the target that decides: the link to /dev/zero
  // is refused, this one is read.
  EXPECT_EQ(storage_.Read("link"), "{}");
}

TEST_F(EngineStorageTest, AFolderThatCannotBeMadeSaysWhy) {
  // A regular file stands where the parent folder would have to be, so the system refuses to
  // create anything beneath it and its own reason must reach lastError().
  WriteText(temp_.path() / "data" / "plain", "x");
  EXPECT_FALSE(storage_.CreateFolder("plain/inner"));
  EXPECT_NE(storage_.lastError().find("Not a directory"), std::string::npos) << storage_.lastError();
}

}  // namespace
