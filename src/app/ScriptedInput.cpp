#include "app/ScriptedInput.h"

#include "app/Quote.h"
#include "platform/Input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Splits on blanks into at most five words; a sixth means the line is wrong.
int Words(std::string_view s, std::array<std::string_view, 5>& out) {
  int n = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (n == static_cast<int>(out.size())) return n + 1;
    out[static_cast<std::size_t>(n++)] = s.substr(i, j - i);
    i = j;
  }
  return n;
}

template <class T>
bool Number(std::string_view s, T& out) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

bool ScriptedInput::Parse(std::string_view text, std::string_view name, std::string& error) {
  events_.clear();
  next_ = 0;
  bool jumpHeld = false;
  bool fireHeld = false;
  struct Held {
    bool down = false;
    float x = 0.0f;
    float y = 0.0f;
  };
  std::array<Held, kMaxPointFingers> points{};
  int lastFrame = 0;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    error = std::string(name) + ":" + std::to_string(lineNumber) + ": " + why;
    events_.clear();
    return false;
  };

  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }

    std::array<std::string_view, 5> w{};
    const int n = Words(line, w);
    if (n != 3 && n != 4)
      return fail("want \"frame press|release jump|fire\" or \"frame press|release X Y\", not " +
                  Quote(line));
    Event e;
    if (!Number(w[0], e.frame) || e.frame < 1)
      return fail("the frame must be a whole number from 1 to 2147483647, not " + Quote(w[0]));
    if (e.frame < lastFrame)
      return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
    if (w[1] == "press")
      e.press = true;
    else if (w[1] == "release")
      e.press = false;
    else
      return fail("want press or release, not " + Quote(w[1]));

    if (n == 3) {
      bool* held = nullptr;
      if (w[2] == "jump") {
        e.target = Target::Jump;
        e.finger = kFingerJump;
        held = &jumpHeld;
      } else if (w[2] == "fire") {
        e.target = Target::Fire;
        e.finger = kFingerFire;
        held = &fireHeld;
      } else {
        return fail("want jump, fire or a point X Y, not " + Quote(w[2]));
      }
      if (e.press == *held) return fail(std::string(w[2]) + (e.press ? " is already held" : " is not held"));
      *held = e.press;
    } else {
      e.target = Target::Point;
      if (!Number(w[2], e.x) || !Number(w[3], e.y) || !std::isfinite(e.x) || !std::isfinite(e.y) ||
          e.x < 0.0f || e.y < 0.0f)
        return fail("a point is two pixel coordinates from 0, not " +
                    Quote(std::string(w[2]) + " " + std::string(w[3])));
      Held* slot = nullptr;
      for (Held& h : points) {
        const bool same = h.down && h.x == e.x && h.y == e.y;
        if (e.press ? (!h.down && !slot) : same) slot = &h;
        if (e.press && same)
          return fail("a finger is already held at " + Quote(std::string(w[2]) + " " + std::string(w[3])));
      }
      if (!slot)
        return fail(e.press ? "more than " + std::to_string(kMaxPointFingers) + " points held at once"
                            : "no finger is held at " + Quote(std::string(w[2]) + " " + std::string(w[3])));
      slot->down = e.press;
      slot->x = e.x;
      slot->y = e.y;
      e.finger = kFirstPointFinger + static_cast<int>(slot - points.data());
    }
    lastFrame = e.frame;
    events_.push_back(e);
    if (end == text.size()) break;
  }
  return true;
}

bool ScriptedInput::Load(const std::string& path, std::string& error) {
  // Non-blocking, so a FIFO cannot stall the start; only a regular file of bounded size is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": is not a regular file";
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    error = path + ": is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return false;
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": cannot be read: " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(done);
  return Parse(text, path, error);
}

void ScriptedInput::BeforeFrame(int frame, Input& input, int screenWidth, int screenHeight) {
  // Events of frames already gone (a script that starts before the first frame) go out at once.
  const float y = static_cast<float>(screenHeight) * 0.5f;
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& e = events_[next_++];
    float x = e.x;
    float py = e.y;
    if (e.target == Target::Jump) {
      x = static_cast<float>(screenWidth) * 0.25f;
      py = y;
    } else if (e.target == Target::Fire) {
      x = static_cast<float>(screenWidth) * 0.75f;
      py = y;
    }
    if (e.press)
      input.PointerDown(e.finger, x, py);
    else
      input.PointerUp(e.finger, x, py);
  }
}
