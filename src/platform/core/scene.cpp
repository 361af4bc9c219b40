/*
 * Owns the scene's objects and drives their components from Awake through Start, Update and
 * routines to OnDestroy. objects_ holds the shared pointers; the root, child and component lists
 * hold plain pointers or indexes that must be kept in step with it. Destroy only queues a request,
 * and RunDestructions carries it out, so other passes can walk their lists by index. Forgotten
 * components leave null slots, which CompactComponents closes after the teardown. Templates are
 * kept in objects_ too, but their components are not registered and get no Awake.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <exception>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"

namespace kc {

namespace {

// Game hooks run inside this guard: a fault in one component is logged with its
// name and the frame goes on, rather than ending the child's game.
template <class Fn>
void Guarded(Engine& engine, const Component& c, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    engine.GetLog().Error(std::string(what) + " of " + c.Type().Name() + " on \"" + c.GetObject().Name() +
                          "\" failed: " + e.what());
  }
}

}  // namespace

Scene::Scene(Engine& engine) : engine_(engine) {}

// Clear leaves the roots marked keepAcrossScenes_, so a second pass tears those down. Templates
// made without a parent are not in the root list and go with objects_. Routines are dropped before
// the objects because their locals may still refer to them.
Scene::~Scene() {
  Clear();
  for (auto* root : std::vector<SceneObject*>(Roots())) Teardown(*root);
  routines_.clear();
  objects_.clear();
}

// Records the link twice, in the objects and in the transform table. The child must be neither
// linked nor a root at this point, and its kept world values are not marked stale here: Reparent
// does that itself.
void Scene::Link(SceneObject& child, SceneObject& parent) {
  child.parent_ = &parent;
  parent.children_.push_back(&child);
  table_.SetParent(child.handle_.place, parent.handle_.place);
  table_.SetHasChildren(parent.handle_.place, true);
}

// The child must have a parent. Afterwards it is neither a child nor a root, so the caller has to
// link it, add it as a root or release it.
void Scene::Unlink(SceneObject& child) {
  SceneObject& parent = *child.parent_;
  auto& siblings = parent.children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
  table_.SetHasChildren(parent.handle_.place, !siblings.empty());
  child.parent_ = nullptr;
  table_.SetParent(child.handle_.place, kNoPlace);
}

SceneObject& Scene::CreateObject(std::string name) {
  auto object = std::make_shared<SceneObject>(*this, std::move(name), false);
  SceneObject* raw = object.get();
  objects_[raw] = std::move(object);
  AddRoot(*raw);
  return *raw;
}

// Not added to the roots even without a parent, so Find, which starts from the roots, does not
// reach it.
SceneObject& Scene::CreateTemplateObject(std::string name, SceneObject* parent) {
  auto object = std::make_shared<SceneObject>(*this, std::move(name), true);
  SceneObject* raw = object.get();
  objects_[raw] = std::move(object);
  if (parent) Link(*raw, *parent);
  return *raw;
}

void Scene::Attach(SceneObject& object, std::shared_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = &object;
  // componentTypes_ and components_ run in parallel: the same index means the same component.
  // SendMessage relies on this, and RemoveComponent erases from both.
  object.componentTypes_.push_back(&c.Type());
  object.components_.push_back(std::move(component));
  if (object.IsTemplate()) return;
  Register(c);
  if (batchDepth_ > 0) {
    awakeBatch_.push_back(&c);
  } else {
    Guarded(engine_, c, "Awake", [&] { c.Awake(); });
  }
}

// Stores in the component its index in each list it joins, so ForgetComponent can clear the slots
// without a search. The owner must be set already, as the drawn entry copies its place.
void Scene::Register(Component& component) {
  component.ticks_ = component.Type().Ticks();
  component.tickIndex_ = components_.size();
  components_.push_back(&component);
  if (component.ticks_) {
    component.tickerIndex_ = tickers_.size();
    tickers_.push_back(&component);
  }
  component.drawn_ = component.Type().Drawn();
  if (component.drawn_) {
    component.drawnIndex_ = drawn_.size();
    drawn_.push_back({&component, &component.Type(), component.owner_->handle_.place, component.enabled_});
  }
  pendingStart_.push_back(&component);
}

void Scene::BeginBatch() { ++batchDepth_; }

// Only the outermost end runs the Awake steps: at depth 2 this just drops to 1. The batch is moved
// out first because an Awake may instantiate more; depth is 0 by then, so that inner call opens
// and finishes a batch of its own.
void Scene::EndBatch() {
  if (--batchDepth_ > 0) return;
  auto batch = std::move(awakeBatch_);
  awakeBatch_.clear();
  for (auto* c : batch) Guarded(engine_, *c, "Awake", [&] { c->Awake(); });
}

SceneObject& Scene::Instantiate(const SceneObject& original, const Vec3& position) {
  // The batch holds back Awake until the whole copy has its fields and position. Fields are copied
  // in a second pass, once each object of the subtree has its counterpart in ctx, so a field copy
  // can look up objects that come later in the tree. The clone is a root even if the original has
  // a parent, so the position given is also its world position.
  BeginBatch();
  SceneObject& clone = CreateObject(original.Name());
  CloneContext ctx;
  std::vector<std::pair<const Component*, Component*>> made;
  CloneInto(original, clone, ctx, made);
  for (auto& [from, to] : made) {
    for (const auto& field : from->Type().Fields()) field.copy(*from, *to, ctx);
  }
  clone.SetLocalPosition(position);
  if (engine_.GetTrace().Enabled()) engine_.GetTrace().Emit("spawn", {{"object", clone.Name()}});
  EndBatch();
  return clone;
}

void Scene::CloneInto(const SceneObject& original, SceneObject& clone, CloneContext& ctx,
                      std::vector<std::pair<const Component*, Component*>>& made) {
  ctx.Map(&original, &clone);
  clone.SetActive(original.ActiveSelf());
  clone.SetLocalPosition(original.LocalPosition());
  clone.SetLocalScale(original.LocalScale());
  for (const auto& component : original.components_) {
    auto copy = component->Type().Create(PoolFor(component->Type()));
    // Set before Attach, because Register copies the flag into the drawn entry.
    copy->enabled_ = component->enabled_;
    Component* raw = copy.get();
    Attach(clone, std::move(copy));
    made.emplace_back(component.get(), raw);
  }
  for (const SceneObject* child : original.children_) {
    // Made directly rather than through CreateObject, which would also enter the child among the
    // roots.
    auto object = std::make_shared<SceneObject>(*this, child->Name(), false);
    SceneObject* raw = object.get();
    objects_[raw] = std::move(object);
    Link(*raw, clone);
    CloneInto(*child, *raw, ctx, made);
  }
}

void Scene::Destroy(SceneObject& object, float delay) {
  if (object.IsTemplate()) {
    engine_.GetLog().Error("Destroying the template \"" + object.Name() + "\" is not allowed");
    return;
  }
  if (delay > 0) {
    // Held as a Ref, so an object destroyed some other way before its time simply reads as absent.
    // At time 10 a delay of 0.5 is due at 10.5; a delay of zero or less joins the queue for the
    // next destruction phase.
    delayed_.push_back({Ref<SceneObject>(&object), engine_.GetTime().time + delay});
  } else {
    destroyObjects_.push_back(Ref<SceneObject>(&object));
  }
}

void Scene::Destroy(Component& component) {
  if (component.GetObject().IsTemplate()) return;
  destroyComponents_.push_back(Ref<Component>(&component));
}

// Depth first, parents before children, in list order. Entries are pushed in reverse so that the
// first comes off the stack first: roots A (with child A1) and B are visited as A, A1, B. An
// inactive object is skipped together with everything below it.
SceneObject* Scene::Find(const std::string& name) const {
  std::vector<const SceneObject*> stack;
  const std::vector<SceneObject*>& roots = Roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveSelf()) continue;
    if (o->name_ == name) return const_cast<SceneObject*>(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

bool Scene::SendMessage(SceneObject& target, const std::string& name, const MessageArg& arg, Delivery delivery,
                        bool traced) {
  bool answered = false;
  // Those the target has now hear it. A handler may add components, which go to
  // the end of the list (and may move it), so the walk goes by index up to the
  // count it began with; components leave a list only in the destruction phase,
  // never during a message. Only an answering component is held while it runs.
  // Each component's class is looked up by name, the name hashed once, from the
  // object's list of classes, so a component that does not answer is not loaded.
  const MessageName key(name);
  const std::size_t count = target.components_.size();
  for (std::size_t i = 0; i < count && i < target.components_.size(); ++i) {
    const MessageInfo* info = target.componentTypes_[i]->FindMessage(key);
    if (!info) continue;
    const std::shared_ptr<Component> component = target.components_[i];
    // Counts as answered even if the argument turns out missing or of the wrong type, so
    // RequireReceiver does not add a second error.
    answered = true;
    if (info->takesArgument && !HasArg(arg)) {
      engine_.GetLog().Error("Message \"" + name + "\" to \"" + target.Name() + "\" needs an argument");
      continue;
    }
    Guarded(engine_, *component, name.c_str(), [&] {
      if (!info->invoke(*component, arg))
        engine_.GetLog().Error("Message \"" + name + "\" to \"" + target.Name() + "\" has an argument of the wrong type");
    });
  }
  if (answered && traced && engine_.GetTrace().Enabled())
    engine_.GetTrace().Emit("message", {{"name", name}, {"target", target.Name()}});
  if (!answered && delivery == Delivery::RequireReceiver)
    engine_.GetLog().Error("SendMessage " + name + " has no receiver on \"" + target.Name() + "\"");
  return answered;
}

void Scene::RunPendingStarts() {
  // Start steps may make components of their own; those start in this same phase.
  bool progressed = true;
  // A pass that starts nothing ends the loop; otherwise a disabled component would keep it going
  // for good. With A enabled, B disabled, and A's Start making C, the list becomes B, C; the
  // second pass starts C, the third starts nothing, and B stays for a later call.
  while (progressed && !pendingStart_.empty()) {
    progressed = false;
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    std::vector<Component*> waiting;
    for (auto* c : pending) {
      if (c->destroying_) continue;
      if (!c->IsActiveAndEnabled()) {
        waiting.push_back(c);  // starts when it is first enabled
        continue;
      }
      c->started_ = true;
      progressed = true;
      Guarded(engine_, *c, "Start", [&] { c->Start(); });
    }
    pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
  }
}

void Scene::RunUpdates() {
  // Components made during this pass tick from the next frame.
  const std::size_t count = tickers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Fetched by index each time because an Update may add tickers and move the list. The slot is
    // null if its component was forgotten and the list not yet compacted.
    Component* c = tickers_[i];
    if (!c || !c->started_ || c->destroying_ || !c->IsActiveAndEnabled()) continue;
    Guarded(engine_, *c, "Update", [&] { c->Update(); });
  }
}

void Scene::CallOnEveryComponent(const char* hook, const std::function<void(Component&)>& call) {
  ForEachComponent([&](Component& c) { Guarded(engine_, c, hook, [&] { call(c); }); });
}

void Scene::StartRoutine(Component& owner, const std::string& name, Routine routine) {
  if (owner.destroying_ || routine.Done()) return;
  auto entry = std::make_unique<RoutineEntry>();
  entry->owner = &owner;
  entry->name = name;
  entry->routine = std::move(routine);
  // The first step runs before this call returns and may start further routines. That can move the
  // routines_ array, but the entry lives on the heap, so this pointer holds.
  RoutineEntry* raw = entry.get();
  routines_.push_back(std::move(entry));
  StepRoutine(*raw);
}

void Scene::StepRoutine(RoutineEntry& entry) {
  // A count rather than a flag, since a step may start another routine, which steps inside it.
  // While it is above zero PruneRoutines frees nothing.
  ++resumeDepth_;
  try {
    entry.routine.Resume();
    --resumeDepth_;
  } catch (const std::exception& e) {
    engine_.GetLog().Error("Routine \"" + entry.name + "\" of " + entry.owner->Type().Name() + " on \"" +
                           entry.owner->GetObject().Name() + "\" failed: " + e.what());
    --resumeDepth_;
    entry.stopped = true;
    return;
  }
  if (entry.routine.Done()) {
    entry.stopped = true;
    return;
  }
  const Time& time = engine_.GetTime();
  // Both conditions must be met, so even a wait of 0 seconds lasts until the next frame. At frame
  // 100 and time 5, WaitSeconds{0.5f} gives wakeFrame 101 and wakeTime 5.5.
  entry.wakeFrame = time.frameCount + 1;
  const RoutineWait& wait = entry.routine.Wait();
  entry.wakeTime = wait.kind == RoutineWait::Kind::GameSeconds ? time.time + wait.seconds : time.time;
}

void Scene::RunRoutines() {
  const Time& time = engine_.GetTime();
  // Routines started during this pass have already run their first step and wake next frame at the
  // earliest, so they are left out.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry* entry = routines_[i].get();
    if (entry->stopped || time.frameCount < entry->wakeFrame || time.time + kTimeSlack < entry->wakeTime) continue;
    StepRoutine(*entry);
  }
  PruneRoutines();
}

// Only marks the entries, so a routine may stop itself; PruneRoutines frees them later. A null
// name stops all routines of the owner.
void Scene::StopRoutines(const Component& owner, const std::string* name) {
  for (auto& entry : routines_)
    if (entry->owner == &owner && (!name || entry->name == *name)) entry->stopped = true;
}

bool Scene::IsRoutineRunning(const Component& owner, const std::string& name) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& e) { return e->owner == &owner && e->name == name && !e->stopped; });
}

void Scene::PruneRoutines() {
  // A stopped routine may be the one running right now; its frame goes only here.
  if (resumeDepth_ > 0) return;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& e) { return e->stopped; }),
                  routines_.end());
}

void Scene::RunDestructions() {
  DestroyRequested();
  // Due delayed destructions join the queue, so what their OnDestroy handlers ask
  // for also ends this frame.
  const double now = engine_.GetTime().time;
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [&](const DelayedDestruction& d) {
                                  // Already gone, perhaps in the DestroyRequested call just above.
                                  if (!d.object) return true;
                                  if (now + kTimeSlack < d.dueTime) return false;
                                  destroyObjects_.push_back(d.object);
                                  return true;
                                }),
                 delayed_.end());
  DestroyRequested();
  // Done once all teardown is over, so the indexes stay valid throughout it.
  CompactComponents();
  PruneRoutines();
}

void Scene::DestroyRequested() {
  // OnDestroy handlers may ask for more destruction; that too ends this frame.
  for (int round = 0; round < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    // Moved out so that requests made by handlers land in a fresh list for the next round. After
    // 64 rounds anything still queued waits for the next call, which bounds handlers that keep
    // asking for more.
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    // The same object may be queued twice, or after its parent; the absent Ref or the destroying_
    // flag makes the later request do nothing.
    for (auto& ref : objects)
      if (SceneObject* o = ref.Get(); o && !o->destroying_) Teardown(*o);
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : components)
      if (Component* c = ref.Get(); c && !c->destroying_) RemoveComponent(*c);
  }
}

// Closes the null slots in order and then renumbers: in A, null, C the index of C goes from 2 to
// 1. One flag serves all three lists because each registered component is in components_.
void Scene::CompactComponents() {
  if (!componentsToCompact_) return;
  componentsToCompact_ = false;
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->tickIndex_ = i;
  tickers_.erase(std::remove(tickers_.begin(), tickers_.end(), nullptr), tickers_.end());
  for (std::size_t i = 0; i < tickers_.size(); ++i) tickers_[i]->tickerIndex_ = i;
  drawn_.erase(std::remove_if(drawn_.begin(), drawn_.end(), [](const DrawnEntry& e) { return !e.component; }),
               drawn_.end());
  for (std::size_t i = 0; i < drawn_.size(); ++i) drawn_[i].component->drawnIndex_ = i;
}

const std::shared_ptr<BlockPool>& Scene::PoolFor(const ComponentType& type) {
  std::shared_ptr<BlockPool>& pool = pools_[&type];
  if (!pool) pool = std::make_shared<BlockPool>(arena_);
  return pool;
}

// Keeps the copy of the flag in the drawn list in step. A component without an entry there, such
// as a template's, fails the check and nothing changes.
void Scene::DrawnEnabledChanged(const Component& c) {
  if (c.drawnIndex_ < drawn_.size() && drawn_[c.drawnIndex_].component == &c) drawn_[c.drawnIndex_].enabled = c.enabled_;
}

// Clears slots to null instead of erasing them, so the indexes stored in other components and any
// walk in progress stay right until CompactComponents.
void Scene::ForgetComponent(Component& c) {
  c.destroying_ = true;
  StopRoutines(c, nullptr);
  // Release the routines' frames now: their locals may still reach the component.
  PruneRoutines();
  if (c.tickIndex_ < components_.size() && components_[c.tickIndex_] == &c) {
    components_[c.tickIndex_] = nullptr;
    componentsToCompact_ = true;
  }
  if (c.ticks_ && c.tickerIndex_ < tickers_.size() && tickers_[c.tickerIndex_] == &c) tickers_[c.tickerIndex_] = nullptr;
  if (c.drawn_ && c.drawnIndex_ < drawn_.size() && drawn_[c.drawnIndex_].component == &c)
    drawn_[c.drawnIndex_].component = nullptr;
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &c), pendingStart_.end());
}

void Scene::RemoveComponent(Component& c) {
  // Runs while the component is still attached and registered, so the handler can use its object
  // and siblings.
  Guarded(engine_, c, "OnDestroy", [&] { c.OnDestroy(); });
  ForgetComponent(c);
  SceneObject& owner = *c.owner_;
  auto& list = owner.components_;
  const auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (at == list.end()) return;
  owner.componentTypes_.erase(owner.componentTypes_.begin() + (at - list.begin()));
  list.erase(at);
}

// Works in full passes over the subtree: mark, call OnDestroy, forget, detach, release. No
// component is forgotten until the handlers have all run, so a handler can still reach the others.
// Only the top object is unlinked; the links inside the subtree go with it.
void Scene::Teardown(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    subtree.push_back(o);
    for (auto* child : o->children_) stack.push_back(child);
  }
  for (auto* o : subtree)
    for (auto& c : o->components_)
      if (!c->destroying_) Guarded(engine_, *c, "OnDestroy", [&] { c->OnDestroy(); });
  for (auto* o : subtree)
    for (auto& c : o->components_) ForgetComponent(*c);
  if (object.parent_) {
    Unlink(object);
    object.WorldChanged();
  } else {
    RemoveRoot(object);
  }
  if (!object.isTemplate_ && engine_.GetTrace().Enabled())
    engine_.GetTrace().Emit("destroy", {{"object", object.Name()}});
  // Release last: references to the subtree become absent only now.
  std::vector<std::shared_ptr<SceneObject>> released;
  // The owning pointers are gathered in released, so the objects go at the end of the function,
  // after objects_ has stopped changing.
  for (auto* o : subtree) {
    auto it = objects_.find(o);
    if (it == objects_.end()) continue;
    released.push_back(std::move(it->second));
    objects_.erase(it);
  }
}

// Local position and scale are kept, so the world position may change: at local (1, 0, 0) under an
// unscaled root at (5, 0, 0) an object stands at (6, 0, 0), and with no parent at (1, 0, 0). The
// new parent must not lie in the object's own subtree, since walks up the parent chain end only at
// a root.
void Scene::Reparent(SceneObject& object, SceneObject* parent) {
  if (object.parent_) {
    Unlink(object);
  } else {
    RemoveRoot(object);
  }
  if (parent) Link(object, *parent);
  object.WorldChanged();
  if (!parent) AddRoot(object);
}

// The list returned has no null slots. Callers that tear objects down walk a copy, because
// RemoveRoot changes the list.
const std::vector<SceneObject*>& Scene::Roots() const {
  CloseRootGaps();
  return roots_;
}

void Scene::AddRoot(SceneObject& object) {
  object.rootIndex_ = roots_.size();
  roots_.push_back(&object);
}

// Leaves a gap and closes the gaps once they make up half the list, so removing many roots does
// not shift the rest each time: of 10 slots, the fifth removal closes them. An object that is not
// a root fails the index check and is left alone.
void Scene::RemoveRoot(SceneObject& object) {
  if (object.rootIndex_ >= roots_.size() || roots_[object.rootIndex_] != &object) return;
  roots_[object.rootIndex_] = nullptr;
  if (++rootGaps_ * 2 >= roots_.size()) CloseRootGaps();
}

void Scene::CloseRootGaps() const {
  if (rootGaps_ == 0) return;
  roots_.erase(std::remove(roots_.begin(), roots_.end(), nullptr), roots_.end());
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->rootIndex_ = i;
  rootGaps_ = 0;
}

// Tears down at once instead of queueing, so it compacts the lists itself. Roots marked
// keepAcrossScenes_ stay, with everything below them.
void Scene::Clear() {
  for (auto* root : std::vector<SceneObject*>(Roots()))
    if (!root->keepAcrossScenes_ && !root->destroying_) Teardown(*root);
  CompactComponents();
  PruneRoutines();
}

}  // namespace kc
