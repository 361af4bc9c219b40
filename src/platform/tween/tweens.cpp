#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace kc {

bool Tweens::SameSettings(std::size_t a, std::size_t b) const {
  const Tween &x = tweens_[a], &y = tweens_[b];
  const Identity &p = identities_[a], &q = identities_[b];
  if (!(x.kind == y.kind && x.object == y.object && x.time == y.time && x.ease == y.ease &&
        x.ignoreTimeScale == y.ignoreTimeScale && x.axes == y.axes && p.to == q.to && p.delay == q.delay &&
        p.fromGiven == q.fromGiven && p.onStart == q.onStart && p.onUpdate == q.onUpdate &&
        p.onComplete == q.onComplete))
    return false;
  const Extra &e = ExtraOf(p), &f = ExtraOf(q);
  return e.startTarget == f.startTarget && e.updateTarget == f.updateTarget && e.completeTarget == f.completeTarget &&
         e.path == f.path;
}

double Tweens::Clock(const Tween& tween) const {
  const Time& t = engine_.GetTime();
  return tween.ignoreTimeScale ? t.realtimeSinceStartup : t.time;
}

const Tweens::Extra& Tweens::NoExtra() {
  static const Extra none;
  return none;
}

std::uint32_t Tweens::Intern(const std::string& name) {
  if (name.empty()) return 0;
  // Tweens made together mostly name the same message.
  if (name == names_[lastName_]) return lastName_;
  const auto [it, added] = nameNumbers_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
  if (added) names_.push_back(name);
  lastName_ = it->second;
  return lastName_;
}

Tweens::Identity& Tweens::Add(Kind kind, SceneObject& object, TweenOptions&& options, std::vector<Vec3>&& path) {
  Tween t;
  t.object = object.Handle();
  t.kind = kind;
  t.time = options.time;
  t.ease = options.ease;
  t.ignoreTimeScale = options.ignoreTimeScale;
  t.sendsUpdates = !options.onUpdate.empty();
  t.beginAt = Clock(t) + options.delay;
  Identity identity;
  identity.id = nextId_++;
  identity.delay = options.delay;
  identity.onStart = Intern(options.onStart);
  identity.onUpdate = Intern(options.onUpdate);
  identity.onComplete = Intern(options.onComplete);
  Extra given{std::move(options.startTarget), std::move(options.updateTarget), std::move(options.completeTarget),
              std::move(path), {}};
  if (!given.Unused()) {
    if (freeExtras_.empty()) {
      identity.extra = static_cast<std::uint32_t>(extras_.size());
      extras_.emplace_back();
    } else {
      identity.extra = freeExtras_.back();
      freeExtras_.pop_back();
    }
    // A place used before keeps its lists' room, which the next path may use.
    Extra& e = extras_[identity.extra];
    e.startTarget = std::move(given.startTarget);
    e.updateTarget = std::move(given.updateTarget);
    e.completeTarget = std::move(given.completeTarget);
    e.path.assign(given.path.begin(), given.path.end());
    e.route.clear();
  }
  tweens_.push_back(t);
  identities_.push_back(identity);
  return identities_.back();
}

void Tweens::ScaleTo(SceneObject& object, const Vec3& to, TweenOptions options) {
  Add(Kind::Scale, object, std::move(options)).to = to;
}

void Tweens::ScaleFrom(SceneObject& object, const Vec3& from, TweenOptions options) {
  Identity& s = Add(Kind::Scale, object, std::move(options));
  s.to = from;
  s.fromGiven = true;
}

void Tweens::MoveTo(SceneObject& object, const Vec3& to, TweenOptions options) {
  Add(Kind::Position, object, std::move(options)).to = to;
}

void Tweens::MoveTo(SceneObject& object, Axis axis, float to, TweenOptions options) {
  Identity& s = Add(Kind::Position, object, std::move(options));
  const int i = static_cast<int>(axis);
  (i == 0 ? s.to.x : i == 1 ? s.to.y : s.to.z) = to;
  tweens_.back().axes = static_cast<std::uint8_t>(1u << i);
}

void Tweens::MoveAlongPath(SceneObject& object, std::vector<Vec3> points, TweenOptions options) {
  Add(Kind::Position, object, std::move(options), std::move(points));
}

void Tweens::ValueTo(SceneObject& object, float from, float to, TweenOptions options) {
  Add(Kind::Value, object, std::move(options)).to = {from, to, 0};
}

void Tweens::ShiftPositions(const SceneObject& object, const Vec3& delta) {
  const ObjectHandle handle = object.Handle();
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    if (t.finished || t.kind != Kind::Position || t.object != handle) continue;
    Identity& s = identities_[i];
    s.to = s.to + delta;
    t.start = t.start + delta;
    t.end = t.end + delta;
    if (s.extra == kNoExtra) continue;
    Extra& e = extras_[s.extra];
    for (Vec3& point : e.path) point = point + delta;
    for (Vec3& point : e.route) point = point + delta;
  }
}

void Tweens::StopAll(const SceneObject& object) {
  const ObjectHandle handle = object.Handle();
  for (Tween& t : tweens_)
    if (t.object == handle) Finish(t);
}

bool Tweens::IsTweening(const SceneObject& object) const {
  const ObjectHandle handle = object.Handle();
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return !t.finished && t.object == handle; });
}

std::size_t Tweens::Count() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.finished; });
}

std::optional<std::size_t> Tweens::IndexOf(const Slot& slot) const {
  std::size_t index = slot.index;
  if (index >= identities_.size() || identities_[index].id != slot.id) {
    // Moved by a removal since: ids rise in creation order, which the array keeps.
    auto it = std::lower_bound(identities_.begin(), identities_.end(), slot.id,
                               [](const Identity& t, std::uint64_t wanted) { return t.id < wanted; });
    if (it == identities_.end() || it->id != slot.id) return std::nullopt;
    index = static_cast<std::size_t>(it - identities_.begin());
  }
  if (tweens_[index].finished) return std::nullopt;
  return index;
}

Tweens::Running& Tweens::RunningOf(const ObjectHandle& object) {
  if (object.place >= running_.size()) running_.resize(object.place + 1);
  Running& running = running_[object.place];
  // What a gone object of the same place left behind is not this object's.
  if (running.generation != object.generation) running = {object.generation, {}, {}};
  return running;
}

bool Tweens::Begin(std::size_t index, SceneObject& object) {
  Tween& tween = tweens_[index];
  const Identity& settings = identities_[index];
  if (tween.kind != Kind::Value) {
    Slot& running = RunningOf(tween.object).Of(tween.kind);
    // A slot stays behind when its tween ends: only a stored, unfinished tween counts.
    if (const auto other = IndexOf(running)) {
      if (SameSettings(*other, index)) return false;  // already doing exactly this
      Finish(tweens_[*other]);
    }
    running = {identities_[index].id, index};
  }
  tween.begun = true;
  switch (tween.kind) {
    case Kind::Scale:
      if (settings.fromGiven) {
        tween.start = settings.to;
        tween.end = object.LocalScale();
        object.SetLocalScale(settings.to);
      } else {
        tween.start = object.LocalScale();
        tween.end = settings.to;
      }
      break;
    case Kind::Position:
      tween.start = object.Position();
      tween.end = settings.to;
      if (settings.extra != kNoExtra && !extras_[settings.extra].path.empty()) {
        Extra& e = extras_[settings.extra];
        e.route.assign(1, tween.start);
        e.route.insert(e.route.end(), e.path.begin(), e.path.end());
        tween.followsRoute = true;
      }
      break;
    case Kind::Value:
      break;
  }
  if (tween.kind != Kind::Value) {
    if (calm_) {
      if (tween.followsRoute) tween.end = extras_[settings.extra].path.back();
      tween.start = tween.end;
      tween.followsRoute = false;
      if (tween.kind == Kind::Scale) object.SetLocalScale(tween.end);
    } else if (!(tween.start == tween.end) || tween.followsRoute) {
      ++movingBegun_;
    }
  }
  tween.plain = tween.kind != Kind::Value && !tween.sendsUpdates && !tween.followsRoute && tween.axes == kAllAxes;
  Send(object, ExtraOf(settings).startTarget, settings.onStart, 0, false, true);
  return true;
}

namespace {

// Exact at both ends, where "a + (b - a) * 1" can round away from b.
// Equal ends give that value: the sum's two roundings can miss it by a unit in
// the last place, and an axis that does not move would wobble (and views at
// one depth would swap their drawing order from frame to frame).
[[gnu::always_inline]] inline float Lerp(float a, float b, float eased) {
  return a == b ? a : (1 - eased) * a + eased * b;
}

// Inline in both of the pass's loops, which run it for nearly every tween.
[[gnu::always_inline]] inline Vec3 Lerp(const Vec3& a, const Vec3& b, float eased) {
  return {Lerp(a.x, b.x, eased), Lerp(a.y, b.y, eased), Lerp(a.z, b.z, eased)};
}

}  // namespace

// Inline in the pass: a scale or a whole position is what nearly every tween sets.
inline void Tweens::SetValue(std::size_t index, ObjectTable& table, std::uint32_t place, float eased) {
  const Tween& tween = tweens_[index];
  if (tween.kind == Kind::Value) return;
  if (tween.kind == Kind::Position && (tween.followsRoute || tween.axes != kAllAxes)) {
    SetPartOfPosition(index, table, place, eased);
    return;
  }
  const Vec3 value = Lerp(tween.start, tween.end, eased);
  if (tween.kind == Kind::Scale) {
    table.SetLocalScale(place, value);
  } else {
    table.SetPosition(place, value);
  }
}

inline std::size_t Tweens::RunPlain(const Tween* records, std::size_t count, std::size_t i, ObjectTable& table,
                                    double gameNow, double realNow) {
  for (; i < count; ++i) {
    const Tween& tween = records[i];
    if (!tween.plain) {
      // Finished ones wait in the array for the next closing up.
      if (tween.finished) continue;
      return i;
    }
    if (!table.Live(tween.object)) return i;
    const double now = tween.ignoreTimeScale ? realNow : gameNow;
    const double beginAt = tween.beginAt;
    const float time = tween.time;
    if (time <= 0 || now + kTimeSlack >= beginAt + time) return i;
    const float progress = static_cast<float>(std::clamp((now - beginAt) / time, 0.0, 1.0));
    const Vec3 value = Lerp(tween.start, tween.end, Evaluate(tween.ease, progress));
    if (tween.kind == Kind::Scale) {
      table.SetLocalScale(tween.object.place, value);
    } else {
      table.SetPosition(tween.object.place, value);
    }
  }
  return i;
}

void Tweens::SetPartOfPosition(std::size_t index, ObjectTable& table, std::uint32_t place, float eased) {
  const Tween& tween = tweens_[index];
  if (tween.followsRoute) {
    table.SetPosition(place, PointOnPath(extras_[identities_[index].extra].route, eased));
    return;
  }
  // Only the tweened axes change: taking the others through the parent's
  // transform and back would round them a little every frame.
  const Vec3 before = table.LocalPosition(place);
  Vec3 p = table.Position(place);
  const bool x = tween.axes & 1, y = tween.axes & 2, z = tween.axes & 4;
  if (x) p.x = Lerp(tween.start.x, tween.end.x, eased);
  if (y) p.y = Lerp(tween.start.y, tween.end.y, eased);
  if (z) p.z = Lerp(tween.start.z, tween.end.z, eased);
  table.SetPosition(place, p);
  Vec3 local = table.LocalPosition(place);
  if (!x) local.x = before.x;
  if (!y) local.y = before.y;
  if (!z) local.z = before.z;
  table.SetLocalPosition(place, local);
}

void Tweens::SendUpdate(std::size_t index, SceneObject& object, float eased) {
  const Tween& tween = tweens_[index];
  const Identity& settings = identities_[index];
  const float from = settings.to.x, to = settings.to.y;
  const float value = tween.kind != Kind::Value ? eased : from == to ? from : (1 - eased) * from + eased * to;
  Send(object, ExtraOf(settings).updateTarget, settings.onUpdate, value, true, false);
}

void Tweens::Send(SceneObject& object, const Ref<SceneObject>& target, std::uint32_t message, float value,
                  bool withValue, bool traced) {
  if (message == 0) return;
  // Unset means the tweened object; a named target that has gone gets nothing.
  const bool named = !(target == Ref<SceneObject>());
  SceneObject* receiver = named ? target.Get() : &object;
  if (!receiver) return;
  // A copy: a handler may add tweens, and with them names.
  const std::string name = names_[message];
  engine_.GetScene().SendMessage(*receiver, name, withValue ? MessageArg(value) : MessageArg(),
                                 Delivery::ReceiverOptional, traced);
}

void Tweens::Update() {
  // Tweens made by this pass's messages (a completion starting the next tween)
  // take part in it too, so chains run without a frame's gap. They are appended,
  // which may move the records: the pass goes by index, and after anything that
  // may send a message it takes the array's place and length afresh. Between
  // those it keeps them at hand. A run of plain tweens (RunPlain) calls nothing
  // that sends, so it keeps the table and the clocks in registers: a tween that
  // only moves on costs a few dozen instructions. The records are contiguous, and
  // what the pass reads and writes of a tween's object is one line of the scene's
  // table; the object itself is visited only to begin a tween or send it a message.
  ObjectTable& table = engine_.GetScene().Places();
  // The clocks stand still through the pass (Clock reads the same).
  const double gameNow = engine_.GetTime().time, realNow = engine_.GetTime().realtimeSinceStartup;
  Tween* records = tweens_.data();
  std::size_t count = tweens_.size();
  auto messageSent = [&] {
    records = tweens_.data();
    count = tweens_.size();
  };
  for (std::size_t i = 0; i < count; ++i) {
    i = RunPlain(records, count, i, table, gameNow, realNow);
    if (i == count) break;
    if (records[i].finished) continue;
    const ObjectHandle handle = records[i].object;
    if (!table.Live(handle)) {
      Finish(records[i]);
      continue;
    }
    // Objects are freed only after the frame's passes, so the place keeps naming
    // this object through the messages below.
    const std::uint32_t place = handle.place;
    const double now = records[i].ignoreTimeScale ? realNow : gameNow;
    if (!records[i].begun) {
      if (now + kTimeSlack < records[i].beginAt) continue;
      const bool begun = Begin(i, *table.ObjectAt(place));
      messageSent();
      if (!begun) {
        Finish(records[i]);
        continue;
      }
      if (records[i].finished) continue;  // its own start message stopped it
    }
    const Tween& tween = records[i];
    const double beginAt = tween.beginAt;
    const float time = tween.time;
    const bool done = time <= 0 || now + kTimeSlack >= beginAt + time;
    const float progress = done ? 1.0f : static_cast<float>(std::clamp((now - beginAt) / time, 0.0, 1.0));
    const float eased = Evaluate(tween.ease, progress);
    SetValue(i, table, place, eased);
    if (tween.sendsUpdates) {
      SendUpdate(i, *table.ObjectAt(place), eased);
      messageSent();
    }
    if (done && !records[i].finished) {
      Finish(records[i]);
      const Identity& settings = identities_[i];
      Send(*table.ObjectAt(place), ExtraOf(settings).completeTarget, settings.onComplete, 0, false, true);
      messageSent();
    }
  }
  RemoveFinished();
}

void Tweens::Finish(Tween& tween) {
  if (tween.finished) return;
  tween.finished = true;
  tween.plain = false;
  ++finished_;
}

void Tweens::RemoveFinished() {
  constexpr std::size_t kFewest = 64;
  if (finished_ < kFewest || finished_ * 4 < tweens_.size()) return;
  finished_ = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    const Tween& tween = tweens_[i];
    const Identity& identity = identities_[i];
    if (tween.finished) {
      if (identity.extra != kNoExtra) {
        // Its lists keep their room; its targets are let go.
        Extra& e = extras_[identity.extra];
        e.startTarget.Reset();
        e.updateTarget.Reset();
        e.completeTarget.Reset();
        freeExtras_.push_back(identity.extra);
      }
      continue;
    }
    if (kept != i) {
      tweens_[kept] = tween;
      identities_[kept] = identities_[i];
      // The object's running slot names the tween where it now lies, so beginning
      // the next one finds it without a search.
      if (tween.begun && tween.kind != Kind::Value) {
        Running& running = running_[tween.object.place];
        Slot& slot = running.Of(tween.kind);
        if (running.generation == tween.object.generation && slot.id == identity.id) slot.index = kept;
      }
    }
    ++kept;
  }
  tweens_.resize(kept);
  identities_.resize(kept);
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
