#pragma once

#include "platform/Trigger2D.h"

/// A rectangular trigger area of the given size around its offset.
class BoxTrigger final : public Trigger2D {
 public:
  explicit BoxTrigger(Vec2 size = {1.0f, 1.0f}) : size_(size) {}
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  bool ShapePoints(Vec2* out, int& count, Vec2 scale, bool mirror) const override;

 private:
  Vec2 size_;
};
