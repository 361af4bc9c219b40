#pragma once
// Makes the game's component classes known to the engine, so content files can
// name them.
namespace kc {
class ComponentRegistry;
void RegisterGameComponents(ComponentRegistry& registry);
}  // namespace kc
