/*
 * Shows the own decks, or the cards of one deck, as pages of rows, and carries out what their
 * buttons ask. A row's tap is checked by Row, and a change goes through DeckEditor to Outcome; on
 * success ShowDecks or ShowCards reads the list again and MakeRows rebuilds the rows. Deleting and
 * naming take a detour through a dialog, with asked_ and askedAbout_ holding what the answer is
 * for. While a dialog or the card editor is open, Busy holds back the list's buttons. Awake must
 * create editor_ before Start shows the decks.
 */
#include "corner/scr_Corner.h"

#include <algorithm>
#include <any>
#include <filesystem>

#include "corner/corner_anchors.h"
#include "audio/scr_musicHandler.h"
#include "corner/scr_CardEditor.h"
#include "corner/scr_CornerStorage.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "screens/scr_screenCategorySelection.h"
#include "settings/scr_settings.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_TextField.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_Corner)

namespace {

constexpr float kEditorZ = -0.6f;
constexpr float kRowZ = -0.1f;

void SetCornerLabel(kc::TextLabel* label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetShown(kc::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void scr_Corner::Describe(kc::TypeBuilder<scr_Corner>& t) {
  t.Field("deckRow", &scr_Corner::deckRow);
  t.Field("cardRow", &scr_Corner::cardRow);
  t.Field("cardEditor", &scr_Corner::cardEditor);
  t.Field("rowHeight", &scr_Corner::rowHeight);
  t.Field("topBand", &scr_Corner::topBand);
  t.Field("bottomBand", &scr_Corner::bottomBand);
  t.Field("buttonSize", &scr_Corner::buttonSize);
  t.Field("rowWidth", &scr_Corner::rowWidth);
}

void scr_Corner::Awake() {
  const kc::Assets& assets = GetEngine().GetAssets();
  // The own decks live in <data dir>/decks; the editor wants the data folder itself.
  const std::string dataDir = std::filesystem::path(assets.OwnDecksFolder()).parent_path().string();
  // parent_path drops the last folder: "/data/decks" gives "/data".
  editor_ = std::make_unique<kc::decks::DeckEditor>(dataDir, assets.Root());
  // Has to come before Start, where FitToFinger first pins what is taken here.
  anchored_.Take(GetObject());
}

void scr_Corner::Start() {
  Subscribe("btn_CloseCorner", &scr_Corner::ClosePressed);
  Subscribe("btn_Back", &scr_Corner::BackPressed);
  Subscribe("btn_Add", &scr_Corner::AddPressed);
  Subscribe("btn_PagePrevious", &scr_Corner::PreviousPagePressed);
  Subscribe("btn_PageNext", &scr_Corner::NextPagePressed);
  Confirm().Wire({*this, &scr_Corner::YesPressed}, {*this, &scr_Corner::NoPressed});
  NameEntry().Wire({*this, &scr_Corner::SaveNamePressed}, {*this, &scr_Corner::CancelNamePressed},
                   {*this, &scr_Corner::NameEntered});
  // Also sets asked_ to Nothing, so the corner starts out not busy.
  CloseDialogs();
  // Sets scale_, which MakeRows uses, so it must come before ShowDecks.
  FitToFinger();
  ShowDecks();
  // The game's music would be heard in every recording made here.
  if (scr_musicHandler* music = scr_musicHandler::Instance()) music->Mute();
}

void scr_Corner::Subscribe(const char* path, void (scr_Corner::*pressed)(scr_button&)) {
  // A button the template lacks is passed over without an error.
  if (scr_button* button = GetObject().ChildComponent<scr_button>(path))
    button->ButtonPressedEvent.Subscribe(*this, pressed);
}

void scr_Corner::OnScreenChanged() { Relayout(); }

void scr_Corner::Relayout() {
  // The scale comes first because the rows are sized and paged with it. The lists are not read
  // again here: MakeRows works from decks_ and cards_ as they are.
  FitToFinger();
  NameEntry().Lift(GetEngine());
  MakeRows();
}

// The dialog object is made anew at each call, so what is being asked has to be kept in asked_ and
// askedAbout_, not in it.
kc::corner::ConfirmDialog scr_Corner::Confirm() { return kc::corner::ConfirmDialog(GetObject()); }

kc::corner::NameEntryDialog scr_Corner::NameEntry() { return kc::corner::NameEntryDialog(GetObject()); }

void scr_Corner::FitToFinger() {
  kc::Engine& engine = GetEngine();
  const kc::Camera* camera = engine.MainCamera();
  const kc::Screen& screen = engine.GetScreen();
  // Stays 1 when there is no camera, screen height or button size to work from.
  scale_ = 1;
  if (camera && screen.height > 0 && buttonSize > 0) {
    const float worldPerPixel = 2 * camera->orthographicSize / static_cast<float>(screen.height);
    const float finger = screen.MillimetresToPixels(scr_ScreenAnchor::kFingerMillimetres) * worldPerPixel;
    const float across = scr_ScreenPositions::GetPosition(engine, AnchorPoint::MiddleRight).x -
                         scr_ScreenPositions::GetPosition(engine, AnchorPoint::MiddleLeft).x;
    constexpr float kSideRoom = 0.98f;  // a sliver of the backdrop on either side of a row
    // The largest scale at which a row still fits across the screen. Without a rowWidth it equals
    // the fingertip's scale, so it sets no limit.
    const float widest = rowWidth > 0 ? across * kSideRoom / rowWidth : finger / buttonSize;
    // The scale grows buttons to a fingertip, is held back by the row's width, and does not go
    // below the authored size. A finger of 1.2 on buttons of 0.8 asks for 1.5; if rows fit only up
    // to 1.4, the result is 1.4, and if only up to 0.9, it is 1.
    scale_ = std::max(1.0f, std::min(finger / buttonSize, widest));
  }
  anchored_.Pin(scale_);
}

// Covers an open question or name entry as well as the card editor. The dialogs' own handlers do
// not ask this, as they run while it is true.
bool scr_Corner::Busy() const { return asked_ != Asked::Nothing || openEditor_; }

bool scr_Corner::ChangesElsewhere() {
  auto* storage = GetObject().GetComponent<scr_CornerStorage>();
  // A corner without a scr_CornerStorage is free to change the decks.
  return storage && !storage->MayChange();
}

void scr_Corner::Reshow() {
  changed_ = true;          // the board shows the decks as they are now when the corner closes
  if (openEditor_) return;  // it shows the list again when it closes
  std::vector<kc::decks::CardSummary> cards;
  std::string problem;
  // A deck deleted in the other window leaves its card list.
  if (view_ == View::Cards && editor_->Cards(deck_, cards, problem)) {
    // The read in the condition only tests whether the deck can still be read; ShowCards reads it
    // again for itself and stays on the same page.
    ShowCards(deck_);
  } else {
    ShowDecks();
  }
}

std::optional<std::size_t> scr_Corner::Row(const scr_button& source, View view) {
  // The pointer form of any_cast gives null when the data is missing or of another type, and the
  // tap is then ignored rather than throwing.
  const std::size_t* position = std::any_cast<std::size_t>(&source.data);
  const std::size_t count = view == View::Decks ? decks_.size() : cards_.size();
  // Gives no position unless the corner is free, the row belongs to the list now shown and the
  // position is inside it: with 3 entries, 0 to 2 pass. Handlers can index decks_ or cards_ with
  // the result directly.
  if (Busy() || ChangesElsewhere() || view_ != view || !position || *position >= count) return std::nullopt;
  return *position;
}

void scr_Corner::ShowDecks() {
  view_ = View::Decks;
  deck_.clear();
  // page_ is left alone, so a renamed or deleted deck does not send the list back to its first
  // page by itself; callers that want the first page set it before.
  decks_ = editor_->Decks();
  cards_.clear();
  ShowChrome();
  MakeRows();
}

void scr_Corner::ShowCards(const std::string& deck) {
  std::vector<kc::decks::CardSummary> cards;
  std::string problem;
  if (!editor_->Cards(deck, cards, problem)) {
    // A deck that cannot be read leaves the present list on the screen, with the problem shown.
    SetProblem(problem);
    return;
  }
  // Must be worked out before view_ and deck_ are overwritten. Moving or deleting a card thus
  // keeps the page, while another deck starts at its first.
  const bool sameDeck = view_ == View::Cards && deck_ == deck;
  view_ = View::Cards;
  // `deck` may refer to deck_ itself or to a name inside decks_, as the callers pass both, so
  // neither may be cleared before this line. decks_ is also still needed for the title.
  deck_ = deck;
  cards_ = std::move(cards);
  if (!sameDeck) page_.page = 0;
  ShowChrome();
  MakeRows();
}

void scr_Corner::ShowChrome() {
  kc::SceneObject& corner = GetObject();
  const bool decks = view_ == View::Decks;
  SetCornerLabel(corner.ChildComponent<kc::TextLabel>("Title"), decks ? "Your decks" : DeckTitle(deck_));
  SetShown(corner.Child("btn_Back"), !decks);
  SetShown(corner.Child("btn_Access"), decks);  // where Back stands on a deck's cards
  SetCornerLabel(corner.ChildComponent<kc::TextLabel>("btn_Add/Label"), decks ? "New deck" : "Add card");
  // Writes the kept problem_ again, so a rebuild of the list does not lose the message.
  SetCornerLabel(corner.ChildComponent<kc::TextLabel>("Problem"), problem_);
}

std::string scr_Corner::DeckTitle(const std::string& deck) const {
  for (const kc::decks::DeckSummary& d : decks_)
    if (d.name == deck) return d.title;
  // A deck missing from decks_, which was last read by ShowDecks, is shown by its name instead.
  return deck;
}

void scr_Corner::ClearRows() {
  kc::Scene& scene = GetEngine().GetScene();
  // The references may outlive their rows, so each is checked before use.
  for (const kc::Ref<kc::SceneObject>& row : rows_)
    if (kc::SceneObject* object = row.Get()) {
      // Gone at once for taps and searches; destroyed at the end of the frame.
      object->SetActive(false);
      scene.Destroy(*object);
    }
  rows_.clear();
}

void scr_Corner::MakeRows() {
  ClearRows();
  kc::Engine& engine = GetEngine();
  const bool decks = view_ == View::Decks;
  const std::size_t items = decks ? decks_.size() : cards_.size();
  // The bands at top and bottom grow with scale_, like the buttons that stand in them, and the
  // rows get what is left between.
  const float top = scr_ScreenPositions::GetPosition(engine, AnchorPoint::UpperCenter).y - topBand * scale_;
  const float bottom = scr_ScreenPositions::GetPosition(engine, AnchorPoint::DownCenter).y + bottomBand * scale_;
  // The old page goes in as the wish and page_ is replaced by the answer, so `first` and `count`
  // below belong to the list as it is now.
  page_ = kc::corner::PageOfList(items, top - bottom, rowHeight * scale_, page_.page);

  kc::SceneObject& corner = GetObject();
  // Pages count from 0 inside and from 1 on the screen: page 0 of 3 reads "1 / 3". A single page
  // shows neither label nor arrows.
  SetCornerLabel(corner.ChildComponent<kc::TextLabel>("PageLabel"),
           page_.pages > 1 ? std::to_string(page_.page + 1) + " / " + std::to_string(page_.pages) : "");
  SetShown(corner.Child("btn_PagePrevious"), page_.pages > 1);
  SetShown(corner.Child("btn_PageNext"), page_.pages > 1);
  SetCornerLabel(corner.ChildComponent<kc::TextLabel>("EmptyHint"), items > 0 ? ""
                                          : decks ? "No decks yet. Tap \"New deck\" to make one."
                                                  : "No cards yet. Tap \"Add card\" to make the first.");

  const kc::SceneObject* rowTemplate = (decks ? deckRow : cardRow).Get();
  if (!rowTemplate) {
    engine.GetLog().Error(std::string("scr_Corner has no ") + (decks ? "deckRow" : "cardRow") + " template");
    return;
  }
  for (std::size_t i = 0; i < page_.count; ++i) {
    // The position in the whole list, not on the page: with `first` at 5, the third row stands for
    // entry 7. The handlers rely on this.
    const std::size_t position = page_.first + i;
    MakeRow(*rowTemplate, position, decks ? decks_[position].title : cards_[position].name);
    // MakeRow appends to rows_, so the last entry is the row just made.
    if (kc::SceneObject* row = rows_.back().Get()) {
      const kc::Vec3 at = corner.Position();
      // The half puts the row's centre, not its edge, in its slot. With top at 4, a row height of
      // 1 and a scale of 1.5, the first rows stand at 3.25 and 1.75.
      const float y = top - rowHeight * scale_ * (static_cast<float>(i) + 0.5f);
      row->SetPosition({at.x, y, at.z + kRowZ});
    }
  }
}

void scr_Corner::MakeRow(const kc::SceneObject& rowTemplate, std::size_t position, const std::string& label) {
  kc::SceneObject& row = GetEngine().GetScene().Instantiate(rowTemplate, GetObject().Position());
  row.SetParent(&GetObject(), false);
  row.SetLocalScale({scale_, scale_, 1});
  // Kept at once, as ClearRows removes only the rows listed here.
  rows_.emplace_back(&row);
  SetCornerLabel(row.ChildComponent<kc::TextLabel>("Label"), label);
  const bool decks = view_ == View::Decks;
  struct Action {
    const char* child;
    void (scr_Corner::*pressed)(scr_button&);
  };
  static const Action kDeckActions[] = {{"btn_Open", &scr_Corner::OpenPressed},
                                        {"btn_Rename", &scr_Corner::RenamePressed},
                                        {"btn_Delete", &scr_Corner::DeleteDeckPressed}};
  static const Action kCardActions[] = {{"btn_Edit", &scr_Corner::EditPressed},
                                        {"btn_Up", &scr_Corner::UpPressed},
                                        {"btn_Down", &scr_Corner::DownPressed},
                                        {"btn_Delete", &scr_Corner::DeleteCardPressed}};
  const auto wire = [&](const Action& action) {
    scr_button* button = row.ChildComponent<scr_button>(action.child);
    if (!button) return;
    // Named by the list position (from 1), so a script can tap the row it means.
    button->GetObject().SetName(std::string(action.child) + std::to_string(position + 1));
    // Stored as std::size_t because Row asks for exactly that type; any other integer type would
    // make it ignore the tap.
    button->data = position;
    button->ButtonPressedEvent.Subscribe(*this, action.pressed);
  };
  if (decks) {
    for (const Action& action : kDeckActions) wire(action);
  } else {
    for (const Action& action : kCardActions) wire(action);
  }
}

// `problem` is taken by reference on purpose: callers fill it in the call that yields `ok`, within
// the same argument list, and it is read here after that call is done. A copy could be made too
// early. A success also clears the last message.
bool scr_Corner::Outcome(bool ok, const std::string& problem) {
  if (ok) changed_ = true;
  SetProblem(ok ? "" : problem);
  return ok;
}

void scr_Corner::SetProblem(const std::string& problem) {
  problem_ = problem;
  // An empty text just clears the label and is not logged.
  if (!problem.empty()) GetEngine().GetLog().Warning("grown-ups' corner: " + problem);
  SetCornerLabel(GetObject().ChildComponent<kc::TextLabel>("Problem"), problem_);
}

void scr_Corner::ClosePressed(scr_button& /*source*/) {
  if (Busy()) return;
  kc::Engine& engine = GetEngine();
  if (scr_musicHandler* music = scr_musicHandler::Instance())
    if (scr_settings::Instance(engine).GetMusic()) music->Unmute();
  cornerClosed.Raise(*this);
  // The board is refreshed only after a change, whether made here or reported through Reshow.
  if (changed_)
    if (auto* board = engine.GetScene().FindComponent<scr_screenCategorySelection>()) board->RefreshBoard();
  engine.GetScene().Destroy(GetObject());
}

void scr_Corner::BackPressed(scr_button& /*source*/) {
  if (Busy() || view_ != View::Cards) return;
  SetProblem("");
  page_.page = 0;
  ShowDecks();
}

void scr_Corner::AddPressed(scr_button& /*source*/) {
  if (Busy() || ChangesElsewhere()) return;
  if (view_ == View::Decks) {
    // The position means nothing for a new deck, and SaveName does not read it.
    AskName(Asked::NewDeck, 0, "Name of the new deck", "");
  } else {
    OpenCardEditor(std::nullopt);
  }
}

void scr_Corner::PreviousPagePressed(scr_button& /*source*/) {
  if (Busy()) return;
  // Round from the first page to the last, like the board's pages.
  page_.page = page_.page > 0 ? page_.page - 1 : page_.pages - 1;
  MakeRows();
}

void scr_Corner::NextPagePressed(scr_button& /*source*/) {
  if (Busy()) return;
  // Goes round from the last page to the first: with 3 pages, page 2 is followed by 0.
  page_.page = page_.page + 1 < page_.pages ? page_.page + 1 : 0;
  MakeRows();
}

void scr_Corner::OpenPressed(scr_button& source) {
  const std::optional<std::size_t> position = Row(source, View::Decks);
  if (!position) return;
  SetProblem("");
  page_.page = 0;
  ShowCards(decks_[*position].name);
}

void scr_Corner::RenamePressed(scr_button& source) {
  const std::optional<std::size_t> position = Row(source, View::Decks);
  if (!position) return;
  // The prompt and the starting text show the title; the deck's name, by which DeckEditor knows
  // it, is looked up from the position when the answer comes.
  AskName(Asked::RenameDeck, *position, "New name for \"" + decks_[*position].title + "\"", decks_[*position].title);
}

void scr_Corner::DeleteDeckPressed(scr_button& source) {
  const std::optional<std::size_t> position = Row(source, View::Decks);
  if (!position) return;
  Ask(Asked::DeleteDeck, *position, "Delete " + decks_[*position].title + "?");
}

void scr_Corner::EditPressed(scr_button& source) {
  const std::optional<std::size_t> position = Row(source, View::Cards);
  if (!position) return;
  OpenCardEditor(*position);
}

void scr_Corner::UpPressed(scr_button& source) {
  const std::optional<std::size_t> position = Row(source, View::Cards);
  if (!position) return;
  std::string problem;
  // The cards are read again after a move, so the positions on the rows match the new order. A
  // refused move leaves the rows as they are and shows the problem.
  if (Outcome(editor_->MoveCard(deck_, *position, -1, problem), problem)) ShowCards(deck_);
}

void scr_Corner::DownPressed(scr_button& source) {
  const std::optional<std::size_t> position = Row(source, View::Cards);
  if (!position) return;
  std::string problem;
  if (Outcome(editor_->MoveCard(deck_, *position, 1, problem), problem)) ShowCards(deck_);
}

void scr_Corner::DeleteCardPressed(scr_button& source) {
  const std::optional<std::size_t> position = Row(source, View::Cards);
  if (!position) return;
  Ask(Asked::DeleteCard, *position, "Delete " + cards_[*position].name + "?");
}

void scr_Corner::Ask(Asked what, std::size_t position, const std::string& question) {
  // From here until CloseDialogs the corner is busy, so the list's own buttons do nothing while
  // the question stands.
  asked_ = what;
  askedAbout_ = position;
  Confirm().Ask(question);
}

void scr_Corner::AskName(Asked what, std::size_t position, const std::string& prompt, const std::string& value) {
  asked_ = what;
  askedAbout_ = position;
  NameEntry().Ask(prompt, value);
}

void scr_Corner::CloseDialogs() {
  asked_ = Asked::Nothing;
  Confirm().Close();
  NameEntry().Close();
}

void scr_Corner::YesPressed(scr_button& /*source*/) {
  // Copied first, because CloseDialogs sets asked_ back to Nothing.
  const Asked what = asked_;
  const std::size_t position = askedAbout_;
  if (what != Asked::DeleteDeck && what != Asked::DeleteCard) return;
  CloseDialogs();
  std::string problem;
  // The position is checked again, since Reshow can read a shorter list while the question is
  // open.
  if (what == Asked::DeleteDeck && position < decks_.size()) {
    if (Outcome(editor_->DeleteDeck(decks_[position].name, problem), problem)) ShowDecks();
  } else if (what == Asked::DeleteCard && position < cards_.size()) {
    if (Outcome(editor_->DeleteCard(deck_, position, problem), problem)) ShowCards(deck_);
  }
}

void scr_Corner::NoPressed(scr_button& /*source*/) {
  // Leaves a name entry alone, just as CancelNamePressed leaves a delete question alone.
  if (asked_ == Asked::DeleteDeck || asked_ == Asked::DeleteCard) CloseDialogs();
}

void scr_Corner::SaveNamePressed(scr_button& /*source*/) { SaveName(); }

void scr_Corner::NameEntered(scr_TextField& /*source*/) { SaveName(); }

void scr_Corner::CancelNamePressed(scr_button& /*source*/) {
  if (asked_ == Asked::NewDeck || asked_ == Asked::RenameDeck) CloseDialogs();
}

void scr_Corner::SaveName() {
  // Both the Save button and Enter lead here. Once one of them has closed the dialog, asked_ is
  // Nothing and the other has no effect.
  if (asked_ != Asked::NewDeck && asked_ != Asked::RenameDeck) return;
  const kc::corner::NameEntryDialog entry = NameEntry();
  const std::string title = entry.Typed();
  // Holds for an empty text as well as for one of spaces only.
  if (title.find_first_not_of(' ') == std::string::npos) {
    // The dialog stays, so the name can be typed.
    SetProblem("Type a name first.");
    entry.Focus();
    return;
  }
  const Asked what = asked_;
  const std::size_t position = askedAbout_;
  CloseDialogs();
  std::string problem, name;
  if (what == Asked::NewDeck) {
    // When the change is refused, the dialog is already closed; the problem appears in the
    // corner's own label and the list stays.
    if (Outcome(editor_->NewDeck(title, name, problem), problem)) ShowDecks();
  } else if (position < decks_.size()) {
    if (Outcome(editor_->Retitle(decks_[position].name, title, problem), problem)) ShowDecks();
  }
}

void scr_Corner::OpenCardEditor(std::optional<std::size_t> card) {
  const kc::SceneObject* editorTemplate = cardEditor.Get();
  const scr_CardEditor* editorOnTemplate = editorTemplate ? editorTemplate->GetComponent<scr_CardEditor>() : nullptr;
  // Checked on the template before anything is made, so there is no half-opened editor to remove.
  if (!editorOnTemplate) {
    SetProblem("The card editor is missing from this game.");
    return;
  }
  const kc::Vec3 at = GetObject().Position();
  kc::SceneObject& made = GetEngine().GetScene().Instantiate(*editorTemplate, {at.x, at.y, at.z + kEditorZ});
  made.SetParent(&GetObject(), true);
  // Makes Busy true, and makes Reshow leave the list alone until the editor closes.
  openEditor_ = kc::Ref<kc::SceneObject>(&made);
  auto* opened = made.GetComponent<scr_CardEditor>();
  // Subscribed before Open, so the closing cannot be missed.
  opened->editorClosed.Subscribe(*this, &scr_Corner::CardEditorClosed);
  SetProblem("");
  opened->Open(*editor_, deck_, card);
}

void scr_Corner::CardEditorClosed(scr_CardEditor& source) {
  // It destroys itself at the end of this frame; from now on the list takes taps.
  openEditor_ = kc::Ref<kc::SceneObject>();
  if (source.Saved()) changed_ = true;
  // The list is read again after Cancel too, which catches up with a Reshow that was put off while
  // the editor was open.
  ShowCards(deck_);
}
