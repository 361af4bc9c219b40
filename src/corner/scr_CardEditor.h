#pragma once
// The card editor of the grown-ups' corner: one card's picture, its name, and its
// question and answer in the grown-up's own voice, saved into an own deck.
//
// The corner clones the template (templates/corner/card_editor.json) and calls Open
// with the deck and the card (none for a new one). The picture comes from a file
// dropped on the window (Engine::DroppedFiles) or from a path typed into
// "PathField" and ended with Enter; it is made into a card picture at once, so the
// preview shows what the card will show and a file that cannot be used is named in
// the message. "NameField" takes the name and "QuestionField" the question the card
// shows (prefilled with the usual one; left empty, the usual one is kept);
// "QuestionRecorder" and "AnswerRecorder" (scr_Recorder) record. Save stores the card through DeckEditor, which trims and
// normalises the recordings as the deck tool does; a clip left unrecorded keeps the
// card's clip (which "btn_Play" plays until a new recording is made), or on a new
// card is spoken by the offline voice. A save that fails shows DeckEditor's problem
// and keeps everything entered. After a save or Cancel the editor raises
// `editorClosed` and destroys itself; Saved() tells which.
//
// The parts hang from the template's root (a recorder's buttons from their
// recorder) and are laid out for the screen's shape (card_editor_layout.h), again
// whenever the screen changes; each button takes at least a fingertip
// (scr_ScreenAnchor::kFingerMillimetres).
#include <optional>
#include <string>
#include <vector>

#include "corner/card_editor_scratch.h"
#include "own_decks/deck_editor.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

class scr_button;
class scr_CardEditor;
class scr_Recorder;
class scr_TextField;

namespace kc {
class SceneObject;
}  // namespace kc

using CardEditorEvent = kc::Event<scr_CardEditor>;

class scr_CardEditor : public kc::Component {
  KC_COMPONENT(scr_CardEditor)
 public:
  static void Describe(kc::TypeBuilder<scr_CardEditor>& t);

  // Edits card `card` of `deck` (nullopt: a new card at the end). The editor keeps
  // its own copy of `editor`.
  void Open(kc::decks::DeckEditor& editor, const std::string& deck, std::optional<std::size_t> card);
  bool Saved() const { return saved_; }
  CardEditorEvent editorClosed;

  // A picture file from anywhere on disk, as a drop or the typed path gives it.
  bool UsePicture(const std::string& path);
  // Saves the card and closes; false (the editor stays open, the message says why)
  // when something is missing or DeckEditor refuses.
  bool Save();
  void Cancel();

  // What is shown, for the corner's own checks and the tests.
  bool HasPicture() const { return !picture_.empty(); }
  std::string MessageText() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnScreenChanged() override;

  void SavePressed(scr_button& source);
  void CancelPressed(scr_button& source);
  void PathFieldTapped(scr_button& source);
  void NameFieldTapped(scr_button& source);
  void QuestionFieldTapped(scr_button& source);
  void PathEntered(scr_TextField& source);
  void PlayPressed(scr_button& source);

 private:
  struct Part {
    kc::Ref<kc::SceneObject> object;
    kc::Vec2 local;               // its authored place relative to the part it belongs to
    kc::Vec3 tapSize, tapCenter;  // its authored hit area, which a layout may grow
    float labelWidth = 0;         // its TextLabel's authored box, for a layout that narrows it
    kc::Vec3 backScale;           // its child "Back"'s authored scale, likewise
    bool button = false;
  };
  struct Clip {
    std::string existing;  // the card's clip inside the deck's folder, when it has one
    std::string asset;     // the same as the game addresses it (own:<deck>/...)
  };

  void LayOut();
  // `widthShare`: of its authored width, for a field a layout narrows.
  void Place(const std::string& path, kc::Vec2 at, float widthShare = 1);
  void ShowPicture(const std::string& spritePath);
  void ShowRecorders();
  void Say(const std::string& text);
  void Close(bool saved);
  // One field at a time has the keyboard.
  void BlurAllBut(const scr_TextField* keeping);
  std::string QuestionText() const;
  // The recording to store for one recorder: a new one written as WAV, else the
  // card's clip; "" for none. False with `error` when the WAV cannot be written.
  bool RecordingFor(scr_Recorder* recorder, const Clip& clip, const std::string& name, std::string& path,
                    std::string& error);

  std::optional<kc::decks::DeckEditor> editor_;
  std::string deck_;
  std::optional<std::size_t> card_;
  std::optional<kc::corner::CardEditorScratch> scratch_;
  std::string picture_;  // the file to store as the card's picture; "" for none yet
  Clip question_, answer_;
  int picturesMade_ = 0;
  bool saved_ = false;
  bool closed_ = false;
  std::vector<std::pair<std::string, Part>> parts_;  // by their path from the root
  kc::Ref<scr_TextField> pathField_, nameField_, questionField_;
  kc::Ref<scr_Recorder> questionRecorder_, answerRecorder_;
};
