#pragma once

#include <cstdint>
#include <string>

/// Writes pixels held as 0xAARRGGBB words, pitch words a row, to path as an 8-bit RGBA PNG.
/// False, with why, when the file cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* argb, int width, int height, int pitch,
              std::string& error);
