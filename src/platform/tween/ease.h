#pragma once
// Ease curves by their usual names (easeOutBack, easeInSine, ...), evaluated with
// tweeny's easing equations.
#include <cstdint>
#include <optional>
#include <string>

namespace kc {

enum class Ease : std::uint8_t {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
};

// The eased fraction for progress t in [0, 1]; exactly 0 at t = 0 and 1 at t = 1.
float Evaluate(Ease ease, float t);

// "easeOutBack" -> Ease::OutBack; "linear" -> Ease::Linear.
std::optional<Ease> EaseFromName(const std::string& name);
const char* EaseName(Ease ease);

}  // namespace kc
