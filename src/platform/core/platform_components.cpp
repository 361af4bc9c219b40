/*
 * Adds the audio, physics and render component classes to the registry the caller passes, so this
 * is the one place that includes all their headers.
 */
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"

namespace kc {

void Engine::RegisterPlatformComponents(ComponentRegistry& registry) {
  registry.Register<AudioPlayer>();
  registry.Register<Camera>();
  registry.Register<BoxHitArea>();
  registry.Register<SphereHitArea>();
  registry.Register<SpriteView>();
  registry.Register<TextLabel>();
}

}  // namespace kc
