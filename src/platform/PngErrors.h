#pragma once

#include <png.h>

#include <cstdio>

/// Where libpng's last error goes: the error pointer of a read or write struct made with
/// OnPngError and OnPngWarning as its handlers.
struct PngMessage {
  char text[200] = "";
};

/// Keeps the error's text and takes libpng's longjmp, as its error handlers must.
inline void OnPngError(png_structp png, png_const_charp message) {
  auto* to = static_cast<PngMessage*>(png_get_error_ptr(png));
  std::snprintf(to->text, sizeof to->text, "%s", message);
  png_longjmp(png, 1);
}

/// A warning leaves the file readable or written: nothing to tell.
inline void OnPngWarning(png_structp, png_const_charp) {}
