#pragma once
// Sits beside scr_level on a deck template's root: how the deck shows itself on
// the category board. The board makes one tile per deck from it, so adding a deck
// is adding its file; nothing else names the deck.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/field_codec.h"

class scr_DeckCover : public kc::Component {
  KC_COMPONENT(scr_DeckCover)
 public:
  static void Describe(kc::TypeBuilder<scr_DeckCover>& t);

  std::string title;      // the tile's name, as a child reads it
  kc::SpritePtr picture;  // the tile's picture
  kc::ClipPtr clip;       // the category's spoken name, heard when it is picked
  int order = 0;          // built-in decks sort by it (then by name) on the board
  bool silenceNoted = false;  // a missing clip is logged once (see GiveSpokenTitle)
};
