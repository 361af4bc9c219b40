/*
 * Shows the decks as a paged grid that is fitted to the visible safe area. Awake clones one tile
 * per deck, then Layout picks the grid, places tiles, page buttons and dots, and ends in ShowPage,
 * which activates the tiles of page_ alone. Button presses and swipes meet in Turn, while an arrow
 * key at a row's end taps the page button and leaves the focus to be moved by Update. A tile's
 * index in tiles_ decides its page and its cell, so the order of that list must not change.
 * LockPaging stops turning and refitting alike.
 */
#include "screens/scr_DeckBoard.h"

#include "screens/deck_board_focus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cards/scr_DeckCover.h"
#include "cards/deck_catalog.h"
#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/pointer.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "platform/tween/tweens.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_DeckBoard)

namespace {
// Local to the board and nearer the camera than its origin, since the camera looks along +z. The
// board's z scale stays 1, so this depth does not change with the grid's scale.
constexpr float kPageButtonZ = -1;
constexpr float kTilePopTime = 0.25f;

// The visible safe area around the camera, as (left, bottom) and (right, top)
// offsets from it; a scene without a camera gets a 10 x 10 view.
struct Visible {
  kc::Vec2 low{-5, -5};
  kc::Vec2 high{5, 5};
};

Visible VisibleSafeArea(kc::Engine& engine) {
  Visible v;
  const kc::Camera* camera = engine.MainCamera();
  if (!camera) return v;
  // The anchors are turned into offsets from the camera, which Layout then adds to area_.
  const kc::Vec3 at = camera->GetObject().Position();
  const kc::Vec3 low = scr_ScreenPositions::GetPosition(engine, AnchorPoint::DownLeft);
  const kc::Vec3 high = scr_ScreenPositions::GetPosition(engine, AnchorPoint::UpperRight);
  v.low = {low.x - at.x, low.y - at.y};
  v.high = {high.x - at.x, high.y - at.y};
  return v;
}
}  // namespace

void scr_DeckBoard::Describe(kc::TypeBuilder<scr_DeckBoard>& t) {
  t.Field("tile", &scr_DeckBoard::tile);
  t.Field("pagePrevious", &scr_DeckBoard::pagePrevious);
  t.Field("pageNext", &scr_DeckBoard::pageNext);
  t.Field("cellSize", &scr_DeckBoard::cellSize);
  t.Field("topBand", &scr_DeckBoard::topBand);
  t.Field("pageBand", &scr_DeckBoard::pageBand);
  t.Field("margin", &scr_DeckBoard::margin);
  t.Field("leftBand", &scr_DeckBoard::leftBand);
  t.Field("smallestScale", &scr_DeckBoard::smallestScale);
  t.Field("smallestScaleHeight", &scr_DeckBoard::smallestScaleHeight);
  t.Field("largestScale", &scr_DeckBoard::largestScale);
  t.Field("pageDot", &scr_DeckBoard::pageDot);
  t.Field("dotSpacing", &scr_DeckBoard::dotSpacing);
  t.Field("shownDotColor", &scr_DeckBoard::shownDotColor);
  t.Field("shownDotScale", &scr_DeckBoard::shownDotScale);
  t.Field("swipeMillimetres", &scr_DeckBoard::swipeMillimetres);
}

void scr_DeckBoard::Awake() {
  const kc::SceneObject* tileTemplate = tile.Get();
  if (!tileTemplate) {
    GetEngine().GetLog().Error("scr_DeckBoard on \"" + GetObject().Name() + "\" has no tile; the board stays empty");
    return;
  }
  // Kept from the template because a clone's own scale is animated later and cannot serve as the
  // resting size.
  tileScale_ = tileTemplate->LocalScale();
  if (const kc::SceneObject* dot = pageDot.Get()) dotScale_ = dot->LocalScale();
  const kc::Camera* camera = GetEngine().MainCamera();
  // The point the board is laid out around is taken once. A camera that moves afterwards does not
  // pull the board along at the next Layout.
  area_ = camera ? camera->GetObject().Position() : kc::Vec3::Zero();
  for (const DeckListing& listing : ListDecks(GetEngine())) MakeTile(*tileTemplate, listing);
  // Needs all the tiles to exist, as their number decides the grid's shape and the page count.
  Layout();
  GetEngine().GetFocus().SetMoveHook(
      *this, [this](kc::FocusDirection direction, kc::SceneObject& focused) { return TurnAtEdge(direction, focused); });
}

// Returns true only when the page button has accepted the tap. The page itself is turned by that
// button's press event, not here, so key and tap share one path.
bool scr_DeckBoard::TurnAtEdge(kc::FocusDirection direction, kc::SceneObject& focused) {
  const bool right = direction == kc::FocusDirection::Right;
  if (locked_ || grid_.pages < 2 || (!right && direction != kc::FocusDirection::Left)) return false;
  if (!AtRowEnd(tiles_, focused, right)) return false;
  scr_button* pageButton = (right ? next_ : previous_).Get();
  if (!pageButton || !GetEngine().GetFocus().Tap(pageButton->GetObject())) return false;
  landFocus_ = true;
  // Update holds the landing back until page_ differs from the page noted here.
  landFromPage_ = page_;
  landRowY_ = focused.Position().y;
  // Going right enters the new page at its left end, and going left at its right end.
  landFromLeft_ = right;
  return true;
}

// The new page's tiles pop in from nothing: the focus lands once its tile can be reached.
void scr_DeckBoard::LandFocusAfterTurn() {
  kc::SceneObject* tile = TileToLandOn(tiles_, landRowY_, landFromLeft_);
  // A refused focus leaves landFocus_ set, so Update tries again on the next frame. With no active
  // tile there is nothing to wait for and the landing is dropped.
  if (!tile || GetEngine().GetFocus().FocusOn(*tile)) landFocus_ = false;
}

void scr_DeckBoard::MakeTile(const kc::SceneObject& tileTemplate, const DeckListing& listing) {
  kc::SceneObject& made = GetEngine().GetScene().Instantiate(tileTemplate, {0, 0, 0});
  made.SetName(listing.name);
  made.SetParent(&GetObject(), false);
  // The position in this list is the tile's number for paging: with 6 tiles a page, number 7 is
  // the second tile of the second page.
  tiles_.emplace_back(&made);

  const scr_DeckCover* cover = listing.cover;
  if (auto* button = made.GetComponent<scr_levelButton>()) {
    button->level = listing.deck;
    if (cover) button->clip = cover->clip;
  }
  // Set even without a cover, so that the clone does not keep a picture from the template.
  if (auto* view = made.ChildComponent<kc::SpriteView>("Picture")) view->SetSprite(cover ? cover->picture : nullptr);
  if (auto* label = made.ChildComponent<kc::TextLabel>("Name")) label->text = cover ? cover->title : listing.name;
}

void scr_DeckBoard::OnScreenChanged() {
  // Once locked, a new layout would give the shrunken page buttons their size back. An empty list
  // also covers a board that had no tile template.
  if (locked_ || tiles_.empty()) return;
  // The camera is fitted first because Layout measures the area it shows.
  CameraRatioAdjustor::FitMainCamera(GetEngine());
  // Read before Layout replaces grid_, so the first tile on show stays on show. Page 2 at 6 a page
  // starts with tile 12; at 4 a page that tile is on page 3.
  const int firstShown = page_ * std::max(grid_.perPage, 1);
  Layout();
  ShowPage(firstShown / std::max(grid_.perPage, 1));
}

// Works in world units as offsets from the camera until the board's scale is set; positions given
// to children after that are divided by the scale where they must keep a world size. It can be run
// again at any time, since it sets positions afresh rather than adjusting them.
void scr_DeckBoard::Layout() {
  const Visible visible = VisibleSafeArea(GetEngine());
  // The free rectangle: leftBand is taken from the left only, and topBand stands in for the margin
  // at the top.
  const kc::Vec2 low{visible.low.x + margin + leftBand, visible.low.y + margin};
  const kc::Vec2 high{visible.high.x - margin, visible.high.y - topBand};
  const BoardSpace space{{std::max(high.x - low.x, 0.0f), std::max(high.y - low.y, 0.0f)}, pageBand};
  const float viewHeight = visible.high.y - visible.low.y;
  // A low view accepts smaller tiles before it splits into pages. With smallestScale 0.8 and
  // smallestScaleHeight 10, a view 6 high goes down to 0.48.
  const float smallest = smallestScaleHeight > 0 && viewHeight < smallestScaleHeight
                             ? smallestScale * viewHeight / smallestScaleHeight
                             : smallestScale;
  grid_ = FitBoard(static_cast<int>(tiles_.size()), cellSize, space, smallest, largestScale);
  const bool paged = grid_.pages > 1;
  // The band for the page buttons is given up at the bottom only when there is more than one page.
  const float gridBottom = low.y + (paged ? pageBand : 0.0f);

  kc::SceneObject& board = GetObject();
  const float scale = grid_.scale;
  board.SetLocalScale({scale, scale, 1});
  // In the middle of the free space across, and of the free band up and down.
  const float centreX = (low.x + high.x) / 2;
  board.SetPosition({area_.x + centreX, area_.y + (gridBottom + high.y) / 2, board.Position().z});

  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    kc::SceneObject* made = tiles_[i].Get();
    if (!made) continue;
    // Every page is laid out over the same cells, and ShowPage decides which one is seen. With 6 a
    // page in 3 columns, tile 10 is fourth from zero on its page: column 1, row 1.
    const int onPage = static_cast<int>(i) % grid_.perPage;
    const int column = onPage % grid_.columns;
    const int row = onPage / grid_.columns;
    // A short last row sits in the middle, under the full ones.
    const int pageStart = static_cast<int>(i) - onPage;
    // The last page may hold fewer: of 8 tiles at 6 a page, the second page has 2, so its row is
    // centred as 2 tiles at half a cell either side.
    const int onThisPage = std::min(grid_.perPage, static_cast<int>(tiles_.size()) - pageStart);
    const int inRow = std::min(grid_.columns, onThisPage - row * grid_.columns);
    const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * cellSize.x;
    // Counted from the grid's full number of rows, so a short page fills from the top and its rows
    // keep the heights of the other pages. Carrying the focus across a turn by row height relies
    // on that.
    const float y = (static_cast<float>(grid_.rows - 1) / 2 - static_cast<float>(row)) * cellSize.y;
    made->SetLocalPosition({x, y, made->LocalPosition().z});
  }

  if (paged) {
    MakePageButtons();
    MakePageDots();
  }
  // The page buttons keep their own size whatever the grid's scale, and stand either
  // side of the middle of the screen rather than of the board.
  const float buttonY = (low.y + pageBand / 2 - (gridBottom + high.y) / 2) / scale;
  const float halfWidth = (visible.high.x - visible.low.x) / 2 - margin;
  // The board is centred on the free space, which leftBand shifts: a band of 1 moves it 0.5 to the
  // right, so the buttons go 0.5 / scale back to the left.
  const float buttonsCentre = ((visible.low.x + visible.high.x) / 2 - centreX) / scale;
  // In the board's local units: one cell from the middle, or closer on a narrow screen. With a
  // cell 4 wide, a half width of 5 and scale 2, the limit is 2.5 - 1 = 1.5.
  const float buttonX = std::min(cellSize.x, halfWidth / scale - cellSize.x / 4);
  for (const auto& [button, side] : {std::pair{previous_, -1.0f}, std::pair{next_, 1.0f}}) {
    scr_button* b = button.Get();
    if (!b) continue;
    kc::SceneObject& object = b->GetObject();
    // Buttons made for an earlier shape are hidden, not destroyed, when everything now fits on one
    // page.
    object.SetActive(paged);
    object.SetLocalPosition({buttonsCentre + side * buttonX, buttonY, kPageButtonZ});
    object.SetLocalScale({1 / scale, 1 / scale, 1});
  }
  for (const kc::Ref<kc::SceneObject>& dot : dots_)
    if (kc::SceneObject* made = dot.Get()) made->SetActive(paged);
  // Half a band either side of each button's centre is the button's.
  if (paged) PlacePageDots(buttonY, buttonsCentre, 2 * buttonX * scale - pageBand);
  // Fewer pages may remain than before, so the page is clamped here; ShowPage alone would wrap it
  // round. It comes last because it also sizes the dots from the new scale and squeeze.
  ShowPage(std::min(page_, grid_.pages - 1));
}

void scr_DeckBoard::MakePageButtons() {
  // The buttons are made once, and later layouts only move them. A missing template leaves its ref
  // empty, which the users of previous_ and next_ check for.
  if (previous_ || next_) return;
  kc::Scene& scene = GetEngine().GetScene();
  const auto make = [&](const kc::Ref<scr_button>& buttonTemplate, void (scr_DeckBoard::*pressed)(scr_button&)) {
    const scr_button* original = buttonTemplate.Get();
    if (!original) return kc::Ref<scr_button>();
    scr_button* made = scene.Instantiate(*original, {0, 0, 0});
    made->GetObject().SetParent(&GetObject(), false);
    made->ButtonPressedEvent.Subscribe(*this, pressed);
    return kc::Ref<scr_button>(made);
  };
  previous_ = make(pagePrevious, &scr_DeckBoard::PreviousPressed);
  next_ = make(pageNext, &scr_DeckBoard::NextPressed);
}

void scr_DeckBoard::MakePageDots() {
  const kc::SceneObject* dotTemplate = pageDot.Get();
  // With the same number of pages the present dots are kept and merely placed again.
  if (!dotTemplate || dots_.size() == static_cast<std::size_t>(grid_.pages)) return;
  // Another screen shape can give another number of pages.
  kc::Scene& scene = GetEngine().GetScene();
  for (const kc::Ref<kc::SceneObject>& dot : dots_)
    if (kc::SceneObject* made = dot.Get()) {
      // Switched off first, so an old dot is out of sight whenever its destruction takes effect.
      made->SetActive(false);
      scene.Destroy(*made);
    }
  dots_.clear();
  for (int page = 0; page < grid_.pages; ++page) {
    kc::SceneObject& made = scene.Instantiate(*dotTemplate, {0, 0, 0});
    made.SetParent(&GetObject(), false);
    dots_.emplace_back(&made);
  }
}

// In a row centred between the page buttons, at their height, keeping their own
// size and spacing whatever the grid's scale; a row of many pages that would not
// fit in `room` (world units) closes up and its dots shrink alike.
void scr_DeckBoard::PlacePageDots(float y, float centreX, float room) {
  const float scale = grid_.scale;
  const float count = static_cast<float>(dots_.size());
  // Ten dots at a spacing of 0.5 need 5; in a room of 4 the squeeze is 0.8. ShowPageDots uses the
  // same factor for their size, so it has to be set before that runs.
  dotSqueeze_ = room > 0 && dotSpacing * count > room ? room / (dotSpacing * count) : 1.0f;
  const float middle = (count - 1) / 2;
  for (std::size_t i = 0; i < dots_.size(); ++i)
    if (kc::SceneObject* made = dots_[i].Get())
      made->SetLocalPosition(
          {centreX + (static_cast<float>(i) - middle) * dotSpacing * dotSqueeze_ / scale, y, kPageButtonZ});
}

void scr_DeckBoard::ShowPageDots() {
  const kc::SceneObject* dotTemplate = pageDot.Get();
  const kc::SpriteView* templateView = dotTemplate ? dotTemplate->GetComponent<kc::SpriteView>() : nullptr;
  const float scale = grid_.scale;
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    kc::SceneObject* made = dots_[i].Get();
    if (!made) continue;
    const bool shown = static_cast<int>(i) == page_;
    // Dividing by the grid's scale cancels what the dot inherits from the board.
    const float grow = (shown ? shownDotScale : 1.0f) * dotSqueeze_ / scale;
    made->SetLocalScale({dotScale_.x * grow, dotScale_.y * grow, dotScale_.z});
    if (auto* view = made->GetComponent<kc::SpriteView>(); view && templateView)
      view->color = shown ? shownDotColor : templateView->color;
  }
}

// Compares identity with the cloned buttons, not the templates; before any are made nothing
// matches.
bool scr_DeckBoard::IsPageButton(const kc::SceneObject& object) const {
  return (previous_ && &previous_->GetObject() == &object) || (next_ && &next_->GetObject() == &object);
}

void scr_DeckBoard::ShowPage(int page) {
  const int pages = std::max(grid_.pages, 1);
  // Wraps both ways, so the ends of the board join: of 3 pages, -1 becomes 2 and 3 becomes 0. The
  // added `pages` is needed because % keeps the sign of a negative page.
  page_ = ((page % pages) + pages) % pages;
  for (std::size_t i = 0; i < tiles_.size(); ++i)
    if (kc::SceneObject* made = tiles_[i].Get())
      made->SetActive(static_cast<int>(i) / std::max(grid_.perPage, 1) == page_);
  ShowPageDots();
}

// Follows one press from down to up. Whether it may become a swipe is settled when it begins, and
// the page turns only on release.
void scr_DeckBoard::Update() {
  kc::Engine& engine = GetEngine();
  if (landFocus_ && page_ != landFromPage_) LandFocusAfterTurn();
  const kc::Pointer& pointer = engine.GetPointer();
  if (pointer.WentDown()) {
    pressedAt_ = pointer.Position();
    following_ = !locked_ && grid_.pages > 1 && PressBeganOnBoard(pressedAt_);
    swiping_ = false;
  }
  if (!following_) return;
  const kc::Vec2 at = pointer.Position();
  const float across = at.x - pressedAt_.x;
  const float upOrDown = at.y - pressedAt_.y;
  // The distance is set in millimetres, so a swipe takes the same finger travel on screens of
  // different density. It must also be more across than up or down.
  const bool sideways = std::fabs(across) > engine.GetScreen().MillimetresToPixels(swipeMillimetres) &&
                        std::fabs(across) > std::fabs(upOrDown);
  // Done once per press, as soon as it counts as a swipe, so that letting go over a tile does not
  // open it.
  if (sideways && !swiping_) {
    swiping_ = true;
    CancelTaps();
  }
  if (!pointer.WentUp()) return;
  following_ = false;
  // A finger that swept out and came back has turned nothing; it tapped nothing either.
  if (sideways) Turn(across < 0 ? 1 : -1);
}

bool scr_DeckBoard::PressBeganOnBoard(kc::Vec2 at) const {
  kc::Engine& engine = GetEngine();
  const kc::Camera* camera = engine.MainCamera();
  if (!camera) return false;
  const auto hit = engine.GetPhysics().RayCast(camera->ScreenPointToRay(at));
  // A ray that meets no hit area still counts as the board, so a swipe can start between tiles.
  if (!hit) return true;  // the sky around the tiles
  const kc::SceneObject& hitObject = hit->area->GetObject();
  // Tiles and page buttons are children of the board, so a hit on one of them, or on a part of it,
  // leads up to this object.
  for (const kc::SceneObject* object = &hitObject; object; object = object->Parent())
    if (object == &GetObject()) return true;
  // A decoration behind the board (the camera looks along +z) is part of its screen;
  // what lies in front, such as the settings overlay or its button, keeps the press.
  return hitObject.Position().z > GetObject().Position().z;
}

// The press may have begun on a tile or on a page button, so both kinds are told to forget it.
void scr_DeckBoard::CancelTaps() {
  for (const kc::Ref<kc::SceneObject>& made : tiles_)
    if (made)
      if (auto* button = made->GetComponent<scr_button>()) button->CancelPress();
  for (const kc::Ref<scr_button>& button : {previous_, next_})
    if (scr_button* b = button.Get()) b->CancelPress();
}

void scr_DeckBoard::PreviousPressed(scr_button& /*source*/) { Turn(-1); }

void scr_DeckBoard::NextPressed(scr_button& /*source*/) { Turn(1); }

void scr_DeckBoard::Turn(int by) {
  // Checked here as well as in Update, so a swipe already under way when paging is locked turns
  // nothing.
  if (locked_) return;
  ShowPage(page_ + by);
  // The page's tiles pop in at their resting size, whatever the drop-in left them at.
  kc::Tweens& tweens = GetEngine().GetTweens();
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    kc::SceneObject* made = tiles_[i].Get();
    // ShowPage has just run, so the active tiles are those of the new page.
    if (!made || !made->ActiveSelf()) continue;
    made->SetLocalScale(kc::Vec3::Zero());
    // Aims at the template's scale, so turning again in the middle of a pop cannot leave tiles at
    // a partial size.
    tweens.ScaleTo(*made, tileScale_, {.time = kTilePopTime, .ease = kc::Ease::OutBack});
  }
}

// Stops the paging for good, as no method here clears locked_. The buttons are disabled at once,
// not when they have finished shrinking, and the tiles are left as they are.
void scr_DeckBoard::LockPaging() {
  locked_ = true;
  kc::Tweens& tweens = GetEngine().GetTweens();
  for (const kc::Ref<scr_button>& button : {previous_, next_}) {
    scr_button* b = button.Get();
    if (!b) continue;
    b->SetEnabled(false);
    tweens.ScaleTo(b->GetObject(), kc::Vec3::Zero(), {.time = 0.3f, .ease = kc::Ease::InBack});
  }
  // The dots take no presses from this class, so shrinking them along with the buttons is enough.
  for (const kc::Ref<kc::SceneObject>& dot : dots_)
    if (kc::SceneObject* made = dot.Get())
      tweens.ScaleTo(*made, kc::Vec3::Zero(), {.time = 0.3f, .ease = kc::Ease::InBack});
}
