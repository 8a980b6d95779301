#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Component.h"
#include "platform/MathUtil.h"

/// A line of interface text centred (or aligned) on its object. The text lives in a fixed
/// buffer so that changing it, as the score does, never allocates.
class UiText final : public Component {
 public:
  static constexpr std::size_t kCapacity = 96;
  enum class Align : unsigned char { Left, Center, Right };

  explicit UiText(std::string_view t = {}, float size = 4.0f) : fontSize(size) { SetText(t); }

  void SetText(std::string_view t);
  std::string_view text() const { return {buffer_, length_}; }

  float fontSize = 4.0f;  ///< line height in canvas units
  Color color;
  Align align = Align::Center;
  bool bold = false;
  bool outline = false;  ///< a dark rim for text over busy art
  /// The largest scale the text is ever drawn at (a score that pops): its glyphs are also baked
  /// at that size and drawn down, never stretched up.
  float largestScale = 1.0f;

 private:
  char buffer_[kCapacity]{};
  std::size_t length_ = 0;
};
