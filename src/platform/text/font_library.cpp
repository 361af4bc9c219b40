/*
 * Loads each font on first request and keeps the result, null included, so a failure is logged
 * once.
 */
#include "platform/text/font_library.h"

#include "platform/core/log.h"

namespace kc::text {

const FontFace* FontLibrary::Get(const std::string& fullPath, const std::string& shownPath, Log& log) {
  // Only shownPath is the key: a later call with another fullPath gets the first result.
  auto it = faces_.find(shownPath);
  if (it == faces_.end()) {
    std::string error;
    std::unique_ptr<FontFace> face = fullPath.empty() ? nullptr : FontFace::FromFile(fullPath, error);
    if (fullPath.empty()) error = "not a path inside the asset folder";
    if (!face) log.Error(shownPath + ": " + error + "; text in this font is not drawn");
    it = faces_.emplace(shownPath, std::move(face)).first;
  }
  return it->second.get();
}

}  // namespace kc::text
