/*
 * Forwards a component's calls to its owner's engine and scene; the owner must be set first, so a
 * constructor cannot use them.
 */
#include "platform/core/component.h"

#include "platform/core/scene_object.h"

namespace kc {

Engine& Component::GetEngine() const { return owner_->GetEngine(); }

void Component::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // The scene lists only drawn classes for the renderer, so others need not tell it.
  if (drawn_) owner_->GetScene().DrawnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_->ActiveInHierarchy(); }

void Component::StartRoutine(const std::string& name, Routine routine) {
  owner_->GetScene().StartRoutine(*this, name, std::move(routine));
}

void Component::StopRoutine(const std::string& name) { owner_->GetScene().StopRoutines(*this, &name); }

// A null name stands for every routine of this component.
void Component::StopAllRoutines() { owner_->GetScene().StopRoutines(*this, nullptr); }

bool Component::IsRoutineRunning(const std::string& name) const {
  return owner_->GetScene().IsRoutineRunning(*this, name);
}

}  // namespace kc
