#pragma once
// Ease curves by their usual names (easeOutBack, easeInSine, ...), evaluated with
// tweeny's easing equations.
#include <array>
#include <cstddef>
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

namespace ease_detail {
// Each ease's equation on (0, 1), by its Ease value.
extern const std::array<float (*)(float), 31> kCurves;
}  // namespace ease_detail

// The eased fraction for progress t in [0, 1]; exactly 0 at t = 0 and 1 at t = 1.
// Inline, as the tween pass calls it for every tween each frame.
inline float Evaluate(Ease ease, float t) {
  // The exponential curves miss their ends by a thousandth; a tween must start and
  // land exactly on its values.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return ease_detail::kCurves[static_cast<std::size_t>(ease)](t);
}

// "easeOutBack" -> Ease::OutBack; "linear" -> Ease::Linear.
std::optional<Ease> EaseFromName(const std::string& name);
const char* EaseName(Ease ease);

}  // namespace kc
