/*
 * Fills the board once, in Awake: the deck list is walked in order and a deck's index alone
 * decides its column and row. No tile is remembered afterwards, so nothing here moves or refills
 * the grid later. Without a tile template the error is logged and no deck is listed at all.
 */
#include "screens/DeckBoard.h"

#include <algorithm>
#include <vector>

#include "cards/DeckCover.h"
#include "cards/deck_catalog.h"
#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"

KC_DEFINE_COMPONENT(DeckBoard)

void DeckBoard::Describe(kc::TypeBuilder<DeckBoard>& t) {
  t.Field("tile", &DeckBoard::tile);
  t.Field("columns", &DeckBoard::columns);
  t.Field("cellSize", &DeckBoard::cellSize);
  t.Field("topRowY", &DeckBoard::topRowY);
}

void DeckBoard::Awake() {
  const kc::SceneObject* tileTemplate = tile.Get();
  if (!tileTemplate) {
    GetEngine().GetLog().Error("DeckBoard on \"" + GetObject().Name() + "\" has no tile; the board stays empty");
    return;
  }
  const std::vector<DeckListing> decks = ListDecks(GetEngine());
  for (int i = 0; i < static_cast<int>(decks.size()); ++i) MakeTile(*tileTemplate, decks[i], i);
}

void DeckBoard::MakeTile(const kc::SceneObject& tileTemplate, const DeckListing& listing, int index) {
  // An authored column count of 0 or less counts as 1, which keeps the division and remainder
  // below valid.
  const int perRow = std::max(columns, 1);
  const int column = index % perRow;
  const int row = index / perRow;
  kc::SceneObject& made = GetEngine().GetScene().Instantiate(tileTemplate, {0, 0, 0});
  made.SetName(listing.name);
  made.SetParent(&GetObject(), false);
  // Columns are centred on the board: 2 columns of 2.5 give -1.25 and 1.25. A short last row still
  // fills from the left.
  const float x = (column - (perRow - 1) / 2.0f) * cellSize.x;
  made.SetLocalPosition({x, topRowY - row * cellSize.y, tileTemplate.LocalPosition().z});

  const DeckCover* cover = listing.cover;
  if (auto* button = made.GetComponent<scr_levelButton>()) {
    button->level = listing.deck;
    if (cover) button->clip = cover->clip;
  }
  if (kc::SceneObject* picture = made.FindChild("Picture"))
    if (auto* view = picture->GetComponent<kc::SpriteView>()) view->SetSprite(cover ? cover->picture : nullptr);
  if (kc::SceneObject* name = made.FindChild("Name"))
    if (auto* label = name->GetComponent<kc::TextLabel>()) label->text = cover ? cover->title : listing.name;
}
