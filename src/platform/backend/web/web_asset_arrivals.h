#pragma once
// The asset files the page fetches after the game has started (web/page.js): the
// menus while the splash shows, each deck's pictures and sounds when it is chosen
// or in idle time, and the offline voice when the grown-ups' gate opens. The
// JavaScript half is web_asset_arrivals.js.
#include <string>

#include "platform/assets/asset_arrivals.h"

namespace kc::web {

class WebAssetArrivals final : public AssetArrivals {
 public:
  bool Coming(const std::string& path) const override;
  void Hurry(const std::string& path) override;
};

}  // namespace kc::web
