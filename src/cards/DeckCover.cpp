/*
 * Registers the component and describes its fields by name; it has no behaviour of its own.
 */
#include "cards/DeckCover.h"

KC_DEFINE_COMPONENT(DeckCover)

void DeckCover::Describe(kc::TypeBuilder<DeckCover>& t) {
  t.Field("title", &DeckCover::title);
  t.Field("picture", &DeckCover::picture);
  t.Field("clip", &DeckCover::clip);
  t.Field("order", &DeckCover::order);
}
