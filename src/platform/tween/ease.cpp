/*
 * Maps each Ease value to its name and its curve through one table, whose curves come from tweeny.
 * Entry indexes that table by the enum's value, which is why its order is checked at compile time,
 * while EaseFromName searches it by name. The function pointers are also copied into kCurves, a
 * table of curves alone in the same order.
 */
#include "platform/tween/ease.h"

#include <cstdint>  // tweeny's headers use uint16_t without including it
#include <tweeny/easing.h>

#include <array>
#include <utility>

namespace kc {

namespace {

using E = tweeny::easing;

struct EaseEntry {
  Ease ease;
  const char* name;
  float (*run)(float);
};

// The argument serves only to deduce Curve. The lambda captures nothing, so it converts to a plain
// function pointer, which runs the curve from 0 to 1: t = 0.5 on the linear curve gives 0.5.
template <class Curve>
constexpr float (*Run(const Curve&))(float) {
  return [](float t) { return Curve::template run<float>(t, 0.0f, 1.0f); };
}

constexpr std::array<EaseEntry, 31> kEases{{
    {Ease::Linear, "linear", Run(E::linear)},
    {Ease::InQuad, "easeInQuad", Run(E::quadraticIn)},
    {Ease::OutQuad, "easeOutQuad", Run(E::quadraticOut)},
    {Ease::InOutQuad, "easeInOutQuad", Run(E::quadraticInOut)},
    {Ease::InCubic, "easeInCubic", Run(E::cubicIn)},
    {Ease::OutCubic, "easeOutCubic", Run(E::cubicOut)},
    {Ease::InOutCubic, "easeInOutCubic", Run(E::cubicInOut)},
    {Ease::InQuart, "easeInQuart", Run(E::quarticIn)},
    {Ease::OutQuart, "easeOutQuart", Run(E::quarticOut)},
    {Ease::InOutQuart, "easeInOutQuart", Run(E::quarticInOut)},
    {Ease::InQuint, "easeInQuint", Run(E::quinticIn)},
    {Ease::OutQuint, "easeOutQuint", Run(E::quinticOut)},
    {Ease::InOutQuint, "easeInOutQuint", Run(E::quinticInOut)},
    {Ease::InSine, "easeInSine", Run(E::sinusoidalIn)},
    {Ease::OutSine, "easeOutSine", Run(E::sinusoidalOut)},
    {Ease::InOutSine, "easeInOutSine", Run(E::sinusoidalInOut)},
    {Ease::InExpo, "easeInExpo", Run(E::exponentialIn)},
    {Ease::OutExpo, "easeOutExpo", Run(E::exponentialOut)},
    {Ease::InOutExpo, "easeInOutExpo", Run(E::exponentialInOut)},
    {Ease::InCirc, "easeInCirc", Run(E::circularIn)},
    {Ease::OutCirc, "easeOutCirc", Run(E::circularOut)},
    {Ease::InOutCirc, "easeInOutCirc", Run(E::circularInOut)},
    {Ease::InBounce, "easeInBounce", Run(E::bounceIn)},
    {Ease::OutBounce, "easeOutBounce", Run(E::bounceOut)},
    {Ease::InOutBounce, "easeInOutBounce", Run(E::bounceInOut)},
    {Ease::InElastic, "easeInElastic", Run(E::elasticIn)},
    {Ease::OutElastic, "easeOutElastic", Run(E::elasticOut)},
    {Ease::InOutElastic, "easeInOutElastic", Run(E::elasticInOut)},
    {Ease::InBack, "easeInBack", Run(E::backIn)},
    {Ease::OutBack, "easeOutBack", Run(E::backOut)},
    {Ease::InOutBack, "easeInOutBack", Run(E::backInOut)},
}};

// Two swapped rows fail at the first of them and stop the build, instead of giving an ease
// another's name and curve.
constexpr bool InEaseOrder(const std::array<EaseEntry, 31>& eases) {
  for (std::size_t i = 0; i < eases.size(); ++i)
    if (static_cast<std::size_t>(eases[i].ease) != i) return false;
  return true;
}
static_assert(InEaseOrder(kEases), "the table is indexed by Ease value");

// The value must be one of the table's 31.
const EaseEntry& Entry(Ease ease) { return kEases[static_cast<std::size_t>(ease)]; }

}  // namespace

namespace ease_detail {

constexpr std::array<float (*)(float), 31> CurvesOf(const std::array<EaseEntry, 31>& eases) {
  std::array<float (*)(float), 31> curves{};
  for (std::size_t i = 0; i < eases.size(); ++i) curves[i] = eases[i].run;
  return curves;
}

// Built from constant data, so it is filled before any dynamic initialiser runs.
const std::array<float (*)(float), 31> kCurves = CurvesOf(kEases);

}  // namespace ease_detail

std::optional<Ease> EaseFromName(const std::string& name) {
  // The match is exact and case-sensitive: "easeInQuad" is found, "InQuad" is not.
  for (const auto& e : kEases)
    if (name == e.name) return e.ease;
  return std::nullopt;
}

const char* EaseName(Ease ease) { return Entry(ease).name; }

}  // namespace kc
