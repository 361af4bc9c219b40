// The input script parser on any text: it returns events or one error, and the
// events it returns are sorted and within the ranges the player relies on.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const kc::app::ScriptParseResult result = kc::app::ParseInputScript(text, "fuzz.txt");
  if (const auto* events = std::get_if<std::vector<kc::app::ScriptEvent>>(&result)) {
    double previous = 0;
    for (const auto& e : *events) {
      if (!std::isfinite(e.time) || e.time < previous) std::abort();
      if (!std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
      previous = e.time;
    }
  } else if (std::get<kc::app::ScriptError>(result).message.rfind("fuzz.txt:", 0) != 0) {
    std::abort();  // every error names the file and line
  }
  return 0;
}
