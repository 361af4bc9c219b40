#include "decor/scr_windEffect.h"

#include "platform/tween/tweens.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

KC_DEFINE_COMPONENT(scr_windEffect)

namespace {
// Streaks fly in front of the whole scene, whatever depth the effect stands at.
constexpr float kStreakDepth = 18.0f;
constexpr float kStreakLifetime = 5.0f;
// Spawn offsets from the effect's position: mostly to its left, where the wind
// comes from.
constexpr float kMinOffsetX = -12.0f;
constexpr float kMaxOffsetX = 2.0f;
constexpr float kMinOffsetY = -5.0f;
constexpr float kMaxOffsetY = 5.0f;
}  // namespace

void scr_windEffect::Describe(kc::TypeBuilder<scr_windEffect>& t) {
  t.Field("windStreak", &scr_windEffect::windStreak);
  t.Field("windStreak2", &scr_windEffect::windStreak2);
}

void scr_windEffect::SetActive(bool to) {
  if (to == isActive) return;
  isActive = to;
  if (isActive) m_timePassed = 0;
}

void scr_windEffect::Start() { windStreaks.clear(); }

void scr_windEffect::Update() {
  // Calmer motion blows no streaks.
  if (!isActive || GetEngine().GetTweens().Calm()) return;
  m_timePassed += GetEngine().GetTime().deltaTime;
  if (m_timePassed <= m_timer) return;
  MakeStreak();
  m_timePassed = 0;
}

void scr_windEffect::MakeStreak() {
  kc::Engine& engine = GetEngine();
  const kc::Vec3 own = GetObject().Position();
  const float x = own.x + engine.Random().Range(kMinOffsetX, kMaxOffsetX);
  const float y = own.y + engine.Random().Range(kMinOffsetY, kMaxOffsetY);
  const kc::Ref<kc::SceneObject>& streakTemplate = m_steakType ? windStreak : windStreak2;
  m_steakType = !m_steakType;
  // Authored content always names both templates; a missing one only skips its turn.
  const kc::SceneObject* original = streakTemplate.Get();
  if (!original) return;
  kc::Scene& scene = engine.GetScene();
  kc::SceneObject& streak = scene.Instantiate(*original, {x, y, kStreakDepth});
  scene.Destroy(streak, kStreakLifetime);
}
