#pragma once
// The grown-ups' corner's components, in builds that have the own-deck editor.
namespace kc {
class ComponentRegistry;
void RegisterCornerComponents(ComponentRegistry& registry);
}  // namespace kc
