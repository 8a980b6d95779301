// The --input parser: any text parses or fails with a short message naming the line.
#include "app/ScriptedInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ScriptedInput script;
  std::string error;
  if (!script.Parse(text, "fuzz.txt", error)) {
    // A message quotes at most a short piece of a line, however long the line is.
    if (error.rfind("fuzz.txt:", 0) != 0 || error.size() > 400) std::abort();
    return 0;
  }
  int last = 0;
  for (const ScriptedInput::Event& e : script.events()) {
    if (e.frame < last || e.frame < 1) std::abort();
    last = e.frame;
  }
  return 0;
}
