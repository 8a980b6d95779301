#pragma once

#include <stdexcept>

/// A missing or broken asset (atlas page, index, sprite name, font): always names what is missing.
struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
