/*
 * Turns argv into a CommandLine in one pass from left to right, writing each value into the result
 * as soon as it is read. The first bad flag stops the pass with a message, so after a failure the
 * result may be partly filled and should not be used. A repeated flag overwrites its earlier
 * value, except for settings, screenshots and dumps, which pile up in the order typed. Checks here
 * concern form and range; whether a setting exists is decided later by GameSession.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace {

// Accepts the text only if the number uses all of it: "12a", " 5" and "+5" fail, as does a value
// too large for T. With trailing text, out has already been written when false comes back.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseFramePath(std::string_view s, std::pair<int, std::string>& out) {
  const auto colon = s.find(':');
  // Splits at the first colon, so the path may hold more of them: "120:C:/a.png" gives frame 120
  // and "C:/a.png".
  if (colon == std::string_view::npos) return false;
  int frame = 0;
  if (!ParseNumber(s.substr(0, colon), frame) || frame < 1) return false;
  // "120:" has a frame but no path.
  if (colon + 1 >= s.size()) return false;
  out = {frame, std::string(s.substr(colon + 1))};
  return true;
}

}  // namespace

// The text is a literal with static lifetime; the caller must not free it.
const char* Usage() {
  return "usage: dashbrawlers [flags]\n"
         "  --headless              no window, no audio device, virtual clock (1/60 s a frame)\n"
         "  --draw-every-frame      headless, draw every frame, not only the screenshots'\n"
         "  --frames N              stop after N frames\n"
         "  --seed S                seed of the random source\n"
         "  --screen WxH            device pixel size (default 1280x720)\n"
         "  --data-dir DIR          persistent data folder\n"
         "  --scene NAME            first scene\n"
         "  --set key=value         a setting for this run (repeatable)\n"
         "  --screenshot F:PATH     save frame F as PNG (repeatable)\n"
         "  --dump F:PATH           save the scene hierarchy at frame F as JSON (repeatable)\n"
         "  --report PATH           write a JSON report at exit\n"
         "  --autoplay              a built-in player starts the run and jumps\n"
         "  --input FILE            scripted input: lines \"frame press|release jump|fire\"\n"
         "                          or \"frame press|release X Y\" (pixels); # comments\n"
         "  --replay FILE           play a recorded run back exactly (its seed, screen and\n"
         "                          settings); --frames, --screenshot, --dump, --report as usual\n"
         "  --help                  this text\n";
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Takes the next argument as the flag's value and moves i past it, whatever it looks like:
    // "--scene --headless" makes "--headless" the scene name. On false the error is already set,
    // so callers just return.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(flag) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (flag == "--headless") {
      out.headless = true;
    } else if (flag == "--draw-every-frame") {
      out.drawEveryFrame = true;
    } else if (flag == "--frames") {
      if (!value(v)) return false;
      // Below 1 is refused, which also keeps -1, the mark for "until quit", from being typed.
      if (!ParseNumber(v, out.frames) || out.frames < 1) {
        error = "--frames wants a whole number from 1 to 2147483647, not " + std::string(v);
        return false;
      }
    } else if (flag == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.seed)) {
        error = "--seed wants a whole number from 0 to 18446744073709551615, not " + std::string(v);
        return false;
      }
      // Recorded apart from the number, since a typed 1 equals the default seed.
      out.seedGiven = true;
    } else if (flag == "--screen") {
      if (!value(v)) return false;
      const auto x = v.find('x');
      // npos is tested first, as the substr calls rely on a real position. "1280x720" splits at
      // index 4 into 1280 and 720; "1280x720x2" fails because "720x2" is not wholly a number.
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), out.width) ||
          !ParseNumber(v.substr(x + 1), out.height) || out.width < 16 || out.height < 16 ||
          out.width > 8192 || out.height > 8192) {
        error = "--screen wants WIDTHxHEIGHT in pixels, each from 16 to 8192, not " + std::string(v);
        return false;
      }
      out.screenGiven = true;
    } else if (flag == "--data-dir") {
      if (!value(v)) return false;
      out.dataDir = std::string(v);
    } else if (flag == "--scene") {
      if (!value(v)) return false;
      out.scene = std::string(v);
    } else if (flag == "--set") {
      if (!value(v)) return false;
      // Only the first = divides key from value, so a value may contain more of them.
      const auto eq = v.find('=');
      if (eq == std::string_view::npos || eq == 0) {
        error = "--set wants key=value, not " + std::string(v);
        return false;
      }
      if (eq + 1 == v.size()) {
        error = "--set " + std::string(v.substr(0, eq)) + "= wants a value after the =";
        return false;
      }
      // Kept whole and in order, because GameSession applies the assignments one after another.
      out.sets.emplace_back(v);
    } else if (flag == "--screenshot" || flag == "--dump") {
      if (!value(v)) return false;
      std::pair<int, std::string> fp;
      // Screenshots and dumps share one form; only the list they join differs.
      if (!ParseFramePath(v, fp)) {
        error =
            std::string(flag) + " wants FRAME:PATH with FRAME from 1 to 2147483647, not " + std::string(v);
        return false;
      }
      (flag == "--dump" ? out.dumps : out.screenshots).push_back(std::move(fp));
    } else if (flag == "--autoplay") {
      out.autoplay = true;
    } else if (flag == "--input") {
      if (!value(v)) return false;
      // An empty path means "no script" in CommandLine, so accepting it would silently ignore the
      // flag.
      if (v.empty()) {
        error = "--input wants a file";
        return false;
      }
      out.inputPath = std::string(v);
    } else if (flag == "--replay") {
      if (!value(v)) return false;
      // Likewise, an empty path here would start live play instead of a playback.
      if (v.empty()) {
        error = "--replay wants a file";
        return false;
      }
      out.replayPath = std::string(v);
    } else if (flag == "--report") {
      if (!value(v)) return false;
      out.reportPath = std::string(v);
    } else {
      // Arguments that are not flags end here too, since no positional ones are taken.
      error = "unknown flag " + std::string(flag);
      return false;
    }
  }
  return true;
}
