/*
 * The platform is chosen at compile time; a web build asks on each call.
 */
#include "platform/core/motion_preference.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser_page.h"
#endif

namespace kc {

bool SystemAsksForCalmMotion() {
#ifdef __EMSCRIPTEN__
  return web::PrefersReducedMotion();
#else
  return false;
#endif
}

}  // namespace kc
