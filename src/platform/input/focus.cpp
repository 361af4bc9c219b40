#include "platform/input/focus.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/assets/assets.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/keys.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"

namespace kc {
namespace {

constexpr float kPi = 3.14159265f;

bool IsAny(const std::string& key, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return key == n; });
}

bool IsTypingKey(const std::string& key) { return key == "Space" || key == "Enter"; }

// The way an arrow, the d-pad (or the stick, which arrives as the d-pad) moves.
std::optional<FocusDirection> DirectionOf(const std::string& key) {
  if (IsAny(key, {"Up", "pad:dpup"})) return FocusDirection::Up;
  if (IsAny(key, {"Down", "pad:dpdown"})) return FocusDirection::Down;
  if (IsAny(key, {"Left", "pad:dpleft"})) return FocusDirection::Left;
  if (IsAny(key, {"Right", "pad:dpright"})) return FocusDirection::Right;
  return std::nullopt;
}

// A held direction moves again after this long, then at this pace, as a held key
// repeats: slower than a keyboard's, for hands that let go slowly.
constexpr double kRepeatDelay = 0.6;
constexpr double kRepeatEvery = 0.3;

// A control's half size on the screen in pixels, from its hit area.
Vec2 HalfExtent(const Camera& camera, const HitArea& area) {
  Vec3 half{0.5f, 0.5f, 0};
  const Vec3 scale = area.GetObject().WorldScale();
  if (const auto* box = dynamic_cast<const BoxHitArea*>(&area)) {
    half = {box->Size().x * 0.5f * std::fabs(scale.x), box->Size().y * 0.5f * std::fabs(scale.y), 0};
  } else if (const auto* sphere = dynamic_cast<const SphereHitArea*>(&area)) {
    const float r = sphere->radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    half = {r, r, 0};
  }
  const Vec3 c = area.WorldCenter();
  const Vec2 a = camera.WorldToScreen(c);
  const Vec2 b = camera.WorldToScreen({c.x + half.x, c.y + half.y, c.z});
  return {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace

void Focus::Add(Component& control, bool goesBack) {
  // Gone controls leave here, so the list stays as long as the screen's controls.
  std::erase_if(controls_, [](const Control& c) { return !c.component.Exists(); });
  controls_.push_back({Ref<Component>(&control), goesBack});
}

void Focus::SetMoveHook(Component& owner, MoveHook hook) {
  hookOwner_ = Ref<Component>(&owner);
  hook_ = std::move(hook);
}

void Focus::SetOptions(const AccessOptions& options) {
  options_ = options;
  options_.scanSeconds = std::clamp(options_.scanSeconds, 1.0f, 5.0f);
  if (options_.mode != AccessMode::Keys) ringShown_ = true;
  lastStep_ = engine_.GetTime().realtimeSinceStartup;
}

bool Focus::TakesPart(Component& component, Reachable& out) {
  if (!component.IsActiveAndEnabled() || component.IsDestroying()) return false;
  SceneObject& object = component.GetObject();
  HitArea* area = object.GetComponent<HitArea>();
  Camera* camera = engine_.MainCamera();
  if (!area || !camera || !area->IsActiveAndEnabled()) return false;
  const Vec3 centre = area->WorldCenter();
  const Vec2 viewport = camera->WorldToViewport(centre);
  if (viewport.x < 0 || viewport.x > 1 || viewport.y < 0 || viewport.y > 1) return false;
  const Vec2 point = camera->WorldToScreen(centre);
  // What a tap there would reach: a control behind an overlay takes no part.
  const auto hit = engine_.GetPhysics().RayCast(camera->ScreenPointToRay(point));
  if (!hit || hit->area != area) return false;
  out = {&component, area, point, false};
  return true;
}

std::vector<Focus::Reachable> Focus::ReachableControls() {
  std::vector<Reachable> all;
  Camera* camera = engine_.MainCamera();
  if (!camera) return all;
  for (const Control& c : controls_) {
    Component* component = c.component.Get();
    Reachable r{};
    if (!component || !TakesPart(*component, r)) continue;
    r.goesBack = c.goesBack;
    all.push_back(r);
  }
  // Rows from the top: a control whose centre lies within half the row's first
  // control's height of it belongs to that row; each row from the left.
  std::sort(all.begin(), all.end(), [](const Reachable& a, const Reachable& b) { return a.point.y > b.point.y; });
  std::vector<int> row(all.size(), 0);
  float rowTop = 0, rowHalf = 0;
  int rowNumber = -1;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const float h = std::max(HalfExtent(*camera, *all[i].area).y, 1.0f);
    if (rowNumber < 0 || rowTop - all[i].point.y > std::min(rowHalf, h)) {
      ++rowNumber;
      rowTop = all[i].point.y;
      rowHalf = h;
    }
    row[i] = rowNumber;
  }
  std::vector<std::size_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (row[a] != row[b]) return row[a] < row[b];
    return all[a].point.x < all[b].point.x;
  });
  std::vector<Reachable> sorted;
  sorted.reserve(all.size());
  for (std::size_t i : order) sorted.push_back(all[i]);
  return sorted;
}

const Focus::Reachable* Focus::Find(const std::vector<Reachable>& all, const Component* component) const {
  if (!component) return nullptr;
  for (const Reachable& r : all)
    if (r.component == component) return &r;
  return nullptr;
}

const Focus::Reachable* Focus::FallBack(const std::vector<Reachable>& all) {
  if (all.empty()) return nullptr;
  if (!hasLastPoint_) return &all.front();
  const Reachable* nearest = &all.front();
  float best = -1;
  for (const Reachable& r : all) {
    const float dx = r.point.x - lastPoint_.x, dy = r.point.y - lastPoint_.y;
    const float d = dx * dx + dy * dy;
    if (best < 0 || d < best) {
      best = d;
      nearest = &r;
    }
  }
  return nearest;
}

std::vector<SceneObject*> Focus::InReadingOrder() {
  std::vector<SceneObject*> objects;
  for (const Reachable& r : ReachableControls()) objects.push_back(&r.component->GetObject());
  return objects;
}

SceneObject* Focus::Focused() {
  Component* component = focused_.Get();
  Reachable r{};
  return component && TakesPart(*component, r) ? &component->GetObject() : nullptr;
}

void Focus::MoveTo(const Reachable& to) {
  if (focused_.Get() == to.component) return;
  focused_ = Ref<Component>(to.component);
  lastPoint_ = to.point;
  hasLastPoint_ = true;
  Trace& trace = engine_.GetTrace();
  if (trace.Enabled()) trace.Emit("focus", {{"object", to.component->GetObject().Name()}});
}

bool Focus::FocusOn(SceneObject& object) {
  const std::vector<Reachable> all = ReachableControls();
  for (const Reachable& r : all)
    if (&r.component->GetObject() == &object) {
      MoveTo(r);
      return true;
    }
  return false;
}

bool Focus::Tap(SceneObject& object) {
  if (!pressingKey_.empty() || tapReleasePending_) return false;
  for (const Reachable& r : ReachableControls())
    if (&r.component->GetObject() == &object) {
      engine_.QueuePointerEvent({PointerEvent::Kind::Down, r.point});
      pressPoint_ = r.point;
      tapReleasePending_ = true;
      return true;
    }
  return false;
}

void Focus::Step(int by) {
  const std::vector<Reachable> all = ReachableControls();
  if (all.empty()) return;
  const Reachable* at = Find(all, focused_.Get());
  if (!at) {
    MoveTo(*FallBack(all));
    return;
  }
  const auto n = static_cast<long>(all.size());
  const long next = ((at - all.data()) + by % n + n) % n;
  MoveTo(all[static_cast<std::size_t>(next)]);
}

void Focus::Move(FocusDirection direction) {
  const std::vector<Reachable> all = ReachableControls();
  if (all.empty()) return;
  const Reachable* at = Find(all, focused_.Get());
  if (!at) {
    MoveTo(*FallBack(all));
    return;
  }
  if (hook_ && hookOwner_.Exists() && hook_(direction, at->component->GetObject())) return;
  const Vec2 from = at->point;
  // The nearest control that way, its distance across the way counting double:
  // along a row the next in the row wins over one diagonally nearer.
  const Reachable* best = nullptr;
  float bestScore = 0;
  for (const Reachable& r : all) {
    if (&r == at) continue;
    const float dx = r.point.x - from.x, dy = r.point.y - from.y;
    float along = 0, across = 0;
    switch (direction) {
      case FocusDirection::Up: along = dy, across = dx; break;
      case FocusDirection::Down: along = -dy, across = dx; break;
      case FocusDirection::Left: along = -dx, across = dy; break;
      case FocusDirection::Right: along = dx, across = dy; break;
    }
    // Within a cone of about 63 degrees either side of the way asked for.
    if (along < 1.0f || std::fabs(across) > 2 * along) continue;
    const float score = along + 2 * std::fabs(across);
    if (!best || score < bestScore) {
      best = &r;
      bestScore = score;
    }
  }
  if (best) MoveTo(*best);
}

void Focus::Back() {
  if (!pressingKey_.empty() || tapReleasePending_) return;
  for (const Reachable& r : ReachableControls())
    if (r.goesBack) {
      engine_.QueuePointerEvent({PointerEvent::Kind::Down, r.point});
      pressPoint_ = r.point;
      tapReleasePending_ = true;
      return;
    }
}

void Focus::StartPress(const std::string& key) {
  if (!pressingKey_.empty() || tapReleasePending_) return;
  const std::vector<Reachable> all = ReachableControls();
  const Reachable* at = Find(all, focused_.Get());
  if (!at) {
    // The first press shows where the focus is; it presses nothing yet.
    if (!all.empty()) MoveTo(*FallBack(all));
    return;
  }
  engine_.QueuePointerEvent({PointerEvent::Kind::Down, at->point});
  pressingKey_ = key;
  pressPoint_ = at->point;
}

void Focus::EndPress() {
  engine_.QueuePointerEvent({PointerEvent::Kind::Up, pressPoint_});
  pressingKey_.clear();
  lastStep_ = engine_.GetTime().realtimeSinceStartup;
}

void Focus::BeginFrame(const Keys& keys, bool typing) {
  if (tapReleasePending_) {
    engine_.QueuePointerEvent({PointerEvent::Kind::Up, pressPoint_});
    tapReleasePending_ = false;
  }
  const bool twoSwitches = options_.mode == AccessMode::TwoSwitches;
  const bool oneSwitch = options_.mode == AccessMode::OneSwitch;
  for (const std::string& key : keys.Released())
    if (key == pressingKey_) EndPress();
  const bool shift = keys.IsDown("Shift");
  for (const std::string& key : keys.Pressed()) {
    // A field taking typing keeps the keys it types with.
    if (typing && IsTypingKey(key)) continue;
    if (twoSwitches && key == options_.stepKey) {
      Step(1);
      lastStep_ = engine_.GetTime().realtimeSinceStartup;
    } else if ((oneSwitch && (key == options_.stepKey || key == options_.pressKey)) || key == options_.pressKey ||
               IsAny(key, {"Enter", "Space", "KeypadEnter", "pad:a"})) {
      StartPress(key);
    } else if (IsAny(key, {"Escape", "ACBack", "pad:b"})) {
      Back();
    } else if (key == "Tab") {
      Step(shift ? -1 : 1);
    } else if (const std::optional<FocusDirection> direction = DirectionOf(key)) {
      Move(*direction);
      repeatKey_ = key;
      nextRepeat_ = engine_.GetTime().realtimeSinceStartup + kRepeatDelay;
    } else {
      continue;  // a key the focus does not use (a letter typed into a field)
    }
    ringShown_ = true;
  }
  const double now = engine_.GetTime().realtimeSinceStartup;
  if (!repeatKey_.empty() && !keys.IsDown(repeatKey_)) repeatKey_.clear();
  if (!repeatKey_.empty() && now + kTimeSlack >= nextRepeat_) {
    Move(*DirectionOf(repeatKey_));
    nextRepeat_ += kRepeatEvery;
  }
  // Scanning waits while the switch is held, and starts its wait again after a
  // press, so the child has the whole pace to take in where the focus went.
  if (oneSwitch && pressingKey_.empty()) {
    if (now - lastStep_ + kTimeSlack >= options_.scanSeconds) {
      Step(1);
      lastStep_ = now;
    }
  } else if (oneSwitch) {
    lastStep_ = now;
  }
}

void Focus::MakeRing() {
  std::string error;
  SpritePtr sprite = engine_.GetAssets().LoadSprite(ringPicture_, 1, {0.5f, 0.5f}, error);
  if (!sprite) {
    engine_.GetLog().Error("The focus ring: " + ringPicture_ + ": " + error);
    ringPicture_.clear();
    return;
  }
  SceneObject& ring = engine_.GetScene().CreateObject("FocusRing");
  ring.KeepAcrossScenes();
  ring_ = Ref<SceneObject>(&ring);
  ringSpriteSize_ = sprite->SizeInUnits();
  ringBars_.clear();
  for (int i = 0; i < 8; ++i) {
    SceneObject& bar = engine_.GetScene().CreateObject(i < 4 ? "FocusRingEdge" : "FocusRingBar");
    bar.SetParent(&ring, false);
    SpriteView* view = bar.AddComponent<SpriteView>();
    view->SetSprite(sprite);
    view->sortingOrder = i < 4 ? 1000 : 1001;
    view->SetColor(i < 4 ? Color{0.05f, 0.05f, 0.1f, 0.9f} : Color{1, 0.85f, 0, 1});
    ringBars_.push_back(Ref<SpriteView>(view));
  }
}

void Focus::PlaceRing() {
  Component* component = focused_.Get();
  if (!component) {
    if (SceneObject* ring = ring_.Get()) ring->SetActive(false);
    return;
  }
  Camera* camera = engine_.MainCamera();
  Reachable at{};
  const bool shown = camera && TakesPart(*component, at);
  if (shown) lastPoint_ = at.point;
  if (!ringShown_ || ringPicture_.empty()) return;
  if (!shown && !ring_.Exists()) return;
  if (!ring_.Exists()) MakeRing();
  SceneObject* ring = ring_.Get();
  if (!ring) return;
  ring->SetActive(shown);
  if (!shown) return;

  // Sizes in pixels of the screen, turned into world units at the control's depth.
  const Vec3 centre = at.area->WorldCenter();
  const Vec3 unitX = camera->ViewportToWorld(0, 0, 0), unitX2 = camera->ViewportToWorld(1, 0, 0);
  const float worldPerPixel = std::fabs(unitX2.x - unitX.x) / std::max(1, engine_.GetScreen().width);
  const Vec2 halfPixels = HalfExtent(*camera, *at.area);
  const float shorter = static_cast<float>(std::min(engine_.GetScreen().width, engine_.GetScreen().height));
  const float bright = std::max(7.0f, shorter * 0.013f) * worldPerPixel;  // the yellow band
  const float edge = bright * 0.4f;                                      // the dark rim either side
  const float gap = bright * 0.3f;
  const float hw = halfPixels.x * worldPerPixel + gap, hh = halfPixels.y * worldPerPixel + gap;
  // A hair behind the control: in front of the panel it lies on, behind the labels
  // beside it (the gate's instruction just above its numbers stays readable).
  const float z = std::max(camera->GetObject().Position().z + 0.05f, centre.z + 0.04f);
  ring->SetPosition({centre.x, centre.y, z});
  ring->SetLocalScale(Vec3::One());

  auto place = [&](std::size_t index, float x, float y, float w, float h) {
    if (index >= ringBars_.size()) return;
    SpriteView* view = ringBars_[index].Get();
    if (!view) return;
    view->GetObject().SetLocalPosition({x, y, 0});
    view->GetObject().SetLocalScale({w / ringSpriteSize_.x, h / ringSpriteSize_.y, 1});
  };
  const float outer = bright + 2 * edge;
  // Dark rims: a frame the bright band's width plus a rim either side. The bars
  // overlap at the corners, so no seam shows where a pixel's rounding differs.
  place(0, 0, hh + outer / 2, 2 * hw + 2 * outer, outer);
  place(1, 0, -hh - outer / 2, 2 * hw + 2 * outer, outer);
  place(2, -hw - outer / 2, 0, outer, 2 * (hh + outer));
  place(3, hw + outer / 2, 0, outer, 2 * (hh + outer));
  // The bright band runs round the middle of the rim.
  place(4, 0, hh + outer / 2, 2 * (hw + edge + bright), bright);
  place(5, 0, -hh - outer / 2, 2 * (hw + edge + bright), bright);
  place(6, -hw - outer / 2, 0, bright, 2 * (hh + edge + bright));
  place(7, hw + outer / 2, 0, bright, 2 * (hh + edge + bright));

  // A slow breath between deep and pale yellow, on real time; nothing moves.
  const double t = engine_.GetTime().realtimeSinceStartup;
  const float glow = 0.5f + 0.5f * std::sin(static_cast<float>(t) * 2 * kPi / 1.6f);
  for (std::size_t i = 4; i < ringBars_.size(); ++i)
    if (SpriteView* view = ringBars_[i].Get()) view->SetColor({1, 0.8f + 0.17f * glow, glow * 0.45f, 1});
}

}  // namespace kc
