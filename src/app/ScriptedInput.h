#pragma once

#include "platform/Input.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// The presses and releases of --input, by frame. A line reads "frame press|release jump|fire"
/// or "frame press|release X Y" with X Y a screen point in pixels; '#' starts a comment. Jump
/// and fire are fingers on the centres of the left and right halves of the screen (the other
/// way round with the sides swapped); every point
/// press is a finger of its own, lifted by a release at the same point.
/// A desktop adds "frame press mouse X Y" and "frame release mouse" (the mouse's button),
/// "frame move X Y" (slides the finger or mouse pressed last and still held), "frame
/// press|release pad BUTTON" (a|b|x|y|back|start|leftshoulder|rightshoulder|righttrigger|
/// dpup|dpdown|dpleft|dpright) and "frame unplug pad".
class ScriptedInput {
 public:
  enum class Target : unsigned char { Jump, Fire, Point, Key, Mouse, Pad, Unplug };
  struct Event {
    int frame = 0;
    bool press = true;
    bool move = false;  ///< slides the held finger or mouse to x, y
    Target target = Target::Point;
    int padButton = 0;  ///< an Input::PadButton
    float x = 0.0f;
    float y = 0.0f;
    int finger = 0;
    Input::Key key = Input::Key::Unknown;
  };
  static constexpr int kFingerJump = 1;
  static constexpr int kFingerFire = 2;
  static constexpr int kFirstPointFinger = 3;
  /// Point fingers held at once; the engine tracks sixteen pointers in all.
  static constexpr int kMaxPointFingers = 8;
  /// The pad that scripted pad lines press.
  static constexpr int kScriptPad = 0;
  /// Far more than any recorded run needs; a bigger file is refused rather than read.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

  /// Parses a whole script; on a fault returns false with "name:line: reason" in error.
  bool Parse(std::string_view text, std::string_view name, std::string& error);
  /// Reads and parses the file; an unreadable, oversized or not regular file is a fault too.
  bool Load(const std::string& path, std::string& error);

  /// Feeds the events of this frame (the one about to run) to the input, in file order.
  void BeforeFrame(int frame, Input& input, int screenWidth, int screenHeight);

  const std::vector<Event>& events() const { return events_; }

  /// Left-handed play: jump presses the right half and fire the left, as the touch areas do.
  bool sidesSwapped = false;

 private:
  std::vector<Event> events_;
  std::size_t next_ = 0;
};
