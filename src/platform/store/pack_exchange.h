#pragma once
// Passing a deck's pack file out of the game and taking one in, where the platform
// has its own way to (Engine::SetPackExchange): in the browser the share sheet or a
// download, and the file picker. None on the desktop, where the deck tool's export
// and import-pack do this.
#include <string>

namespace kc {

class PackExchange {
 public:
  virtual ~PackExchange() = default;
  // Offers the file at `path` to the user under `fileName`: to share (to another
  // app or device) where the platform can, else to save.
  virtual void Offer(const std::string& path, const std::string& fileName) = 0;
  // Opens the platform's file picker for a pack; the pick comes from TakePicked().
  virtual void Pick() = 0;
  // Where a pack picked since the last call was put, once; empty when none was.
  virtual std::string TakePicked() = 0;
};

}  // namespace kc
