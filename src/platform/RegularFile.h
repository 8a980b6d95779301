#pragma once

#include <cstddef>
#include <string>

/// A whole regular file read in one go, or why it was not. The open is non-blocking, so a FIFO
/// in the file's place cannot stall the caller, and nothing but a regular file of at most the
/// size asked for is read: each loader words its own messages from the fault.
struct RegularFile {
  enum class Fault : unsigned char { None, Open, NotRegular, TooLarge, Read };

  Fault fault = Fault::None;
  int error = 0;  ///< errno of an Open or Read fault
  std::string text;

  static RegularFile Read(const std::string& path, std::size_t maxBytes);
};
