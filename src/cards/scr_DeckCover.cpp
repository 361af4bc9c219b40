/*
 * Registers the deck cover component and names its authored fields; silenceNoted, a run-time flag,
 * stays out.
 */
#include "cards/scr_DeckCover.h"

KC_DEFINE_COMPONENT(scr_DeckCover)

void scr_DeckCover::Describe(kc::TypeBuilder<scr_DeckCover>& t) {
  t.Field("title", &scr_DeckCover::title);
  t.Field("picture", &scr_DeckCover::picture);
  t.Field("clip", &scr_DeckCover::clip);
  t.Field("order", &scr_DeckCover::order);
}
