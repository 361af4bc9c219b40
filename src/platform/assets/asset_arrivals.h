#pragma once
// Files of the asset folder that are not there yet but are on their way: the web
// build fetches the menus and each deck's pictures and sounds after the game has
// started. A file on its way is no error: a template that names one loads without
// it and is read again once its files are all there, and a scene switch waits for
// the scene's file.
#include <string>

namespace kc {

class AssetArrivals {
 public:
  virtual ~AssetArrivals() = default;
  // Whether `path` (relative to the asset folder) is still on its way.
  virtual bool Coming(const std::string& path) const = 0;
  // Asks for `path` to come before the files nobody waits for yet.
  virtual void Hurry(const std::string& path) = 0;
};

}  // namespace kc
