#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

bool Tweens::SameSettings(std::size_t a, std::size_t b) const {
  const Tween &x = tweens_[a], &y = tweens_[b];
  const Settings &p = settings_[a], &q = settings_[b];
  return x.kind == y.kind && x.object == y.object && p.options == q.options && p.to == q.to &&
         p.fromGiven == q.fromGiven && (!p.fromGiven || p.from == q.from) && std::equal(x.axes, x.axes + 3, y.axes) &&
         p.path == q.path && p.valueFrom == q.valueFrom && p.valueTo == q.valueTo;
}

double Tweens::Clock(const Tween& tween) const {
  const Time& t = engine_.GetTime();
  return tween.ignoreTimeScale ? t.realtimeSinceStartup : t.time;
}

void Tweens::Add(Kind kind, SceneObject& object, Settings settings) {
  Tween t;
  t.id = nextId_++;
  t.object = Ref<SceneObject>(&object);
  t.kind = kind;
  t.delay = settings.options.delay;
  t.time = settings.options.time;
  t.ease = settings.options.ease;
  t.ignoreTimeScale = settings.options.ignoreTimeScale;
  t.sendsUpdates = !settings.options.onUpdate.empty();
  t.createdAt = Clock(t);
  tweens_.push_back(std::move(t));
  settings_.push_back(std::move(settings));
}

void Tweens::ScaleTo(SceneObject& object, const Vec3& to, TweenOptions options) {
  Settings s{std::move(options)};
  s.to = to;
  Add(Kind::Scale, object, std::move(s));
}

void Tweens::ScaleFrom(SceneObject& object, const Vec3& from, TweenOptions options) {
  Settings s{std::move(options)};
  s.from = from;
  s.fromGiven = true;
  Add(Kind::Scale, object, std::move(s));
}

void Tweens::MoveTo(SceneObject& object, const Vec3& to, TweenOptions options) {
  Settings s{std::move(options)};
  s.to = to;
  Add(Kind::Position, object, std::move(s));
}

void Tweens::MoveTo(SceneObject& object, Axis axis, float to, TweenOptions options) {
  Settings s{std::move(options)};
  const int i = static_cast<int>(axis);
  (i == 0 ? s.to.x : i == 1 ? s.to.y : s.to.z) = to;
  Add(Kind::Position, object, std::move(s));
  bool* axes = tweens_.back().axes;
  axes[0] = axes[1] = axes[2] = false;
  axes[i] = true;
}

void Tweens::MoveAlongPath(SceneObject& object, std::vector<Vec3> points, TweenOptions options) {
  Settings s{std::move(options)};
  s.path = std::move(points);
  Add(Kind::Position, object, std::move(s));
}

void Tweens::ValueTo(SceneObject& object, float from, float to, TweenOptions options) {
  Settings s{std::move(options)};
  s.valueFrom = from;
  s.valueTo = to;
  Add(Kind::Value, object, std::move(s));
}

void Tweens::ShiftPositions(const SceneObject& object, const Vec3& delta) {
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    if (t.finished || t.kind != Kind::Position || t.object.Get() != &object) continue;
    Settings& s = settings_[i];
    s.to = s.to + delta;
    for (Vec3& point : s.path) point = point + delta;
    t.start = t.start + delta;
    t.end = t.end + delta;
    for (Vec3& point : s.route) point = point + delta;
  }
}

void Tweens::StopAll(const SceneObject& object) {
  for (Tween& t : tweens_)
    if (t.object.Get() == &object) Finish(t);
}

bool Tweens::IsTweening(const SceneObject& object) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const Tween& t) { return !t.finished && t.object.Get() == &object; });
}

std::size_t Tweens::Count() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.finished; });
}

std::optional<std::size_t> Tweens::IndexOf(const Slot& slot) const {
  std::size_t index = slot.index;
  if (index >= tweens_.size() || tweens_[index].id != slot.id) {
    // Moved by a removal since: ids rise in creation order, which the array keeps.
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), slot.id,
                               [](const Tween& t, std::uint64_t wanted) { return t.id < wanted; });
    if (it == tweens_.end() || it->id != slot.id) return std::nullopt;
    index = static_cast<std::size_t>(it - tweens_.begin());
  }
  if (tweens_[index].finished) return std::nullopt;
  return index;
}

bool Tweens::Begin(std::size_t index, SceneObject& object) {
  Tween& tween = tweens_[index];
  Settings& settings = settings_[index];
  if (tween.kind != Kind::Value) {
    Slot& running = running_[&object].Of(tween.kind);
    // A slot stays behind when its tween ends, and a gone object's address may be
    // reused: only a stored, unfinished tween counts.
    if (const auto other = IndexOf(running)) {
      if (SameSettings(*other, index)) return false;  // already doing exactly this
      Finish(tweens_[*other]);
    }
    running = {tween.id, index};
    tween.runningKey = &object;
  }
  tween.begun = true;
  switch (tween.kind) {
    case Kind::Scale:
      if (settings.fromGiven) {
        tween.start = settings.from;
        tween.end = object.LocalScale();
        object.SetLocalScale(settings.from);
      } else {
        tween.start = object.LocalScale();
        tween.end = settings.to;
      }
      break;
    case Kind::Position:
      tween.start = object.Position();
      tween.end = settings.to;
      if (!settings.path.empty()) {
        settings.route = settings.path;
        settings.route.insert(settings.route.begin(), tween.start);
        tween.followsRoute = true;
      }
      break;
    case Kind::Value:
      break;
  }
  Send(object, settings.options.startTarget, settings.options.onStart, 0, false, true);
  return true;
}

void Tweens::Apply(std::size_t index, SceneObject& object, float eased) {
  const Tween& tween = tweens_[index];
  // Exact at both ends, where "a + (b - a) * 1" can round away from b.
  auto lerp = [eased](float a, float b) { return (1 - eased) * a + eased * b; };
  switch (tween.kind) {
    case Kind::Scale:
      object.SetLocalScale({lerp(tween.start.x, tween.end.x), lerp(tween.start.y, tween.end.y),
                            lerp(tween.start.z, tween.end.z)});
      break;
    case Kind::Position: {
      if (tween.followsRoute) {
        object.SetPosition(PointOnPath(settings_[index].route, eased));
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
  const Settings& settings = settings_[index];
  const float value = tween.kind == Kind::Value ? lerp(settings.valueFrom, settings.valueTo) : eased;
  Send(object, settings.options.updateTarget, settings.options.onUpdate, value, true, false);
}

void Tweens::Send(SceneObject& object, const Ref<SceneObject>& target, std::string message, float value,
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
  // take part in it too, so chains run without a frame's gap. They are appended,
  // so the pass goes by index and takes the record afresh after every message.
  // Objects lie scattered in memory while the records are contiguous: loading the
  // object of a tween a few places ahead hides most of the wait for it.
  constexpr std::size_t kAhead = 6;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    if (i + kAhead < tweens_.size()) tweens_[i + kAhead].object.Prefetch();
    if (tweens_[i].finished) continue;
    SceneObject* object = tweens_[i].object.Get();
    if (!object) {
      Finish(tweens_[i]);
      continue;
    }
    const double now = Clock(tweens_[i]);
    const double beginAt = tweens_[i].createdAt + tweens_[i].delay;
    if (!tweens_[i].begun) {
      if (now + kTimeSlack < beginAt) continue;
      if (!Begin(i, *object)) {
        Finish(tweens_[i]);
        continue;
      }
      if (tweens_[i].finished) continue;  // its own start message stopped it
    }
    const float time = tweens_[i].time;
    const bool done = time <= 0 || now + kTimeSlack >= beginAt + time;
    const float progress = done ? 1.0f : static_cast<float>(std::clamp((now - beginAt) / time, 0.0, 1.0));
    Apply(i, *object, Evaluate(tweens_[i].ease, progress));
    if (done && !tweens_[i].finished) {
      Finish(tweens_[i]);
      const TweenOptions& options = settings_[i].options;
      Send(*object, options.completeTarget, options.onComplete, 0, false, true);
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
    Tween& tween = tweens_[i];
    if (!tween.finished) {
      if (kept != i) {
        tweens_[kept] = std::move(tween);
        settings_[kept] = std::move(settings_[i]);
      }
      ++kept;
      continue;
    }
    if (!tween.runningKey) continue;
    auto it = running_.find(tween.runningKey);
    if (it == running_.end()) continue;
    Slot& slot = it->second.Of(tween.kind);
    if (slot.id == tween.id) slot = {};
    if (!it->second.scale.id && !it->second.position.id) running_.erase(it);
  }
  tweens_.resize(kept);
  settings_.resize(kept);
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
