#pragma once
// Deck packs in and out of the browser (the JavaScript half is
// web_pack_exchange.js): a pack is offered through the Web Share API with the file
// where the browser can share files (phones), else saved as a download; a pack is
// picked with the browser's file picker and copied into the file system under
// /tmp/packs/ for the game to add.
#include <string>

#include "platform/store/pack_exchange.h"

namespace kc::web {

class WebPackExchange final : public PackExchange {
 public:
  void Offer(const std::string& path, const std::string& fileName) override;
  void Pick() override;
  std::string TakePicked() override;
};

}  // namespace kc::web
