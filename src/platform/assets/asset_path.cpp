/*
 * Checks and builds the paths content files name, working on the text alone without looking at the
 * disk. IsPlainName judges one segment, SafeRelativePath applies it to each part between slashes,
 * and SplitOwnDeckPath uses both on the two halves of an "own:" path. OwnDeckPath only joins and
 * checks nothing.
 */
#include "platform/assets/asset_path.h"

#include <nlohmann/json.hpp>

namespace kc {

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // unsigned char matters: a UTF-8 byte such as 0xC3 would be negative as a signed char and be
  // refused as below 0x20.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

std::optional<std::string> SafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return std::nullopt;
  std::size_t start = 0;
  // The <= gives "sounds/" one more round with an empty last segment, which is refused.
  while (start <= path.size()) {
    const std::size_t end = path.find('/', start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!IsPlainName(segment)) return std::nullopt;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return path;
}

std::string QuotedPath(const std::string& path) {
  return nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string OwnDeckPath(const std::string& deck, const std::string& relative) {
  return kOwnDeckPrefix + deck + "/" + relative;
}

bool IsOwnDeckPath(const std::string& path) { return path.rfind(kOwnDeckPrefix, 0) == 0; }

bool SplitOwnDeckPath(const std::string& path, std::string& deck, std::string& relative) {
  if (!IsOwnDeckPath(path)) return false;
  const std::string rest = path.substr(std::string(kOwnDeckPrefix).size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return false;
  deck = rest.substr(0, slash);
  relative = rest.substr(slash + 1);
  return IsPlainName(deck) && SafeRelativePath(relative).has_value();
}

}  // namespace kc
