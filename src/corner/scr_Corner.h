#pragma once
// The grown-ups' corner: a full-screen panel over the game, opened through the
// grown-ups' gate, where a grown-up makes their own decks.
//
// It shows either the list of own decks (a row each: its title, which opens the
// deck, "Rename" and "Delete"; "New deck" below) or the cards of one deck in order
// (a row each: the card's name, which edits it, "Up", "Down" and "Delete"; "Add card"
// below; "Back" to the decks). A list longer than the screen goes on pages. "New
// deck" and "Rename" ask for the name in a text field; both deletes ask "Delete
// <title>?" first. Adding or editing a card opens the card editor (`cardEditor`).
//
// Every change goes to the DeckEditor at once, which saves it all-or-nothing; a
// change it refuses shows its problem in "Problem" and the lists stay as they are on
// disk. "Close" raises `cornerClosed`, makes the category board again when decks have
// changed and it is showing, and destroys the corner.
//
// The template's direct children: "Backdrop" (covers the screen, so nothing behind
// takes taps), "Title", "Problem" and "PageLabel" (TextLabels), the buttons
// "btn_CloseCorner", "btn_Back", "btn_Add" (with a "Label" child), "btn_PagePrevious",
// "btn_PageNext"; the dialogs "Confirm" (corner_confirm.h) and "NameEntry"
// (corner_name_entry.h).
// Children with a scr_ScreenAnchor are pinned where the corner opens. A row template has
// a "Label" child and the buttons named above ("btn_Open", "btn_Rename", "btn_Delete"
// for a deck; "btn_Edit", "btn_Up", "btn_Down", "btn_Delete" for a card); each made
// row's buttons get its list position appended to their names ("btn_Delete2").
//
// The game's music is muted while the corner is open, so that recordings do not
// catch it, and "Close" brings it back as the music switch says.
//
// Everything grows together so that the smallest button is a finger wide (9 mm) at
// the screen's density, as far as the rows still fit across the screen; the rows
// then take more room and pages hold fewer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corner/corner_anchors.h"
#include "corner/corner_confirm.h"
#include "corner/corner_list_page.h"
#include "corner/corner_name_entry.h"
#include "own_decks/deck_editor.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace kc {
class SceneObject;
}  // namespace kc

class scr_button;
class scr_CardEditor;
class scr_Corner;
class scr_TextField;

using CornerEvent = kc::Event<scr_Corner>;

class scr_Corner : public kc::Component {
  KC_COMPONENT(scr_Corner)
 public:
  static void Describe(kc::TypeBuilder<scr_Corner>& t);

  // Authored.
  kc::Ref<kc::SceneObject> deckRow;     // template of one deck's row
  kc::Ref<kc::SceneObject> cardRow;     // template of one card's row
  kc::Ref<kc::SceneObject> cardEditor;  // template of the card editor (a scr_CardEditor)
  float rowHeight = 1.3f;   // from one row's centre to the next, at scale 1
  float topBand = 1.8f;     // kept at the top for the title and the close button
  float bottomBand = 2.6f;  // kept at the bottom for the add and page buttons and the problem line
  float buttonSize = 1.0f;  // the shorter side of the smallest button, at scale 1
  float rowWidth = 6.3f;    // the widest row, at scale 1

  enum class View { Decks, Cards };
  View Showing() const { return view_; }
  const std::string& DeckShown() const { return deck_; }  // the folder name, in the card list
  const std::vector<kc::decks::DeckSummary>& Decks() const { return decks_; }
  const std::vector<kc::decks::CardSummary>& Cards() const { return cards_; }
  const kc::corner::ListPage& Page() const { return page_; }
  // The last refused change in words; empty after a change that worked.
  const std::string& ProblemShown() const { return problem_; }
  float Scale() const { return scale_; }
  bool CardEditorOpen() const { return static_cast<bool>(openEditor_); }
  kc::decks::DeckEditor& Editor() { return *editor_; }

  CornerEvent cornerClosed;

  // Reads the list it shows again (the data folder changed under it).
  void Reshow();
  // Shows `problem` in the "Problem" line (empty clears it).
  void ShowProblem(const std::string& problem) { SetProblem(problem); }
  // No dialog or card editor is open.
  bool TakesTaps() const { return !Busy(); }
  // ... and this window may change the decks.
  bool TakesChanges() { return !Busy() && !ChangesElsewhere(); }

  void Awake() override;
  void Start() override;
  void OnScreenChanged() override;

  void ClosePressed(scr_button& source);
  void BackPressed(scr_button& source);
  void AddPressed(scr_button& source);
  void PreviousPagePressed(scr_button& source);
  void NextPagePressed(scr_button& source);
  void OpenPressed(scr_button& source);
  void RenamePressed(scr_button& source);
  void DeleteDeckPressed(scr_button& source);
  void EditPressed(scr_button& source);
  void UpPressed(scr_button& source);
  void DownPressed(scr_button& source);
  void DeleteCardPressed(scr_button& source);
  void YesPressed(scr_button& source);
  void NoPressed(scr_button& source);
  void SaveNamePressed(scr_button& source);
  void CancelNamePressed(scr_button& source);
  void NameEntered(scr_TextField& source);
  void CardEditorClosed(scr_CardEditor& source);

 private:
  // What the open dialog will do when it is answered.
  enum class Asked { Nothing, NewDeck, RenameDeck, DeleteDeck, DeleteCard };

  void ShowDecks();
  void ShowCards(const std::string& deck);
  void MakeRows();
  void ClearRows();
  void MakeRow(const kc::SceneObject& rowTemplate, std::size_t position, const std::string& label);
  void Relayout();
  void FitToFinger();
  void ShowChrome();
  void Ask(Asked what, std::size_t position, const std::string& question);
  void AskName(Asked what, std::size_t position, const std::string& prompt, const std::string& value);
  void CloseDialogs();
  kc::corner::ConfirmDialog Confirm();
  kc::corner::NameEntryDialog NameEntry();
  void SaveName();
  void OpenCardEditor(std::optional<std::size_t> card);
  // Shows `problem` when `ok` is false, clears it otherwise; notes that decks changed.
  bool Outcome(bool ok, const std::string& problem);
  void SetProblem(const std::string& problem);
  bool Busy() const;
  // Another window of the game is changing the decks (scr_CornerStorage).
  bool ChangesElsewhere();
  // The list position a row's button stands for, while that list shows and takes taps.
  std::optional<std::size_t> Row(const scr_button& source, View view);
  std::string DeckTitle(const std::string& deck) const;
  void Subscribe(const char* path, void (scr_Corner::*pressed)(scr_button&));

  std::unique_ptr<kc::decks::DeckEditor> editor_;
  kc::corner::AnchoredChildren anchored_;
  View view_ = View::Decks;
  std::string deck_;
  std::vector<kc::decks::DeckSummary> decks_;
  std::vector<kc::decks::CardSummary> cards_;
  kc::corner::ListPage page_;
  std::vector<kc::Ref<kc::SceneObject>> rows_;
  std::string problem_;
  float scale_ = 1;
  Asked asked_ = Asked::Nothing;
  std::size_t askedAbout_ = 0;
  bool changed_ = false;
  kc::Ref<kc::SceneObject> openEditor_;
};
