#include "platform/UiText.h"

#include <algorithm>
#include <cstring>

void UiText::SetText(std::string_view t) {
  length_ = std::min(t.size(), kCapacity - 1);
  std::memcpy(buffer_, t.data(), length_);
  buffer_[length_] = '\0';
}
