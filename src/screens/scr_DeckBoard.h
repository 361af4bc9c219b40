#pragma once
// The category board's root: on being made it fills itself with one tile per deck
// the game has (see ListDecks), cloned from one tile template, named after the
// deck. A tile's "Picture" child shows the deck's cover and its "Name" child the
// cover's title; its scr_levelButton gets the deck and the spoken category name. A
// deck without a cover shows its plain name and no picture.
//
// The tiles, its children, sit on a grid of the shape that shows them largest in the visible
// area below the settings button's band and right of the sunflower's, in the middle
// of it (two columns on a phone held upright, four on one held sideways); when even that would make them smaller than
// `smallestScale`, they go on pages with a previous and a next button at the
// bottom and, between them, a row of dots, one a page, the shown page's standing
// out. A band along the left edge stays free for the decoration that stands
// there. The board lays itself out again whenever the screen changes, until
// LockPaging (a deck has been chosen). The board's own scale is the grid's; its
// position is the grid's centre.
//
// A paged board also turns by a swipe: a press that begins on the board's screen (a
// tile, a page button, the sky around them or a decoration behind them such as the
// sunflower, not something in front such as the settings overlay) and moves more than `swipeMillimetres` sideways, at the screen's
// density, and further across than up or down. On that move the press stops being
// a tap of whatever it began on (no deck is picked, no page button pressed); on
// release, a finger that went left shows the next page and one that went right the
// previous one, wrapping round as the page buttons do. The board ticks before its
// tiles and page buttons, which it made after itself, so a swipe is known before
// any of them could take the release as a tap.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/focus.h"
#include "screens/deck_board_layout.h"

namespace kc {
class SceneObject;
}  // namespace kc

struct DeckListing;
class scr_button;

class scr_DeckBoard : public kc::Component {
  KC_COMPONENT(scr_DeckBoard)
 public:
  static void Describe(kc::TypeBuilder<scr_DeckBoard>& t);

  kc::Ref<kc::SceneObject> tile;  // template of one deck's button
  kc::Ref<scr_button> pagePrevious;  // templates of the page buttons
  kc::Ref<scr_button> pageNext;
  kc::Vec2 cellSize{2.5f, 2.3f};  // from one tile's centre to the next, at full size
  float topBand = 1.9f;     // kept free at the top for the settings button
  float pageBand = 2.0f;    // taken at the bottom by the page buttons
  float margin = 0.2f;      // kept free along the other edges
  float leftBand = 0;       // kept free at the left edge for the sunflower, the margin beyond it
  float smallestScale = 0.75f;
  // The view height (world units) `smallestScale` is meant for; a shorter view (a
  // tablet's, a phone's held sideways) shrinks it alike, so that the tiles a page
  // takes the same share of the screen and a tablet shows as many as a phone.
  // 0: the same scale on every view.
  float smallestScaleHeight = 0;
  float largestScale = 1;  // tiles may grow past their full size on a big screen up to this
  kc::Ref<kc::SceneObject> pageDot;  // template of one page's dot
  float dotSpacing = 0.45f;   // world units from one dot's centre to the next
  kc::Color shownDotColor{1, 0.6f, 0, 1};
  float shownDotScale = 1.3f;  // the shown page's dot, times the template's scale
  float swipeMillimetres = 6;  // how far across a press must move to be a swipe

  void Awake() override;
  void Update() override;
  void OnScreenChanged() override;

  // The tiles, in board order; the page buttons are not among them.
  const std::vector<kc::Ref<kc::SceneObject>>& Tiles() const { return tiles_; }
  bool IsPageButton(const kc::SceneObject& object) const;
  // The page dots, one a page in page order, made once the board has pages (and
  // inactive while a screen change leaves it one).
  const std::vector<kc::Ref<kc::SceneObject>>& PageDots() const { return dots_; }
  const BoardGrid& Grid() const { return grid_; }
  int Page() const { return page_; }
  void ShowPage(int page);
  // A deck has been chosen: the page buttons shrink away and the layout stays.
  void LockPaging();

 private:
  void MakeTile(const kc::SceneObject& tileTemplate, const DeckListing& listing);
  void MakePageButtons();
  void MakePageDots();
  void PlacePageDots(float y, float centreX, float room);
  void ShowPageDots();
  bool PressBeganOnBoard(kc::Vec2 at) const;
  void CancelTaps();
  void Layout();
  void PreviousPressed(scr_button& source);
  void NextPressed(scr_button& source);
  void Turn(int by);
  // Keys: an arrow past a row's end taps the page button that way (deck_board_focus.h).
  bool TurnAtEdge(kc::FocusDirection direction, kc::SceneObject& focused);
  void LandFocusAfterTurn();

  std::vector<kc::Ref<kc::SceneObject>> tiles_;
  kc::Ref<scr_button> previous_, next_;
  kc::Vec3 area_;  // the camera's position when the board was made
  kc::Vec3 tileScale_{1, 1, 1};
  kc::Vec3 dotScale_{1, 1, 1};
  float dotSqueeze_ = 1;  // below 1 when the row of dots closes up to fit
  std::vector<kc::Ref<kc::SceneObject>> dots_;
  // The press under way, while it may still become a swipe of this board.
  bool following_ = false;
  bool swiping_ = false;
  kc::Vec2 pressedAt_;
  BoardGrid grid_;
  int page_ = 0;
  bool locked_ = false;
  // After a turn by keys: the row the focus was in, and from which side it enters.
  bool landFocus_ = false;
  int landFromPage_ = 0;
  float landRowY_ = 0;
  bool landFromLeft_ = true;
};
