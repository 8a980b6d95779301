#pragma once

#include <stdexcept>

/// A run asked for something the game cannot do (an unknown setting, a bad value): the
/// executable says why and exits with 2, as it does for a bad flag.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
