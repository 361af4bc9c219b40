/*
 * Looks up fields, messages and component classes by name, giving null for an unknown one.
 */
#include "platform/core/component_type.h"

#include <algorithm>

namespace kc {

const FieldInfo* ComponentType::FindField(const std::string& name) const {
  // With two fields of one name the first declared is found.
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const MessageInfo* ComponentType::FindMessage(const MessageName& name) const {
  // Uses the hash stored in `name`, so asking many classes hashes the text once.
  auto it = messages_.find(name);
  return it == messages_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : types_) names.push_back(name);
  // The map has no fixed order, so the names are sorted.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kc
