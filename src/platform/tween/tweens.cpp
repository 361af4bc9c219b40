#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

bool Tweens::Tween::SameSettings(const Tween& o) const {
  return kind == o.kind && object == o.object && options == o.options && to == o.to &&
         fromGiven == o.fromGiven && (!fromGiven || from == o.from) && std::equal(axes, axes + 3, o.axes) &&
         path == o.path && valueFrom == o.valueFrom && valueTo == o.valueTo;
}

double Tweens::Clock(const Tween& tween) const {
  const Time& t = engine_.GetTime();
  return tween.options.ignoreTimeScale ? t.realtimeSinceStartup : t.time;
}

Tweens::Tween Tweens::Make(Kind kind, TweenOptions options) {
  Tween t;
  t.kind = kind;
  t.options = std::move(options);
  return t;
}

void Tweens::Add(Tween tween, SceneObject& object) {
  tween.object = Ref<SceneObject>(&object);
  tween.createdAt = Clock(tween);
  tween.sendsUpdates = !tween.options.onUpdate.empty();
  tweens_.push_back(std::make_unique<Tween>(std::move(tween)));
}

void Tweens::ScaleTo(SceneObject& object, const Vec3& to, TweenOptions options) {
  Tween t = Make(Kind::Scale, std::move(options));
  t.to = to;
  Add(std::move(t), object);
}

void Tweens::ScaleFrom(SceneObject& object, const Vec3& from, TweenOptions options) {
  Tween t = Make(Kind::Scale, std::move(options));
  t.from = from;
  t.fromGiven = true;
  Add(std::move(t), object);
}

void Tweens::MoveTo(SceneObject& object, const Vec3& to, TweenOptions options) {
  Tween t = Make(Kind::Position, std::move(options));
  t.to = to;
  Add(std::move(t), object);
}

void Tweens::MoveTo(SceneObject& object, Axis axis, float to, TweenOptions options) {
  Tween t = Make(Kind::Position, std::move(options));
  const int i = static_cast<int>(axis);
  t.axes[0] = t.axes[1] = t.axes[2] = false;
  t.axes[i] = true;
  (i == 0 ? t.to.x : i == 1 ? t.to.y : t.to.z) = to;
  Add(std::move(t), object);
}

void Tweens::MoveAlongPath(SceneObject& object, std::vector<Vec3> points, TweenOptions options) {
  Tween t = Make(Kind::Position, std::move(options));
  t.path = std::move(points);
  Add(std::move(t), object);
}

void Tweens::ValueTo(SceneObject& object, float from, float to, TweenOptions options) {
  Tween t = Make(Kind::Value, std::move(options));
  t.valueFrom = from;
  t.valueTo = to;
  Add(std::move(t), object);
}

void Tweens::ShiftPositions(const SceneObject& object, const Vec3& delta) {
  for (auto& tween : tweens_) {
    Tween& t = *tween;
    if (t.finished || t.kind != Kind::Position || t.object.Get() != &object) continue;
    t.to = t.to + delta;
    for (Vec3& point : t.path) point = point + delta;
    t.start = t.start + delta;
    t.end = t.end + delta;
    for (Vec3& point : t.route) point = point + delta;
  }
}

void Tweens::StopAll(const SceneObject& object) {
  for (auto& t : tweens_)
    if (t->object.Get() == &object) Finish(*t);
}

bool Tweens::IsTweening(const SceneObject& object) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& t) { return !t->finished && t->object.Get() == &object; });
}

std::size_t Tweens::Count() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished; });
}

bool Tweens::Begin(Tween& tween, SceneObject& object) {
  if (tween.kind != Kind::Value) {
    Tween*& running = running_[&object].Of(tween.kind);
    // A slot may still name a tween of a gone object whose address was reused;
    // such a tween has already been marked finished earlier in this pass.
    if (running && !running->finished) {
      if (running->SameSettings(tween)) return false;  // already doing exactly this
      Finish(*running);
    }
    running = &tween;
    tween.runningKey = &object;
  }
  tween.begun = true;
  switch (tween.kind) {
    case Kind::Scale:
      if (tween.fromGiven) {
        tween.start = tween.from;
        tween.end = object.LocalScale();
        object.SetLocalScale(tween.from);
      } else {
        tween.start = object.LocalScale();
        tween.end = tween.to;
      }
      break;
    case Kind::Position:
      tween.start = object.Position();
      tween.end = tween.to;
      if (!tween.path.empty()) {
        tween.route = tween.path;
        tween.route.insert(tween.route.begin(), tween.start);
      }
      break;
    case Kind::Value:
      break;
  }
  Send(object, tween.options.startTarget, tween.options.onStart, 0, false, true);
  return true;
}

void Tweens::Apply(Tween& tween, SceneObject& object, float eased) {
  // Exact at both ends, where "a + (b - a) * 1" can round away from b.
  auto lerp = [eased](float a, float b) { return (1 - eased) * a + eased * b; };
  switch (tween.kind) {
    case Kind::Scale:
      object.SetLocalScale({lerp(tween.start.x, tween.end.x), lerp(tween.start.y, tween.end.y),
                            lerp(tween.start.z, tween.end.z)});
      break;
    case Kind::Position: {
      if (!tween.route.empty()) {
        object.SetPosition(PointOnPath(tween.route, eased));
        break;
      }
      if (tween.axes[0] && tween.axes[1] && tween.axes[2]) {
        object.SetPosition({lerp(tween.start.x, tween.end.x), lerp(tween.start.y, tween.end.y),
                            lerp(tween.start.z, tween.end.z)});
        break;
      }
      // Only the tweened axes change: taking the others through the parent's
      // transform and back would round them a little every frame.
      const Vec3 before = object.LocalPosition();
      Vec3 p = object.Position();
      if (tween.axes[0]) p.x = lerp(tween.start.x, tween.end.x);
      if (tween.axes[1]) p.y = lerp(tween.start.y, tween.end.y);
      if (tween.axes[2]) p.z = lerp(tween.start.z, tween.end.z);
      object.SetPosition(p);
      Vec3 local = object.LocalPosition();
      if (!tween.axes[0]) local.x = before.x;
      if (!tween.axes[1]) local.y = before.y;
      if (!tween.axes[2]) local.z = before.z;
      object.SetLocalPosition(local);
      break;
    }
    case Kind::Value:
      break;
  }
  if (!tween.sendsUpdates) return;
  const float value = tween.kind == Kind::Value ? lerp(tween.valueFrom, tween.valueTo) : eased;
  Send(object, tween.options.updateTarget, tween.options.onUpdate, value, true, false);
}

void Tweens::Send(SceneObject& object, const Ref<SceneObject>& target, const std::string& message, float value,
                  bool withValue, bool traced) {
  if (message.empty()) return;
  // Unset means the tweened object; a named target that has gone gets nothing.
  const bool named = !(target == Ref<SceneObject>());
  SceneObject* receiver = named ? target.Get() : &object;
  if (!receiver) return;
  engine_.GetScene().SendMessage(*receiver, message, withValue ? MessageArg(value) : MessageArg(),
                                 Delivery::ReceiverOptional, traced);
}

void Tweens::Update() {
  // Tweens made by this pass's messages (a completion starting the next tween)
  // take part in it too, so chains run without a frame's gap. `tween` stays valid
  // while they are added: records live on the heap and are only freed below.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween& tween = *tweens_[i];
    if (tween.finished) continue;
    SceneObject* object = tween.object.Get();
    if (!object) {
      Finish(tween);
      continue;
    }
    const double now = Clock(tween);
    const double beginAt = tween.createdAt + tween.options.delay;
    if (!tween.begun) {
      if (now + kTimeSlack < beginAt) continue;
      if (!Begin(tween, *object)) {
        Finish(tween);
        continue;
      }
      if (tween.finished) continue;  // its own start message stopped it
    }
    const float time = tween.options.time;
    const bool done = time <= 0 || now + kTimeSlack >= beginAt + time;
    const float progress = done ? 1.0f : static_cast<float>(std::clamp((now - beginAt) / time, 0.0, 1.0));
    Apply(tween, *object, Evaluate(tween.options.ease, progress));
    if (done && !tween.finished) {
      Finish(tween);
      Send(*object, tween.options.completeTarget, tween.options.onComplete, 0, false, true);
    }
  }
  RemoveFinished();
}

void Tweens::Finish(Tween& tween) {
  if (tween.finished) return;
  tween.finished = true;
  ++finished_;
}

void Tweens::RemoveFinished() {
  constexpr std::size_t kFewest = 64;
  if (finished_ < kFewest || finished_ * 2 < tweens_.size()) return;
  finished_ = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween& tween = *tweens_[i];
    if (!tween.finished) {
      if (kept != i) tweens_[kept] = std::move(tweens_[i]);
      ++kept;
      continue;
    }
    if (!tween.runningKey) continue;
    auto it = running_.find(tween.runningKey);
    if (it == running_.end()) continue;
    Tween*& slot = it->second.Of(tween.kind);
    if (slot == &tween) slot = nullptr;
    if (!it->second.scale && !it->second.position) running_.erase(it);
  }
  tweens_.resize(kept);
}

Vec3 PointOnPath(const std::vector<Vec3>& points, float u) {
  if (points.empty()) return {};
  // The curve's equation misses its last point by rounding; a path must end on it.
  if (points.size() == 1 || u >= 1) return points.back();
  const int segments = static_cast<int>(points.size()) - 1;
  const float scaled = std::clamp(u, 0.0f, 1.0f) * segments;
  const int s = std::min(static_cast<int>(scaled), segments - 1);
  const float t = scaled - s;
  auto at = [&](int i) { return points[std::clamp(i, 0, segments)]; };
  const Vec3 p0 = at(s - 1), p1 = at(s), p2 = at(s + 1), p3 = at(s + 2);
  const float t2 = t * t, t3 = t2 * t;
  auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace kc
