/*
 * Turns a recorded play into bytes and back, checking on the way in each size and value before it
 * is used. A file is an envelope (magic, version, header length), the header, its checksum, the
 * encoded frames, and a trailer with the frame count and the body's checksum. Recording encodes
 * frames one at a time into a body string, and assembling wraps that body once the count is known.
 * Parsing walks the same layout with one bounds-checked cursor, so the writing and reading halves
 * must list their fields in the same order and widths.
 */
#include "app/Replay.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr std::string_view kMagic = "DBREPLAY";
// The length is given because the last byte is a NUL, which a view made from the bare literal
// would leave out.
constexpr std::string_view kEndMagic{"DBRPEND\0", 8};
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Input::Key::Count);
static_assert(kKeyCount <= 64, "a frame's keys are held in 64 bits");
// Beyond any screen, but small enough that no sum of them overflows a float's meaning.
constexpr float kMaxCoordinate = 1.0e6f;
// Each bit says that its block follows in the frame; a frame with pointers and background changes
// but no keys has flags 1 + 4 = 5.
enum FrameFlags : std::uint8_t { kHasPointers = 1, kHasKeys = 2, kHasBackground = 4 };

// Appends values in little-endian order whatever the machine, so a 16-bit 1280 (0x0500) is written
// as 00 05.
class Writer {
 public:
  std::string out;
  template <class T>
  void Put(T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
      for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    out.append(reinterpret_cast<const char*>(b), sizeof(T));
  }
  // The length goes first, in the width of Len. The caller must keep s within what Len can count,
  // since the cast keeps just the low bits.
  template <class Len>
  void Text(std::string_view s) {
    Put(static_cast<Len>(s.size()));
    out.append(s);
  }
};

// A cursor over bytes it does not own, which must outlive it. The position never passes the end,
// so the subtraction giving the bytes left cannot wrap below zero.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  template <class T>
  bool Get(T& v) {
    // Too few bytes leave both v and the position as they were.
    if (in_.size() - at_ < sizeof(T)) return false;
    unsigned char b[sizeof(T)];
    std::memcpy(b, in_.data() + at_, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
      for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    std::memcpy(&v, b, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  template <class Len>
  bool Text(std::string& s, std::size_t cap) {
    Len n{};
    // The length is checked against the cap and the bytes left before anything is copied, so a
    // false length cannot cause a large allocation.
    if (!Get(n) || n > cap || in_.size() - at_ < n) return false;
    s.assign(in_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool Skip(std::string_view expected) {
    // Near the end substr gives a shorter view, which compares unequal, so a cut file fails here
    // without reading past its bytes.
    if (in_.substr(at_, expected.size()) != expected) return false;
    at_ += expected.size();
    return true;
  }
  std::size_t at() const { return at_; }
  std::size_t left() const { return in_.size() - at_; }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

// Accepts a relative path of plain characters. Refusing a leading slash and any ".." keeps the
// name from pointing outside the folder it is joined to; "a..b" is refused too.
bool PlainName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_' || c == '.' || c == '/'))
      return false;
  return s.find("..") == std::string_view::npos && s.front() != '/';
}

bool Printable(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

// The order and widths here are the format: ReadHeader must take the same fields in the same
// sequence, and a change to either calls for a new kFormatVersion.
void WriteHeader(Writer& w, const Replay& r) {
  w.Put<std::uint64_t>(r.seed);
  w.Put<std::uint16_t>(static_cast<std::uint16_t>(r.width));
  w.Put<std::uint16_t>(static_cast<std::uint16_t>(r.height));
  w.Put<std::uint32_t>(r.content);
  w.Put<std::uint8_t>(r.autoplay ? 1 : 0);
  w.Text<std::uint8_t>(r.scene);
  w.Put<std::int32_t>(r.bestScore);
  w.Put<double>(r.startClock);
  w.Put<std::uint32_t>(r.recordedFrames);
  w.Text<std::uint8_t>(r.name);
  w.Put<std::uint8_t>(static_cast<std::uint8_t>(r.sets.size()));
  for (const std::string& s : r.sets) w.Text<std::uint16_t>(s);
  w.Put<std::uint8_t>(r.hasSave ? 1 : 0);
  w.Text<std::uint32_t>(r.save);
}

// Fills out's header; the reason in error when it is not one.
bool ReadHeader(Reader& rd, Replay& out, std::string& error) {
  std::uint16_t w = 0, h = 0;
  std::uint8_t autoplay = 0, sets = 0, hasSave = 0;
  if (!rd.Get(out.seed) || !rd.Get(w) || !rd.Get(h) || !rd.Get(out.content) || !rd.Get(autoplay) ||
      !rd.Text<std::uint8_t>(out.scene, Replay::kMaxNameBytes) || !rd.Get(out.bestScore) ||
      !rd.Get(out.startClock) || !rd.Get(out.recordedFrames) ||
      !rd.Text<std::uint8_t>(out.name, Replay::kMaxNameBytes) || !rd.Get(sets)) {
    error = "its header is cut short";
    return false;
  }
  // The scene may be empty, meaning the launch scene, but the name may not. The set count is
  // bounded here, before the vector is sized from it.
  if (w < 16 || h < 16 || w > 8192 || h > 8192 || autoplay > 1 || !std::isfinite(out.startClock) ||
      !PlainName(out.name) || (!out.scene.empty() && !PlainName(out.scene)) || sets > Replay::kMaxSets) {
    error = "its header holds values no recording writes";
    return false;
  }
  out.width = w;
  out.height = h;
  out.autoplay = autoplay == 1;
  out.sets.assign(sets, {});
  for (std::string& s : out.sets)
    if (!rd.Text<std::uint16_t>(s, Replay::kMaxSetBytes) || !Printable(s) || !Replay::SetTravels(s)) {
      error = "its settings are not plain key=value pairs a replay may carry";
      return false;
    }
  if (!rd.Get(hasSave) || hasSave > 1 || !rd.Text<std::uint32_t>(out.save, Replay::kMaxSaveBytes)) {
    error = "its save file is cut short or too large";
    return false;
  }
  out.hasSave = hasSave == 1;
  return true;
}

// The header and its envelope; false with the reason when the file is no replay of this format.
bool ReadEnvelope(Reader& rd, std::uint32_t& length, std::string& error) {
  std::uint32_t version = 0;
  if (!rd.Skip(kMagic)) {
    error = "it is not a replay file";
    return false;
  }
  if (!rd.Get(version) || !rd.Get(length)) {
    error = "it is cut short before its header";
    return false;
  }
  // Checked before the header is touched, because the header's layout belongs to the version.
  if (version != Replay::kFormatVersion) {
    error = "it is format version " + std::to_string(version) + "; this game plays version " +
            std::to_string(Replay::kFormatVersion);
    return false;
  }
  // The extra 4 bytes are the header's checksum. Widening length first keeps the sum from wrapping
  // in 32 bits where size_t is wider.
  if (rd.left() < std::size_t{length} + 4) {
    error = "it is cut short inside its header";
    return false;
  }
  return true;
}

}  // namespace

// Passing an earlier result as hash continues the sum, so bytes split into pieces give the same
// value as the whole.
std::uint32_t Replay::Checksum(std::string_view bytes, std::uint32_t hash) {
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// Judges the key alone, up to the first '=': "speed=2" travels, "=2" has no key and "musicPath=x"
// names a path, so both are refused. The value may hold further '=' signs.
bool Replay::SetTravels(std::string_view s) {
  const auto eq = s.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  const std::string_view key = s.substr(0, eq);
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
      return false;
  auto has = [&](std::string_view word) { return key.find(word) != std::string_view::npos; };
  return !has("Path") && !has("path") && !has("Url") && !has("url") && !has("Dir") && !has("dir");
}

void Replay::EncodeFrame(std::string& body, const Frame& f, const PointerEvent* framePointers) {
  // The body's buffer is moved into the writer and moved back at the end, so the room its owner
  // reserved survives each frame.
  Writer w{std::move(body)};
  w.Put<double>(f.clock);
  // Empty blocks are left out, so a frame without input takes 9 bytes: 8 for the clock and 1 for
  // the flags.
  const std::uint8_t flags = (f.pointerCount ? kHasPointers : 0) | (f.keysDown | f.keysUp ? kHasKeys : 0) |
                             (f.backgroundCount ? kHasBackground : 0);
  w.Put<std::uint8_t>(flags);
  if (flags & kHasPointers) {
    w.Put<std::uint8_t>(f.pointerCount);
    for (std::uint32_t i = 0; i < f.pointerCount; ++i) {
      const PointerEvent& e = framePointers[i];
      w.Put<std::uint8_t>(static_cast<std::uint8_t>(e.kind));
      w.Put<std::uint8_t>(e.touch ? 1 : 0);
      w.Put<std::int32_t>(e.pointerId);
      w.Put<float>(e.x);
      w.Put<float>(e.y);
    }
  }
  if (flags & kHasKeys) {
    const std::uint64_t any = f.keysDown | f.keysUp;
    // Writes the number of keys with an event, then a pair for each: its index and its bits, 1 for
    // down, 2 for up. A key pressed and released within one frame has 3.
    w.Put<std::uint8_t>(static_cast<std::uint8_t>(std::popcount(any)));
    for (std::size_t k = 0; k < kKeyCount; ++k)
      if (any >> k & 1u) {
        w.Put<std::uint8_t>(static_cast<std::uint8_t>(k));
        w.Put<std::uint8_t>(static_cast<std::uint8_t>((f.keysDown >> k & 1u) | (f.keysUp >> k & 1u) << 1));
      }
  }
  if (flags & kHasBackground) {
    w.Put<std::uint8_t>(f.backgroundCount);
    for (int i = 0; i < f.backgroundCount; ++i) w.Put<std::uint8_t>(f.backgrounds >> i & 1u);
  }
  body = std::move(w.out);
}

std::string Replay::Assemble(std::string_view body, std::uint32_t frameCount) const {
  // The count goes into a copy, since this method is const and the header's own recordedFrames may
  // differ from the frames encoded.
  Replay counted = *this;
  counted.recordedFrames = frameCount;
  Writer header;
  WriteHeader(header, counted);
  Writer w;
  // Magics, version, lengths, count and checksums add up to 36 bytes, so 64 leaves room and the
  // appends do not reallocate.
  w.out.reserve(64 + header.out.size() + body.size());
  w.out.append(kMagic);
  w.Put<std::uint32_t>(kFormatVersion);
  w.Put<std::uint32_t>(static_cast<std::uint32_t>(header.out.size()));
  w.out.append(header.out);
  w.Put<std::uint32_t>(Checksum(header.out));
  w.out.append(body);
  w.out.append(kEndMagic);
  w.Put<std::uint32_t>(frameCount);
  w.Put<std::uint32_t>(Checksum(body));
  return std::move(w.out);
}

std::string Replay::Serialize() const {
  std::string body;
  // Each frame's events are a run in the shared pointers list, starting at its firstPointer.
  for (const Frame& f : frames) EncodeFrame(body, f, pointers.data() + f.firstPointer);
  return Assemble(body, static_cast<std::uint32_t>(frames.size()));
}

// Reads neither the header's checksum nor the frames, which keeps it cheap for scanning many
// files. When it returns false, out may be partly filled.
bool Replay::ParseHeader(std::string_view bytes, Replay& out) {
  Reader rd(bytes);
  std::string error;
  std::uint32_t length = 0;
  return ReadEnvelope(rd, length, error) && ReadHeader(rd, out, error);
}

Replay::Status Replay::Parse(std::string_view bytes, Replay& out, std::string& error) {
  out = Replay{};
  if (bytes.size() > kMaxFileBytes) {
    error = "it is larger than any recording (" + std::to_string(bytes.size()) + " bytes)";
    return Status::Refused;
  }
  Reader rd(bytes);
  std::uint32_t length = 0;
  if (!ReadEnvelope(rd, length, error)) return Status::Refused;
  const std::size_t headerStart = rd.at();
  if (!ReadHeader(rd, out, error)) return Status::Refused;
  const std::string_view header = bytes.substr(headerStart, rd.at() - headerStart);
  std::uint32_t headerSum = 0;
  // The header must end exactly where the envelope said, so a length that disagrees with the
  // fields is refused even if the checksum fits.
  if (header.size() != length || !rd.Get(headerSum) || headerSum != Checksum(header)) {
    error = "its header does not match its checksum";
    return Status::Refused;
  }
  // No more frames than the bytes left could hold, so a lying count reserves nothing huge.
  const std::size_t room = std::min<std::size_t>(out.recordedFrames, rd.left() / 9);
  out.frames.reserve(room);

  const std::size_t bodyStart = rd.at();
  // Reads one frame and returns false on the first missing or impossible value. Pointer events
  // already go into out.pointers by then, so the caller must roll them back on failure.
  auto readFrame = [&](Frame& f) {
    std::uint8_t flags = 0;
    if (!rd.Get(f.clock) || !rd.Get(flags) || !std::isfinite(f.clock) || flags > 7) return false;
    if (flags & kHasPointers) {
      std::uint8_t n = 0;
      // A zero count is refused because the flag is written only when there is something to count.
      if (!rd.Get(n) || n == 0 || n > kMaxPointersPerFrame) return false;
      f.firstPointer = static_cast<std::uint32_t>(out.pointers.size());
      f.pointerCount = n;
      for (std::uint8_t i = 0; i < n; ++i) {
        std::uint8_t kind = 0, touch = 0;
        PointerEvent e;
        if (!rd.Get(kind) || !rd.Get(touch) || !rd.Get(e.pointerId) || !rd.Get(e.x) || !rd.Get(e.y))
          return false;
        if (kind > static_cast<std::uint8_t>(PointerEvent::Kind::Up) || touch > 1 || !std::isfinite(e.x) ||
            !std::isfinite(e.y) || std::fabs(e.x) > kMaxCoordinate || std::fabs(e.y) > kMaxCoordinate)
          return false;
        e.kind = static_cast<PointerEvent::Kind>(kind);
        e.touch = touch == 1;
        out.pointers.push_back(e);
      }
    }
    if (flags & kHasKeys) {
      std::uint8_t n = 0;
      if (!rd.Get(n) || n == 0 || n > kKeyCount) return false;
      for (std::uint8_t i = 0; i < n; ++i) {
        std::uint8_t key = 0, bits = 0;
        if (!rd.Get(key) || !rd.Get(bits) || key >= kKeyCount || bits == 0 || bits > 3) return false;
        // The bit is widened to 64 bits before the shift, since key can be as high as 63.
        f.keysDown |= std::uint64_t{bits & 1u} << key;
        f.keysUp |= std::uint64_t{(bits >> 1) & 1u} << key;
      }
    }
    if (flags & kHasBackground) {
      std::uint8_t n = 0;
      if (!rd.Get(n) || n == 0 || n > 8) return false;
      for (std::uint8_t i = 0; i < n; ++i) {
        std::uint8_t b = 0;
        if (!rd.Get(b) || b > 1) return false;
        // Change i lands in bit i, so the bytes 1, 0, 1 give backgrounds 5 with a count of 3.
        f.backgrounds |= static_cast<std::uint8_t>(b << i);
      }
      f.backgroundCount = n;
    }
    return true;
  };

  while (out.frames.size() < out.recordedFrames) {
    const std::size_t pointersBefore = out.pointers.size();
    Frame f;
    if (!readFrame(f)) {
      // Drops the events of the half-read frame, so that pointers holds just those of the frames
      // kept.
      out.pointers.resize(pointersBefore);
      // A damaged frame inside a file that goes on is corruption; one at the cut is the end.
      if (rd.left() > 0 && bytes.substr(rd.at()).find(kEndMagic) != std::string_view::npos) {
        error = "its frame " + std::to_string(out.frames.size() + 1) + " holds values no recording writes";
        out.frames.clear();
        return Status::Refused;
      }
      error = "it is truncated: it plays " + std::to_string(out.frames.size()) + " of " +
              std::to_string(out.recordedFrames) + " frames";
      return Status::Truncated;
    }
    out.frames.push_back(f);
  }
  const std::string_view body = bytes.substr(bodyStart, rd.at() - bodyStart);
  std::uint32_t endFrames = 0, bodySum = 0;
  if (!rd.Skip(kEndMagic) || !rd.Get(endFrames) || !rd.Get(bodySum)) {
    error = "it is truncated after its last frame";
    return Status::Truncated;
  }
  // The trailer repeats the header's frame count, and nothing may follow it; extra bytes refuse
  // the file just as a wrong checksum does.
  if (endFrames != out.recordedFrames || bodySum != Checksum(body) || rd.left() != 0) {
    error = "its frames do not match their checksum";
    out.frames.clear();
    out.pointers.clear();
    return Status::Refused;
  }
  return Status::Whole;
}
