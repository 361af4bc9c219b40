/*
 * Hands packs to the page and collects a picked one: Pick returns nothing, so its result is
 * fetched separately with TakePicked.
 */
#include "platform/backend/web/web_pack_exchange.h"

#include <cstdlib>
#include <memory>

extern "C" {
void kc_web_pack_offer(const char* path, const char* fileName);
void kc_web_pack_pick();
char* kc_web_pack_take_picked();
}

namespace kc::web {

void WebPackExchange::Offer(const std::string& path, const std::string& fileName) {
  kc_web_pack_offer(path.c_str(), fileName.c_str());
}

void WebPackExchange::Pick() { kc_web_pack_pick(); }

std::string WebPackExchange::TakePicked() {
  // The page's string comes malloc'ed; null when nothing was picked.
  const std::unique_ptr<char, decltype(&std::free)> picked(kc_web_pack_take_picked(), &std::free);
  // The copy is made before `picked` goes out of scope and frees the page's buffer.
  return picked ? std::string(picked.get()) : std::string();
}

}  // namespace kc::web
