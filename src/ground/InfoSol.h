#pragma once

#include "platform/MathUtil.h"

/// One platform as the laser sees it: where its reference point is and how big its box is.
class InfoSol {
 public:
  Vec2 vecPosition;
  Vec2 vecSize;
};
