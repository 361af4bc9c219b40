/*
 * Passes the caller's path to the page as a C string and takes any nonzero answer as coming.
 */
#include "platform/backend/web/web_asset_arrivals.h"

extern "C" {
int kc_web_asset_coming(const char* path);
void kc_web_asset_hurry(const char* path);
}

namespace kc::web {

bool WebAssetArrivals::Coming(const std::string& path) const { return kc_web_asset_coming(path.c_str()) != 0; }

void WebAssetArrivals::Hurry(const std::string& path) { kc_web_asset_hurry(path.c_str()); }

}  // namespace kc::web
