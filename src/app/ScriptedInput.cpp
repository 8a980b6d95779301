/*
 * Turns a text script of timed presses, moves and releases into a list of events, then feeds them
 * to the input as their frames come up. Load reads the file and hands its text to Parse, which
 * simulates what is held line by line, so that an impossible script is refused with its line
 * number before play. BeforeFrame then walks the list once, moving next_ forward. It relies on
 * Parse having kept the frames in order and given each pointer event its finger and place.
 */
#include "app/ScriptedInput.h"

#include "app/Quote.h"
#include "platform/Input.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Carriage returns count as blanks here, so files with Windows line ends parse too.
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
    // Returns 6, a count that none of the line forms accepts; the five words already found stay in
    // out.
    if (n == static_cast<int>(out.size())) return n + 1;
    out[static_cast<std::size_t>(n++)] = s.substr(i, j - i);
    i = j;
  }
  return n;
}

struct KeyName {
  std::string_view name;
  Input::Key key;
};
constexpr std::array<KeyName, 6> kKeys{{{"back", Input::Key::Back},
                                        {"escape", Input::Key::Escape},
                                        {"enter", Input::Key::Enter},
                                        {"left", Input::Key::Left},
                                        {"right", Input::Key::Right},
                                        {"up", Input::Key::Up}}};

// The whole word must be used up and the value must fit the type: "12x" and, for an int,
// "2147483648" both fail.
template <class T>
bool Number(std::string_view s, T& out) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Leaves out untouched when the name is unknown. Some names, such as "back", are also keys; the
// word "pad" before the name is what tells them apart.
bool PadButtonNamed(std::string_view name, int& out) {
  static constexpr std::array<std::pair<std::string_view, Input::PadButton>, 13> kNames{{
      {"a", Input::PadButton::A},
      {"b", Input::PadButton::B},
      {"x", Input::PadButton::X},
      {"y", Input::PadButton::Y},
      {"back", Input::PadButton::Back},
      {"start", Input::PadButton::Start},
      {"leftshoulder", Input::PadButton::LeftShoulder},
      {"rightshoulder", Input::PadButton::RightShoulder},
      {"righttrigger", Input::PadButton::RightTrigger},
      {"dpup", Input::PadButton::DpadUp},
      {"dpdown", Input::PadButton::DpadDown},
      {"dpleft", Input::PadButton::DpadLeft},
      {"dpright", Input::PadButton::DpadRight},
  }};
  for (const auto& [n, b] : kNames)
    if (n == name) {
      out = static_cast<int>(b);
      return true;
    }
  return false;
}

// from_chars also reads "inf" and "nan", hence the finite test on top of the range.
bool Point(std::string_view xs, std::string_view ys, float& x, float& y) {
  return Number(xs, x) && Number(ys, y) && std::isfinite(x) && std::isfinite(y) && x >= 0.0f && y >= 0.0f;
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
  // The desktop's lines: the mouse, the pad, and which held finger a move slides.
  Held mouse;
  // One bit per pad button, set while the script holds it.
  std::uint32_t padHeld = 0;
  // Fingers now held, oldest press first. A move line names no finger, so it slides the last one
  // here.
  std::vector<int> pressOrder;
  auto lift = [&](int finger) { std::erase(pressOrder, finger); };
  // A negative place means that the finger has not slid; BeforeFrame then puts it on the centre of
  // its half of the screen.
  float jumpX = -1.0f, jumpY = -1.0f, fireX = -1.0f, fireY = -1.0f;
  int lastFrame = 0;
  int lineNumber = 0;
  // Clearing the events means that a refused script leaves nothing to play, not even the lines
  // before the bad one.
  auto fail = [&](const std::string& why) {
    error = std::string(name) + ":" + std::to_string(lineNumber) + ": " + why;
    events_.clear();
    return false;
  };

  std::size_t start = 0;
  while (start <= text.size()) {
    // A last line without a newline ends at the text's size, and the loop leaves by the tests
    // against that size.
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
    Event e;
    if (!Number(w[0], e.frame) || e.frame < 1)
      return fail("the frame must be a whole number from 1 to 2147483647, not " + Quote(w[0]));
    // Equal frames are allowed and keep their file order. Going back is not, since BeforeFrame
    // stops at the first event still to come and would hold up an earlier one behind it.
    if (e.frame < lastFrame)
      return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
    // Words that the line lacks are empty views, so these comparisons hold for short lines as
    // well.
    if (n <= 5 && (w[1] == "move" || w[1] == "unplug" || w[2] == "mouse" || w[2] == "pad")) {
      if (w[1] == "move") {
        if (n != 4 || !Point(w[2], w[3], e.x, e.y))
          return fail("want \"frame move X Y\" with X Y pixel coordinates from 0, not " + Quote(line));
        if (pressOrder.empty()) return fail("no finger or mouse is held to move");
        e.move = true;
        // After "press jump" and then "press 10 20", a move slides the point; once the point is
        // released, the next move slides the jump finger.
        e.finger = pressOrder.back();
        if (e.finger == Input::kMouse) {
          e.target = Target::Mouse;
          mouse.x = e.x;
          mouse.y = e.y;
        } else if (e.finger == kFingerJump) {
          e.target = Target::Jump;
          jumpX = e.x;
          jumpY = e.y;
        } else if (e.finger == kFingerFire) {
          e.target = Target::Fire;
          fireX = e.x;
          fireY = e.y;
        } else {
          // The held place follows the slide, so a point pressed at 10 20 and moved to 30 40 must
          // be released as 30 40.
          Held& h = points[static_cast<std::size_t>(e.finger - kFirstPointFinger)];
          h.x = e.x;
          h.y = e.y;
        }
      } else if (w[1] == "unplug") {
        if (n != 3 || w[2] != "pad") return fail("want \"frame unplug pad\", not " + Quote(line));
        e.target = Target::Unplug;
        // Forgetting the held buttons lets the script press them again without a release line.
        padHeld = 0;
      } else if (w[1] != "press" && w[1] != "release") {
        return fail("want press or release, not " + Quote(w[1]));
      } else if (w[2] == "mouse") {
        e.press = w[1] == "press";
        e.target = Target::Mouse;
        e.finger = Input::kMouse;
        // A press needs all five words with a valid point; a release takes exactly three and gets
        // its place from the last press or move.
        if (e.press ? n != 5 || !Point(w[3], w[4], e.x, e.y) : n != 3)
          return fail("want \"frame press mouse X Y\" or \"frame release mouse\", not " + Quote(line));
        if (e.press == mouse.down)
          return fail(e.press ? "the mouse is already held" : "the mouse is not held");
        mouse.down = e.press;
        if (e.press) {
          mouse.x = e.x;
          mouse.y = e.y;
          pressOrder.push_back(Input::kMouse);
        } else {
          e.x = mouse.x;
          e.y = mouse.y;
          lift(Input::kMouse);
        }
      } else {
        e.press = w[1] == "press";
        e.target = Target::Pad;
        if (n != 4 || !PadButtonNamed(w[3], e.padButton))
          return fail(
              "want \"frame press|release pad BUTTON\" with a button of a|b|x|y|back|start|leftshoulder|"
              "rightshoulder|righttrigger|dpup|dpdown|dpleft|dpright, not " +
              Quote(line));
        const std::uint32_t bit = 1u << static_cast<unsigned>(e.padButton);
        // One comparison refuses both a second press and a release of a button that is up. What
        // passes is a real change, so the flip below is right both ways: a button numbered 3 turns
        // the mask from 0 to 8 and back to 0.
        if (e.press == ((padHeld & bit) != 0))
          return fail("pad " + std::string(w[3]) + (e.press ? " is already held" : " is not held"));
        padHeld ^= bit;
      }
      lastFrame = e.frame;
      events_.push_back(e);
      if (end == text.size()) break;
      continue;
    }
    if (n != 3 && n != 4)
      return fail("want \"frame press|release jump|fire|KEY\" or \"frame press|release X Y\", not " +
                  Quote(line));
    if (w[1] == "press")
      e.press = true;
    else if (w[1] == "release")
      e.press = false;
    else
      return fail("want press or release, not " + Quote(w[1]));

    if (n == 3) {
      // Stays null for keys, so a repeated key press or a release without a press is not refused,
      // and keys never enter the press order.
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
        const auto k =
            std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyName& n) { return n.name == w[2]; });
        if (k == kKeys.end())
          return fail("want jump, fire, back, escape, enter, left, right, up or a point X Y, not " +
                      Quote(w[2]));
        e.target = Target::Key;
        e.key = k->key;
      }
      if (held) {
        if (e.press == *held)
          return fail(std::string(w[2]) + (e.press ? " is already held" : " is not held"));
        *held = e.press;
        // A finger that slid away lifts where it went.
        float& hx = e.target == Target::Jump ? jumpX : fireX;
        float& hy = e.target == Target::Jump ? jumpY : fireY;
        if (e.press) {
          // A new press forgets where the finger slid last time and starts from the centre again.
          hx = hy = -1.0f;
          e.x = e.y = -1.0f;
          pressOrder.push_back(e.finger);
        } else {
          e.x = hx;
          e.y = hy;
          lift(e.finger);
        }
      }
    } else {
      e.target = Target::Point;
      if (!Number(w[2], e.x) || !Number(w[3], e.y) || !std::isfinite(e.x) || !std::isfinite(e.y) ||
          e.x < 0.0f || e.y < 0.0f)
        return fail("a point is two pixel coordinates from 0, not " +
                    Quote(std::string(w[2]) + " " + std::string(w[3])));
      Held* slot = nullptr;
      for (Held& h : points) {
        // A press takes the first free slot, a release the slot held at exactly these coordinates.
        // The loop runs on after finding a free slot because a later one may already be held at
        // the same point, which would make a release ambiguous.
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
      // The finger's number comes from its slot, so it stays the same from press through moves to
      // release; the move branch subtracts the same base to find the slot again.
      e.finger = kFirstPointFinger + static_cast<int>(slot - points.data());
      if (e.press)
        pressOrder.push_back(e.finger);
      else
        lift(e.finger);
    }
    lastFrame = e.frame;
    events_.push_back(e);
    if (end == text.size()) break;
  }
  return true;
}

bool ScriptedInput::Load(const std::string& path, std::string& error) {
  // The size limit is passed into the read itself, and each fault gets its own message. Parse runs
  // only on a complete text and adds the line number to its own errors.
  const RegularFile file = RegularFile::Read(path, kMaxFileBytes);
  switch (file.fault) {
    case RegularFile::Fault::None:
      break;
    case RegularFile::Fault::Open:
    case RegularFile::Fault::Read:
      error = path + ": cannot be read: " + std::strerror(file.error);
      return false;
    case RegularFile::Fault::NotRegular:
      error = path + ": is not a regular file";
      return false;
    case RegularFile::Fault::TooLarge:
      error = path + ": is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
      return false;
  }
  const std::string& text = file.text;
  return Parse(text, path, error);
}

// Call with frame numbers that do not go down: each event is sent once and never again. Several
// events due together go out in script order, so a press and its release may both land before one
// frame.
void ScriptedInput::BeforeFrame(int frame, Input& input, int screenWidth, int screenHeight) {
  // Events of frames already gone (a script that starts before the first frame) go out at once.
  const float y = static_cast<float>(screenHeight) * 0.5f;
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& e = events_[next_++];
    if (e.target == Target::Key) {
      if (e.press)
        input.KeyDown(e.key);
      else
        input.KeyUp(e.key);
      continue;
    }
    float x = e.x;
    float py = e.y;
    // A jump or fire finger that has not slid stands on the centre of its half, the player's
    // jump side first.
    if ((e.target == Target::Jump || e.target == Target::Fire) && !e.move && e.x < 0.0f) {
      // On an 800 by 480 screen jump stands at 200, 240 and fire at 600, 240; with the sides
      // swapped they trade places. Working this out here rather than in Parse lets one script fit
      // any screen size.
      const bool left = (e.target == Target::Jump) != sidesSwapped;
      x = static_cast<float>(screenWidth) * (left ? 0.25f : 0.75f);
      py = y;
    }
    if (e.target == Target::Pad) {
      const auto b = static_cast<Input::PadButton>(e.padButton);
      if (e.press)
        input.PadButtonDown(kScriptPad, b);
      else
        input.PadButtonUp(kScriptPad, b);
    } else if (e.target == Target::Unplug) {
      // Unplugging applies to the whole pad, so the event carries no button.
      input.PadRemoved(kScriptPad);
    } else if (e.target == Target::Mouse) {
      if (e.move)
        input.MouseMove(x, py);
      else if (e.press)
        input.MouseDown(x, py);
      else
        input.MouseUp(x, py);
    } else if (e.move) {
      // Jump, fire and point fingers share these pointer calls and differ only in finger number
      // and place.
      input.PointerMove(e.finger, x, py);
    } else if (e.press)
      input.PointerDown(e.finger, x, py);
    else
      input.PointerUp(e.finger, x, py);
  }
}
