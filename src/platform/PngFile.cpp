/*
 * Writes packed 32-bit pixels out as a PNG, converting one row at a time through a single
 * row-sized buffer. WritePng opens the file and makes the libpng structs inside a PngWriter, whose
 * destructor releases whatever exists on each early return. WriteRows then makes the calls that
 * can longjmp, and the text kept by OnPngError travels back through the writer's message into
 * error.
 */
#include "platform/PngFile.h"

#include "platform/PngErrors.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct PngWriter {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngMessage message;
  ~PngWriter() {
    if (png) png_destroy_write_struct(&png, &info);
    if (file) std::fclose(file);
  }
};

// libpng reports errors by longjmp: nothing here needs unwinding; the row buffer is the caller's.
bool WriteRows(PngWriter& w, const std::uint32_t* argb, int width, int height, int pitch,
               unsigned char* row) {
  // OnPngError jumps back to here with 1, so a failure in a libpng call below comes out as false.
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.file);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = argb + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = from[x];
      unsigned char* to = row + static_cast<std::size_t>(x) * 4;
      // Shifts rather than a byte copy give R, G, B, A on either endianness: 0x80FF4020 becomes FF
      // 40 20 80.
      to[0] = static_cast<unsigned char>(p >> 16);
      to[1] = static_cast<unsigned char>(p >> 8);
      to[2] = static_cast<unsigned char>(p);
      to[3] = static_cast<unsigned char>(p >> 24);
    }
    png_write_row(w.png, row);
  }
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* argb, int width, int height, int pitch,
              std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "an empty picture has no PNG";
    return false;
  }
  PngWriter w;
  w.file = std::fopen(path.c_str(), "wb");
  if (!w.file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.message, OnPngError, OnPngWarning);
  if (w.png) w.info = png_create_info_struct(w.png);
  if (!w.png || !w.info) {
    error = path + ": out of memory";
    return false;
  }
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
  if (!WriteRows(w, argb, width, height, pitch, row.data())) {
    error = path + ": " + w.message.text;
    return false;
  }
  // A full disk shows at the close.
  const bool closed = std::fclose(w.file) == 0;
  // Cleared even when the close failed: the stream is gone either way, and ~PngWriter would close
  // it a second time.
  w.file = nullptr;
  if (!closed) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
