#pragma once
// The fonts of the asset folder, each read once, for measuring and for drawing.
// A font that cannot be used is reported once, naming the file, and its text is
// not drawn.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/text/font_face.h"

namespace kc {
class Log;
}

namespace kc::text {

class FontLibrary {
 public:
  // Null for a file that is missing or not a usable font (one error in `log`, naming
  // `shownPath`, the first time).
  const FontFace* Get(const std::string& fullPath, const std::string& shownPath, Log& log);

 private:
  std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;  // null once a file has failed
};

}  // namespace kc::text
