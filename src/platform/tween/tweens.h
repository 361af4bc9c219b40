#pragma once
// Tweens: animations of one property of a scene object over time. Kinds: the local
// scale, the world position (one axis, all three, or along a smooth curve through
// points) and a float value reported by update message.
//
//   tweens.ScaleTo(button, {1.35f, 1.35f, 1}, {.time = 0.5f, .delay = 2.1f,
//                  .ease = Ease::OutBack, .onComplete = "TransitionDone", .completeTarget = screen});
//
// Rules: options not given take 1 s, no delay, easeOutExpo. When a tween begins
// (after its delay) on an object already running a scale or a position tween, the
// running one stops, unless both have exactly the same settings: then the new one
// is dropped. Value tweens never take over from each other. Messages need no
// receiver. Ignore-time-scale tweens run on real time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/huge_pages.h"
#include "platform/core/math.h"
#include "platform/core/object_handle.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

namespace kc {

class Engine;
class ObjectTable;
class SceneObject;

struct TweenOptions {
  float time = 1.0f;
  float delay = 0.0f;
  Ease ease = Ease::OutExpo;
  bool ignoreTimeScale = false;
  std::string onStart;     // when the tween begins, after its delay
  std::string onUpdate;    // every frame it runs, with the current value (float)
  std::string onComplete;  // once the end value has been set
  // Where each message goes; unset means the tweened object.
  Ref<SceneObject> startTarget;
  Ref<SceneObject> updateTarget;
  Ref<SceneObject> completeTarget;

  friend bool operator==(const TweenOptions&, const TweenOptions&) = default;
};

enum class Axis { X, Y, Z };

class Tweens {
 public:
  explicit Tweens(Engine& engine) : engine_(engine) {}

  void ScaleTo(SceneObject& object, const Vec3& to, TweenOptions options = {});
  // Jumps to `from` when it begins and returns to the scale it had then.
  void ScaleFrom(SceneObject& object, const Vec3& from, TweenOptions options = {});
  void MoveTo(SceneObject& object, const Vec3& to, TweenOptions options = {});
  // Only the given axis of the world position moves.
  void MoveTo(SceneObject& object, Axis axis, float to, TweenOptions options = {});
  // Along a Catmull-Rom curve from where the object stands through `points` in order.
  void MoveAlongPath(SceneObject& object, std::vector<Vec3> points, TweenOptions options = {});
  // Sends `onUpdate` with the value every frame; `object` only ties the tween's life
  // to an object.
  void ValueTo(SceneObject& object, float from, float to, TweenOptions options = {});

  // Moves every position tween of the object, running or waiting, by `delta`, so
  // that an object whose place changes mid-way keeps heading for its new place.
  void ShiftPositions(const SceneObject& object, const Vec3& delta);
  // Stops every tween of the object, also those still waiting for their delay.
  void StopAll(const SceneObject& object);
  bool IsTweening(const SceneObject& object) const;
  std::size_t Count() const;

  // Calmer motion (the grown-ups' corner; on by itself where the system asks for
  // reduced motion): a scale or position tween that begins puts its object at its
  // end at once and holds it there for its time, so nothing grows, bounces, slides
  // or flies, while every start and completion message comes when it always did.
  // Value tweens (the fades) run as ever.
  void SetCalm(bool calm) { calm_ = calm; }
  bool Calm() const { return calm_; }
  // How many scale and position tweens have begun that move their object (end and
  // start differ): none while calm.
  std::size_t MovingTweensBegun() const { return movingBegun_; }

  // The frame's tween phase.
  void Update();

 private:
  enum class Kind : std::uint8_t { Scale, Position, Value };
  static constexpr std::uint8_t kAllAxes = 0b111;
  // What a frame reads of a tween: 48 bytes, in one contiguous array, so a pass
  // over the tweens reads little memory (in a window, where each present pushes
  // the pass's data out of the caches, the step's time follows the lines it
  // reads). The object is named by its handle, which tells whether it lives from
  // the scene's compact table, not from the object. The tween's identity and
  // settings lie in a parallel array (Identity).
  struct Tween {
    ObjectHandle object;
    double beginAt = 0;  // when it was made plus its delay, on its clock
    // Fixed when it begins, from where the object stands then.
    Vec3 start, end;
    float time = 0;
    Ease ease = Ease::OutExpo;
    Kind kind = Kind::Scale;
    // Begun, unfinished, setting a scale or a whole position and sending no
    // updates: nearly every tween, which the pass's quick loop runs (RunPlain).
    bool plain = false;
    std::uint8_t axes : 3 = kAllAxes;  // bit i: axis i of the position moves
    bool begun : 1 = false;
    bool finished : 1 = false;
    bool ignoreTimeScale : 1 = false;
    bool sendsUpdates : 1 = false;  // options.onUpdate is set
    bool followsRoute : 1 = false;  // a path tween, which moves along Extra::route
  };
  static_assert(sizeof(Tween) == 48, "a tween's frame record is three quarters of a cache line");
  // Which tween a record is and what it was asked for, at the same index as its
  // record: 48 bytes, moved with it. The settings are kept as they were asked for
  // (a new tween is compared with them) and read only when a tween begins, ends,
  // follows a path or sends updates. Message names are kept as numbers (Intern);
  // what few tweens have (a message target, a path) lies apart, in extras_.
  struct Identity {
    std::uint64_t id = 0;  // rises in creation order, so the array is sorted by it
    Vec3 to;               // a scale-from's `from`; a value tween's from and to, in x and y
    float delay = 0;
    std::uint32_t onStart = 0, onUpdate = 0, onComplete = 0;  // names_[n]; 0 for none
    std::uint32_t extra = kNoExtra;  // its place in extras_
    bool fromGiven = false;          // ScaleFrom
  };
  static_assert(sizeof(Identity) == 48, "a tween's identity and settings are three quarters of a cache line");
  static constexpr std::uint32_t kNoExtra = UINT32_MAX;
  // The settings few tweens have. A place stays while its tween is stored; a
  // removed tween's is used again, keeping its lists' room.
  struct Extra {
    Ref<SceneObject> startTarget, updateTarget, completeTarget;  // unset means the tweened object
    std::vector<Vec3> path;
    std::vector<Vec3> route;  // the path with the starting point in front, once begun
    bool Unused() const {
      return startTarget == Ref<SceneObject>() && updateTarget == Ref<SceneObject>() &&
             completeTarget == Ref<SceneObject>() && path.empty();
    }
  };
  // Names a stored tween: its id, and its index when the slot was filled (the
  // index moves when finished tweens are removed; the id never does).
  struct Slot {
    std::uint64_t id = 0;
    std::size_t index = 0;
  };
  // The begun, unfinished scale and position tween of one object: beginning one
  // stops the other of its kind, so there is at most one of each. A slot whose
  // tween has finished or been removed counts as none.
  struct Running {
    std::uint32_t generation = 0;  // of the object place it belongs to
    Slot scale;
    Slot position;
    Slot& Of(Kind kind) { return kind == Kind::Scale ? scale : position; }
  };

  // Stores a new tween, with `options` as its settings and `path` (for a path
  // tween), and returns its settings for the caller to fill in the rest.
  Identity& Add(Kind kind, SceneObject& object, TweenOptions&& options, std::vector<Vec3>&& path = {});
  // The number a message name is kept as (0 for none), and back.
  std::uint32_t Intern(const std::string& name);
  static const Extra& NoExtra();
  const Extra& ExtraOf(const Identity& identity) const {
    return identity.extra == kNoExtra ? NoExtra() : extras_[identity.extra];
  }
  bool SameSettings(std::size_t a, std::size_t b) const;
  // The index of the slot's tween while it is stored and unfinished.
  std::optional<std::size_t> IndexOf(const Slot& slot) const;
  Running& RunningOf(const ObjectHandle& object);
  bool Begin(std::size_t index, SceneObject& object);
  // Runs plain tweens from `i` on while they go on past this frame, and returns
  // the index of the first that needs more (one that begins, ends or sends
  // messages, or whose object has gone): it calls nothing that could add tweens.
  std::size_t RunPlain(const Tween* records, std::size_t count, std::size_t i, ObjectTable& table,
                       double gameNow, double realNow);
  // Sets the eased value of the tween at `index` on the object (sends nothing).
  void SetValue(std::size_t index, ObjectTable& table, std::uint32_t place, float eased);
  // A position tween of some axes, or along a path.
  void SetPartOfPosition(std::size_t index, ObjectTable& table, std::uint32_t place, float eased);
  // The update message with the value of the tween at `index`.
  void SendUpdate(std::size_t index, SceneObject& object, float eased);
  // Messages are copied first: a handler may add tweens, which moves the records.
  void Send(SceneObject& object, const Ref<SceneObject>& target, std::uint32_t message, float value,
            bool withValue, bool traced);
  double Clock(const Tween& tween) const;
  void Finish(Tween& tween);
  // Drops finished tweens, keeping the order of the rest, once they are a quarter
  // of the array (so each frame does not walk them all again).
  void RemoveFinished();

  Engine& engine_;
  bool calm_ = false;
  std::size_t movingBegun_ = 0;
  // Creation order. Handlers may add tweens during a pass, which may move the
  // records, so a pass holds indices, not references.
  std::vector<Tween, HugePageAllocator<Tween>> tweens_;
  std::vector<Identity, HugePageAllocator<Identity>> identities_;  // tweens_[i]'s is identities_[i]
  std::vector<Extra> extras_;
  std::vector<std::uint32_t> freeExtras_;
  std::vector<std::string> names_{std::string()};  // message names by number; 0 is none
  std::unordered_map<std::string, std::uint32_t> nameNumbers_;
  std::uint32_t lastName_ = 0;  // the last name interned
  std::uint64_t nextId_ = 1;
  // By object place, kept up to date as tweens begin, so a tween that begins
  // finds the one it takes over from without a scan, and no frame rebuilds it.
  std::vector<Running> running_;
  std::size_t finished_ = 0;  // finished tweens still stored
};

// A point on the Catmull-Rom curve through `points` (ends repeated) at u in [0, 1].
Vec3 PointOnPath(const std::vector<Vec3>& points, float u);

}  // namespace kc
