#pragma once
// The category board's root: on being made it fills itself with one tile per deck
// the game has (see ListDecks), cloned from one tile template, named after the
// deck, in rows of `columns` from the top. A tile's "Picture" child shows the
// deck's cover and its "Name" child the cover's title; its scr_levelButton gets
// the deck and the spoken category name. A deck without a cover shows its plain
// name and no picture.
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace kc {
class SceneObject;
}  // namespace kc

struct DeckListing;

class DeckBoard : public kc::Component {
  KC_COMPONENT(DeckBoard)
 public:
  static void Describe(kc::TypeBuilder<DeckBoard>& t);

  kc::Ref<kc::SceneObject> tile;  // template of one deck's button
  int columns = 2;
  kc::Vec2 cellSize{2.5f, 2.3f};  // from one tile's centre to the next
  float topRowY = 3.45f;          // the first row's centre, relative to the board

  void Awake() override;

 private:
  void MakeTile(const kc::SceneObject& tileTemplate, const DeckListing& listing, int index);
};
