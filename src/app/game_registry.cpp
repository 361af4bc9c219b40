#include "app/game_registry.h"

#include "platform/core/component_type.h"

namespace kc {

void RegisterGameComponents(ComponentRegistry& /*registry*/) {}

}  // namespace kc
