#pragma once
// A compact name for a scene object: its numbered place in the scene's table of
// live objects and the place's generation when the object took it. A place's
// generation rises when its object is gone, so a handle to a gone object never
// names the object that takes the place next (see Scene::Resolve).
#include <cstdint>

namespace kc {

struct ObjectHandle {
  std::uint32_t place = 0;
  std::uint32_t generation = 0;  // places start at generation 1: an unset handle names nothing

  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

}  // namespace kc
