/*
 * Records a session's input in memory and, at the end, writes it as a numbered file and prunes the
 * older ones. Start picks the file's number and reserves the body, Capture then encodes each
 * frame's queued input into it, and NoteScore raises the best score the header will carry. Keep
 * joins header and body, and only after the write succeeds does it choose which recordings stay.
 */
#include "app/ReplayRecorder.h"

#include "platform/Input.h"
#include "platform/Storage.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view kPrefix = "run-";
constexpr std::string_view kSuffix = ".dbr";
// Worst case of one encoded frame: clock, flags, 255 pointers, every key, 8 background changes.
constexpr std::size_t kMaxFrameBytes = 8 + 1 + 1 + 255 * 14 + 1 + 2 * 64 + 1 + 8;

// The number of a file this recorder wrote, or -1 for any other file.
long long Number(std::string_view file) {
  // The length test demands at least one digit and keeps prefix and suffix from overlapping.
  if (file.size() <= kPrefix.size() + kSuffix.size() || !file.starts_with(kPrefix) ||
      !file.ends_with(kSuffix))
    return -1;
  const std::string_view digits = file.substr(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
  long long n = -1;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The digits must be used up to the end, so "run-12x.dbr" is not counted as a recording.
  return r.ec == std::errc() && r.ptr == digits.data() + digits.size() ? n : -1;
}

}  // namespace

void ReplayRecorder::Start(Storage& storage, Replay header) {
  long long last = 0;
  for (const std::string& f : storage.List(kFolder)) last = std::max(last, Number(f));
  char file[40];
  // Eight padded digits make names sort by age, which Kept relies on. After run-00000007.dbr comes
  // run-00000008.dbr; with no recordings the first is 1.
  std::snprintf(file, sizeof file, "%s%08lld%s", kPrefix.data(), last + 1, kSuffix.data());
  header_ = std::move(header);
  header_.name = std::string(kFolder) + "/" + file;
  header_.bestScore = 0;
  body_.clear();
  body_.reserve(kBodyRoom);
  frames_ = 0;
  full_ = false;
  started_ = true;
}

void ReplayRecorder::Capture(const Input& input, double clock) {
  if (!started_ || full_) return;
  // A worst-case frame must still fit in the reserved room, so encoding does not reallocate during
  // play. Once full, later frames are dropped too, leaving an unbroken run from the start.
  if (body_.size() + kMaxFrameBytes > body_.capacity()) {
    full_ = true;
    return;
  }
  Replay::Frame f;
  f.clock = clock;
  const std::vector<PointerEvent>& pointers = input.queuedPointers();
  // The file counts a frame's pointers in one byte, so just the first 255 are recorded.
  f.pointerCount =
      static_cast<std::uint8_t>(std::min<std::size_t>(pointers.size(), Replay::kMaxPointersPerFrame));
  for (std::size_t k = 0; k < static_cast<std::size_t>(Input::Key::Count); ++k) {
    const auto key = static_cast<Input::Key>(k);
    if (input.queuedKeyDown(key)) f.keysDown |= std::uint64_t{1} << k;
    if (input.queuedKeyUp(key)) f.keysUp |= std::uint64_t{1} << k;
  }
  f.backgroundCount = static_cast<std::uint8_t>(input.queuedBackgroundCount());
  for (int i = 0; i < f.backgroundCount; ++i)
    if (input.queuedBackground(i)) f.backgrounds |= static_cast<std::uint8_t>(1u << i);
  Replay::EncodeFrame(body_, f, pointers.data());
  ++frames_;
}

// Call after Start, which resets the best score to 0.
void ReplayRecorder::NoteScore(int score) { header_.bestScore = std::max(header_.bestScore, score); }

// Keeps the newest kKept files plus the best-scoring one. If kKept were 2 and files 1 to 5 scored
// 10, 90, 90, 20, 30, then 4 and 5 stay as newest and 2 as best.
std::vector<std::string> ReplayRecorder::Kept(std::vector<std::pair<std::string, int>> files) {
  std::sort(files.begin(), files.end());
  std::vector<std::string> kept;
  const std::size_t firstNew = files.size() > kKept ? files.size() - kKept : 0;
  for (std::size_t i = firstNew; i < files.size(); ++i) kept.push_back(files[i].first);
  // The first run to reach the best score is the one that set it.
  const auto best = std::max_element(files.begin(), files.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  if (best != files.end() && std::find(kept.begin(), kept.end(), best->first) == kept.end())
    kept.insert(kept.begin(), best->first);
  return kept;
}

bool ReplayRecorder::Keep(Storage& storage, std::string& error) {
  if (!started_) return true;
  if (!storage.IsFolder(kFolder) && !storage.CreateFolder(kFolder)) {
    error = "cannot create the folder " + storage.Resolve(kFolder);
    return false;
  }
  // Written before the folder is listed, so the new recording takes part in the pruning with its
  // own score.
  if (!storage.WriteReplace(header_.name, header_.Assemble(body_, frames_))) {
    error = storage.lastError();
    return false;
  }
  std::vector<std::pair<std::string, int>> files;
  for (const std::string& f : storage.List(kFolder)) {
    if (Number(f) < 0) continue;
    const std::string path = std::string(kFolder) + "/" + f;
    Replay r;
    const std::optional<std::string> bytes = storage.Read(path);
    // A file that is no replay any more scores nothing, so only its age can keep it.
    const int score =
        bytes && bytes->size() <= Replay::kMaxFileBytes && Replay::ParseHeader(*bytes, r) ? r.bestScore : -1;
    files.emplace_back(path, score);
  }
  const std::vector<std::string> kept = Kept(files);
  for (const auto& [path, score] : files)
    if (std::find(kept.begin(), kept.end(), path) == kept.end()) storage.Delete(path);
  return true;
}
