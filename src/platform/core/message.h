#pragma once
// Named messages: an operation of a scene object's components invoked by its name,
// with or without one argument.
#include <string>
#include <variant>

#include "platform/core/ref.h"

namespace kc {

class SceneObject;

using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

inline bool HasArg(const MessageArg& arg) { return !std::holds_alternative<std::monostate>(arg); }

// Tween messages are fire-and-forget; delayed and sound messages must reach someone.
enum class Delivery { ReceiverOptional, RequireReceiver };

}  // namespace kc
