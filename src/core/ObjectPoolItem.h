#pragma once

#include "platform/GameObject.h"

/// One template of the object pool: what to copy, how many copies to make up front, and
/// whether a request that finds none free may make one more.
class ObjectPoolItem {
 public:
  Template objectToPool;
  int amountToPool = 0;
  bool shouldExpand = true;
};
