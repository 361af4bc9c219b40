#pragma once
// The focus: one control at a time that keys, switches and a gamepad act on, for a
// child who cannot point. Controls (the game's touch buttons) add themselves; of
// those, the ones a tap could reach right now take part: enabled, on an active
// object, their hit area's centre in the main camera's view and nothing nearer the
// camera at that point. Their reading order is by rows from the top, then from the
// left, by their centres on the screen.
//
//   arrows, d-pad   the nearest control that way (a grid moves by rows and columns);
//   (left stick)    held, again after 0.6 s and then every 0.3 s
//   Tab, Shift+Tab  the next or previous control in reading order, wrapping round
//   Enter, Space    press the focused control: the key going down is the pointer
//                   going down at the control's centre, the key coming up the
//                   pointer coming up there, so the control sees exactly a tap (a
//                   held key is a held finger)
//   Escape, pad B   tap the control that goes back (the first in reading order)
//
// Switch access (AccessOptions): one switch steps the focus by itself every
// `scanSeconds` and presses with the switch; two switches step with one and press
// with the other. When the focused control takes no part (gone with its screen,
// behind an overlay, resting while its card speaks), the next key that moves the
// focus moves it to the control nearest to where that one was; with none before,
// to the first in reading order. A move is traced as "focus" {object}.
//
// The ring: once a key has moved or pressed (or a switch mode is on), a thick frame,
// bright inside a dark edge and gently pulsing, is drawn round the focused control,
// placed after the frame's animations so it stays on a moving control.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kc {

class Camera;
class Component;
class Engine;
class HitArea;
class Keys;
class SceneObject;
class SpriteView;

enum class AccessMode { Keys, OneSwitch, TwoSwitches };

struct AccessOptions {
  AccessMode mode = AccessMode::Keys;
  float scanSeconds = 2;  // one switch: between steps, 1 to 5
  // Two switches: the step switch and the press switch. One switch presses with
  // either, so an interface sending Space or Enter works as it comes.
  std::string stepKey = "Space";
  std::string pressKey = "Enter";
};

enum class FocusDirection { Up, Down, Left, Right };

class Focus {
 public:
  explicit Focus(Engine& engine) : engine_(engine) {}

  // A control that may take the focus; `goesBack` marks the one Escape taps.
  // It leaves by itself when destroyed.
  void Add(Component& control, bool goesBack);
  // Asked before an arrow moves the focus from a control of `owner`'s: true when
  // it has dealt with the move itself (the category board turns its page at its
  // edge). One hook at a time; it leaves with its owner.
  using MoveHook = std::function<bool(FocusDirection, SceneObject& focused)>;
  void SetMoveHook(Component& owner, MoveHook hook);

  void SetOptions(const AccessOptions& options);
  const AccessOptions& Options() const { return options_; }
  // The picture the ring is drawn with (stretched; a plain white square is best).
  void SetRingPicture(const std::string& path) { ringPicture_ = path; }

  // The focused control's object while it takes part, else null.
  SceneObject* Focused();
  // Moves the focus to `object`'s control, if it takes part; false if not.
  bool FocusOn(SceneObject& object);
  // Taps `object`'s control as a focus press does (down now, up the next frame).
  bool Tap(SceneObject& object);
  // The objects of the controls taking part, in reading order.
  std::vector<SceneObject*> InReadingOrder();
  bool RingShown() const { return ringShown_; }

  // The engine's frame: after the keys, before the pointer (presses become pointer
  // events of this frame), and after the frame's animations (the ring).
  void BeginFrame(const Keys& keys, bool typing);
  void PlaceRing();

 private:
  struct Control {
    Ref<Component> component;
    bool goesBack = false;
  };
  struct Reachable {
    Component* component;
    HitArea* area;
    Vec2 point;  // pixels
    bool goesBack;
  };
  std::vector<Reachable> ReachableControls();
  bool TakesPart(Component& component, Reachable& out);
  const Reachable* Find(const std::vector<Reachable>& all, const Component* component) const;
  void MoveTo(const Reachable& to);
  void Step(int by);
  void Move(FocusDirection direction);
  void Back();
  void StartPress(const std::string& key);
  void EndPress();
  // The control to fall back on when the focused one takes no part (gone with its
  // screen, covered, or resting while its card speaks): the one nearest to where
  // it was last seen, else the first in reading order.
  const Reachable* FallBack(const std::vector<Reachable>& all);
  void MakeRing();

  Engine& engine_;
  AccessOptions options_;
  std::vector<Control> controls_;
  Ref<Component> focused_;
  Vec2 lastPoint_;  // where the focused control was last seen taking part
  bool hasLastPoint_ = false;
  Ref<Component> hookOwner_;
  MoveHook hook_;
  std::string pressingKey_;  // the key holding a press down, if any
  std::string repeatKey_;    // the direction key held since it last moved the focus
  double nextRepeat_ = 0;    // real time it moves the focus again
  Vec2 pressPoint_;
  bool tapReleasePending_ = false;
  double lastStep_ = 0;  // real time of the last scan step or press
  bool ringShown_ = false;
  std::string ringPicture_;
  Ref<SceneObject> ring_;
  Vec2 ringSpriteSize_{1, 1};  // world units at scale 1
  std::vector<Ref<SpriteView>> ringBars_;  // four dark, then four bright
};

}  // namespace kc
