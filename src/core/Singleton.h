#pragma once

#include "platform/GameObject.h"

/// Makes self the class-wide instance of a manager unless another object already is one; a
/// second manager removes its own scene object and gets false, so its start-up goes no further.
template <class T>
bool ClaimInstance(T*& instance, T* self) {
  if (instance && instance != self) {
    GameObject::Destroy(self->gameObject());
    return false;
  }
  instance = self;
  return true;
}
