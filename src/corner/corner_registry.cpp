/*
 * Puts scr_Corner, the one component registered here, into the given registry.
 */
#include "corner/corner_registry.h"

#include "corner/scr_Corner.h"
#include "platform/core/component_type.h"

namespace kc {

void RegisterCornerComponents(ComponentRegistry& registry) { registry.Register<scr_Corner>(); }

}  // namespace kc
