#include "platform/UiText.h"

#include <algorithm>
#include <cstring>

void UiText::SetText(std::string_view t) {
  length_ = std::min(t.size(), kCapacity - 1);
  // An empty view may carry a null pointer, which memcpy must never see.
  if (length_ > 0) std::memcpy(buffer_, t.data(), length_);
  buffer_[length_] = '\0';
}
