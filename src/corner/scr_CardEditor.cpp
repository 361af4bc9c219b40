/*
 * Runs the form in which one card is made or changed. Open loads the card's present values into
 * the fields and into picture_, question_ and answer_; Start measures the template's parts, wires
 * the buttons and makes the first layout. Update then polls for dropped files, the photo chooser
 * and the recorders' state. New pictures and recordings go to the scratch folder first, and Save
 * hands their paths to DeckEditor as one CardSource. Both Save and Cancel end in Close, which
 * raises editorClosed before the object is destroyed.
 */
#include "corner/scr_CardEditor.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "corner/card_editor_layout.h"
#include "corner/keyboard_lift.h"
#include "platform/assets/asset_path.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "corner/scr_Recorder.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_ScreenPositions.h"
#include "ui/scr_TextField.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_CardEditor)

namespace {

namespace fs = std::filesystem;

// The preview is drawn inside the frame with a little of the frame showing.
constexpr float kPictureInFrame = 0.92f;
// The value does not set how large the preview appears: LayOut divides by the sprite's size in
// units, so the picture fills the frame whatever its resolution.
constexpr float kPreviewPixelsPerUnit = 100;

// Paths of the parts that Start measures and Place can move. A path with a slash is moved together
// with its parent; one without a slash needs its own Place call in LayOut.
const char* const kPartPaths[] = {
    "Backdrop",
    "Heading",
    "btn_Cancel",
    "btn_Save",
    "PictureFrame",
    "Preview",
    "PictureHint",
    "PathField",
    "NameField",
    "QuestionField",
    "QuestionRecorder",
    "QuestionRecorder/btn_Record",
    "QuestionRecorder/btn_Play",
    "AnswerRecorder",
    "AnswerRecorder/btn_Record",
    "AnswerRecorder/btn_Play",
    "Message",
};

kc::TextLabel* LabelOf(kc::SceneObject* object) { return object ? object->GetComponent<kc::TextLabel>() : nullptr; }

// A null label is ignored, so callers can pass the result of a lookup straight in.
void SetEditorLabel(kc::TextLabel* label, const std::string& text) {
  if (label) label->SetText(text);
}

std::string Trimmed(std::string text) {
  // Only these four ASCII characters count as blanks, so the bytes of a UTF-8 name are left whole.
  // " Red cat\n" becomes "Red cat", and a text of nothing but blanks becomes empty.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  return text;
}

// Without surrounding blanks, and without the quotes a file manager adds when a
// path is copied.
std::string CleanPath(const std::string& typed) {
  std::string path = Trimmed(typed);
  // The length check keeps a single quote character from serving as both ends. One matching pair
  // is taken off: the 7 characters of "a.png" with its quotes become the 5 between them. Blanks
  // inside the quotes stay, as trimming came first.
  if (path.size() >= 2 && (path.front() == '"' || path.front() == '\'') && path.back() == path.front())
    path = path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

void scr_CardEditor::Describe(kc::TypeBuilder<scr_CardEditor>& /*t*/) {}

void scr_CardEditor::Open(kc::decks::DeckEditor& editor, const std::string& deck, std::optional<std::size_t> card) {
  editor_.emplace(editor);
  deck_ = deck;
  card_ = card;
  // A second Open starts over, from a clean scratch folder too.
  scratch_.reset();
  scratch_.emplace(editor.Folder(deck));
  picture_.clear();
  question_ = answer_ = Clip{};
  kc::SceneObject& root = GetObject();
  // Fields are looked up by path here because pathField_, nameField_ and questionField_ are filled
  // by Start, which need not have run yet.
  if (auto* field = root.ChildComponent<scr_TextField>("QuestionField")) field->SetValue(kc::decks::kDefaultQuestion);
  SetEditorLabel(root.ChildComponent<kc::TextLabel>("Heading"), card ? "Edit card" : "New card");
  // A new card has nothing to load: it keeps the usual question, and the empty picture_ makes Save
  // ask for a picture.
  if (!card) return;

  std::vector<kc::decks::CardSummary> cards;
  std::string problem;
  if (!editor.Cards(deck, cards, problem)) {
    Say(problem);
    return;
  }
  // Positions count from 0, so in a deck of 3 cards 2 is the last one accepted and 3 ends here.
  // The deck was read again just above, so it can be shorter than the list the position came from.
  if (*card >= cards.size()) {
    Say("This card is no longer in the deck.");
    return;
  }
  const kc::decks::CardSummary& summary = cards[*card];
  const std::string folder = editor.Folder(deck);
  // A card stored without a question leaves the usual one, set above, in the field.
  if (auto* field = root.ChildComponent<scr_TextField>("QuestionField"); field && !summary.question.empty())
    field->SetValue(summary.question);
  if (auto* field = root.ChildComponent<scr_TextField>("NameField")) field->SetValue(summary.name);
  // The same picture is addressed in two ways: picture_ is the file path that Save hands back if
  // nothing else is chosen, while the preview loads it by its asset path.
  picture_ = kc::corner::FileInDeck(folder, summary.picture);
  if (!picture_.empty()) ShowPicture(kc::OwnDeckPath(deck, summary.picture));
  for (auto [clip, relative] : {std::pair{&question_, summary.questionClip}, std::pair{&answer_, summary.answerClip}}) {
    // `existing` is what Save passes on and what makes the Play button appear; `asset` is what
    // PlayPressed loads. The asset is set only when there is a file, so the two are filled or
    // empty together.
    clip->existing = relative.empty() ? "" : kc::corner::FileInDeck(folder, relative);
    if (!clip->existing.empty()) clip->asset = kc::OwnDeckPath(deck, relative);
  }
}

void scr_CardEditor::Start() {
  kc::SceneObject& root = GetObject();
  // The authored sizes must be read before the first LayOut, which overwrites positions, boxes,
  // hit areas and scales. Later layouts start from these values again and so do not build on one
  // another.
  for (const char* path : kPartPaths) {
    kc::SceneObject* object = root.Child(path);
    // A part the template lacks is left out of parts_, and Place then does nothing for its path.
    if (!object) continue;
    Part part;
    part.object = kc::Ref<kc::SceneObject>(object);
    const kc::Vec3 local = object->LocalPosition();
    part.local = {local.x, local.y};
    // Decides in Place whether the part is pinned with the fingertip size.
    part.button = object->GetComponent<scr_button>() != nullptr;
    if (const auto* hit = object->GetComponent<kc::BoxHitArea>()) {
      part.tapSize = hit->Size();
      part.tapCenter = hit->Center();
    }
    // Stays 0 for a part without a label, which tells Place to leave the box alone.
    if (const kc::TextLabel* label = LabelOf(object)) part.labelWidth = label->box.x;
    if (const kc::SceneObject* back = object->FindChild("Back")) part.backScale = back->LocalScale();
    parts_.emplace_back(path, part);
  }
  auto subscribe = [&](const char* name, void (scr_CardEditor::*handler)(scr_button&)) {
    if (auto* button = root.ChildComponent<scr_button>(name)) button->ButtonPressedEvent.Subscribe(*this, handler);
  };
  subscribe("btn_Save", &scr_CardEditor::SavePressed);
  subscribe("btn_Cancel", &scr_CardEditor::CancelPressed);
  // The text fields are wired as buttons too, so that tapping one takes the keyboard from the
  // other two.
  subscribe("PathField", &scr_CardEditor::PathFieldTapped);
  subscribe("NameField", &scr_CardEditor::NameFieldTapped);
  subscribe("QuestionField", &scr_CardEditor::QuestionFieldTapped);
  pathField_ = kc::Ref<scr_TextField>(root.ChildComponent<scr_TextField>("PathField"));
  if (scr_TextField* field = pathField_.Get()) field->entered.Subscribe(*this, &scr_CardEditor::PathEntered);
  nameField_ = kc::Ref<scr_TextField>(root.ChildComponent<scr_TextField>("NameField"));
  questionField_ = kc::Ref<scr_TextField>(root.ChildComponent<scr_TextField>("QuestionField"));
  // In the browser the path field is the way to the browser's photo chooser (which
  // offers the camera on a phone): a typed path means nothing there.
  if (GetEngine().GetPhotoPicker()) {
    if (scr_TextField* field = pathField_.Get()) {
      field->placeholder = "Tap to choose a photo";
      field->SetValue(field->value);  // shown at once
    }
    SetEditorLabel(root.ChildComponent<kc::TextLabel>("PictureHint"), "Choose a photo or take one");
  }
  questionRecorder_ = kc::Ref<scr_Recorder>(root.ChildComponent<scr_Recorder>("QuestionRecorder"));
  answerRecorder_ = kc::Ref<scr_Recorder>(root.ChildComponent<scr_Recorder>("AnswerRecorder"));
  // Both Play buttons share one handler, which finds the recorder from the button it is given.
  for (scr_Recorder* recorder : {questionRecorder_.Get(), answerRecorder_.Get()})
    if (auto* button = recorder ? recorder->GetObject().ChildComponent<scr_button>("btn_Play") : nullptr)
      button->ButtonPressedEvent.Subscribe(*this, &scr_CardEditor::PlayPressed);
  // Needs the parts_ collected above. If Open has already set a preview sprite, it gets its scale
  // here, because LayOut returned early at that time.
  LayOut();
  ShowRecorders();
}

void scr_CardEditor::Update() {
  // The object outlives Close for a moment; without this check a file dropped then would still be
  // made into a picture.
  if (closed_) return;
  // Several files at once: the last one dropped is the one the grown-up meant.
  const std::vector<std::string>& dropped = GetEngine().DroppedFiles();
  if (!dropped.empty()) UsePicture(dropped.back());
  // The path field has just taken the keyboard from a tap: where there is a photo
  // chooser, that tap opens it instead.
  if (kc::PhotoPicker* picker = GetEngine().GetPhotoPicker())
    if (scr_TextField* field = pathField_.Get(); field && field->HasKeyboard()) {
      // The field has to lose the keyboard before the chooser opens, otherwise HasKeyboard would
      // still hold in the next frame and open it again.
      field->Blur();
      picker->Open();
    }
  // The recorders are polled rather than listened to, so labels and Play buttons follow the start
  // and end of a recording, and the question as it is typed.
  ShowRecorders();
}

// Once scratch_ is gone, UsePicture and Save return false.
void scr_CardEditor::OnDestroy() { scratch_.reset(); }

void scr_CardEditor::OnScreenChanged() {
  // The camera is fitted first, since LayOut works from its size and from the screen corners it
  // gives.
  CameraRatioAdjustor::FitMainCamera(GetEngine());
  LayOut();
}

void scr_CardEditor::SavePressed(scr_button& /*source*/) { Save(); }
void scr_CardEditor::CancelPressed(scr_button& /*source*/) { Cancel(); }

void scr_CardEditor::PathFieldTapped(scr_button& /*source*/) { BlurAllBut(pathField_.Get()); }
void scr_CardEditor::NameFieldTapped(scr_button& /*source*/) { BlurAllBut(nameField_.Get()); }
void scr_CardEditor::QuestionFieldTapped(scr_button& /*source*/) { BlurAllBut(questionField_.Get()); }

void scr_CardEditor::BlurAllBut(const scr_TextField* keeping) {
  for (scr_TextField* field : {pathField_.Get(), nameField_.Get(), questionField_.Get()})
    if (field && field != keeping) field->Blur();
}

// Save and the recorder's status line both take the question from here, so the text shown is the
// text stored. A field of blanks gives the usual question.
std::string scr_CardEditor::QuestionText() const {
  const scr_TextField* field = questionField_.Get();
  const std::string typed = field ? Trimmed(field->value) : "";
  return typed.empty() ? kc::decks::kDefaultQuestion : typed;
}

void scr_CardEditor::PathEntered(scr_TextField& source) { UsePicture(source.value); }

void scr_CardEditor::PlayPressed(scr_button& source) {
  // A new recording the recorder plays itself; before one, the card's own clip.
  for (auto [recorder, clip] :
       {std::pair{questionRecorder_.Get(), &question_}, std::pair{answerRecorder_.Get(), &answer_}}) {
    // The tapped button belongs to the recorder it hangs from; the other pair is passed over.
    if (!recorder || !source.GetObject().IsDescendantOf(recorder->GetObject())) continue;
    // Also stops while a recording is running, and when the card has no clip to play.
    if (!recorder->Recording().empty() || recorder->IsRecording() || clip->asset.empty()) return;
    auto* player = recorder->GetObject().ChildComponent<kc::AudioPlayer>("");
    std::string error;
    kc::ClipPtr sound = GetEngine().GetAssets().LoadClip(clip->asset, error);
    if (!sound) {
      Say(error);
    } else if (player) {
      player->SetClip(sound);
      player->Play();
    }
    return;
  }
}

bool scr_CardEditor::UsePicture(const std::string& path) {
  const std::string file = CleanPath(path);
  // An empty path is refused without a message, so Enter in an empty path field changes nothing.
  if (file.empty() || !scratch_) return false;
  // Each picture gets a name of its own: the game keeps what it has drawn by name.
  const std::string name =
      "picture-" + std::to_string(GetEngine().GetTime().frameCount) + "-" + std::to_string(++picturesMade_) + ".png";
  std::string error;
  // The counter tells apart pictures made in the same frame, as in picture-812-1.png and
  // picture-812-2.png. It starts again in a new editor, where the frame count makes the
  // difference. On failure picture_ is untouched, so the picture chosen before is still the one
  // saved.
  if (!scratch_->MakePicture(file, name, error)) {
    Say(error);
    return false;
  }
  picture_ = (fs::path(scratch_->Folder()) / name).string();
  ShowPicture(kc::OwnDeckPath(deck_, std::string(kc::corner::kScratchFolderName) + "/" + name));
  Say("");
  return true;
}

void scr_CardEditor::ShowPicture(const std::string& spritePath) {
  kc::SceneObject& root = GetObject();
  std::string error;
  kc::SpritePtr sprite = GetEngine().GetAssets().LoadSprite(spritePath, kPreviewPixelsPerUnit, {0.5f, 0.5f}, error);
  // A sprite that cannot be loaded leaves the present preview and hint as they are.
  if (!sprite) {
    Say(error);
    return;
  }
  if (auto* view = root.ChildComponent<kc::SpriteView>("Preview")) view->SetSprite(sprite);
  if (kc::SceneObject* hint = root.Child("PictureHint")) hint->SetActive(false);
  // The preview's scale depends on the sprite's own size, so a new sprite needs a new layout.
  // Before Start this returns at once, and Start does it instead.
  LayOut();
}

bool scr_CardEditor::RecordingFor(scr_Recorder* recorder, const Clip& clip, const std::string& name, std::string& path,
                                  std::string& error) {
  // A new recording wins over the card's clip. scratch_ is used unchecked here, so callers must
  // make sure it is set, as Save does.
  if (recorder && !recorder->Recording().empty()) {
    if (!scratch_->WriteRecording(recorder->Recording(), recorder->SampleRate(), name, error)) return false;
    path = (fs::path(scratch_->Folder()) / name).string();
  } else {
    path = clip.existing;
  }
  return true;
}

bool scr_CardEditor::Save() {
  if (closed_ || !editor_ || !scratch_) return false;
  scr_Recorder* question = questionRecorder_.Get();
  scr_Recorder* answer = answerRecorder_.Get();
  // A recording still running is stopped first, so that RecordingFor finds it finished instead of
  // falling back to the old clip.
  for (scr_Recorder* recorder : {question, answer})
    if (recorder && recorder->IsRecording()) recorder->StopRecording();
  const scr_TextField* nameField = nameField_.Get();
  const std::string name = nameField ? Trimmed(nameField->value) : "";
  if (picture_.empty() || name.empty()) {
    // The cases run from both missing, to the picture alone, to the name alone. With a photo
    // chooser the picture message speaks of tapping, since dropping or typing a path is not the
    // way there.
    Say(picture_.empty() && name.empty() ? "Add a picture and type a name first."
        : picture_.empty() && GetEngine().GetPhotoPicker() ? "Add a picture first: tap the photo field to choose one."
        : picture_.empty()               ? "Add a picture first: drop a photo on the window, or type where it is."
                                         : "Type the card's name first.");
    return false;
  }
  kc::decks::CardSource source;
  source.name = name;
  source.picture = picture_;
  source.question = QuestionText();
  std::string problem;
  // The second call is skipped when the first fails, so `problem` holds the reason of the one that
  // failed.
  if (!RecordingFor(question, question_, "question.wav", source.questionRecording, problem) ||
      !RecordingFor(answer, answer_, "answer.wav", source.answerRecording, problem)) {
    Say("The recording could not be kept: " + problem);
    return false;
  }
  // card_ decides: with a position that card is replaced, without one a card is added to the deck.
  const bool saved =
      card_ ? editor_->ReplaceCard(deck_, *card_, source, problem) : editor_->AddCard(deck_, source, problem);
  if (!saved) {
    // Nothing has been closed or cleared at this point, so Save can be pressed again after a
    // correction.
    Say(problem);
    return false;
  }
  Close(true);
  return true;
}

void scr_CardEditor::Cancel() { Close(false); }

void scr_CardEditor::Close(bool saved) {
  if (closed_) return;
  // Set before the event is raised, so a listener that calls Save or Cancel again comes back at
  // once. saved_ is set early too, because listeners read Saved().
  closed_ = true;
  saved_ = saved;
  for (scr_Recorder* recorder : {questionRecorder_.Get(), answerRecorder_.Get()})
    if (recorder && recorder->IsRecording()) recorder->StopRecording();
  // Raised before Destroy, while the listener can still use the editor it is given.
  editorClosed.Raise(*this);
  GetEngine().GetScene().Destroy(GetObject());
}

std::string scr_CardEditor::MessageText() const {
  const kc::TextLabel* label = GetObject().ChildComponent<kc::TextLabel>("Message");
  return label ? label->Text() : "";
}

void scr_CardEditor::Say(const std::string& text) {
  SetEditorLabel(GetObject().ChildComponent<kc::TextLabel>("Message"), text);
}

void scr_CardEditor::ShowRecorders() {
  struct Shown {
    scr_Recorder* recorder;
    const Clip& clip;
    std::string unrecorded;
  };
  for (const Shown& shown : {Shown{questionRecorder_.Get(), question_, "The voice asks \"" + QuestionText() + "\""},
                             Shown{answerRecorder_.Get(), answer_, "The voice says the name"}}) {
    if (!shown.recorder) continue;
    kc::SceneObject& object = shown.recorder->GetObject();
    const bool recorded = !shown.recorder->Recording().empty();
    // True for a new take as well as for the card's stored clip. A card with a stored clip and no
    // new take shows "Record again", a Play button and "Recorded".
    const bool hasClip = recorded || !shown.clip.existing.empty();
    SetEditorLabel(object.ChildComponent<kc::TextLabel>("btn_Record/Label"), shown.recorder->IsRecording() ? "Stop"
                                                                       : hasClip ? "Record again"
                                                                                 : "Record");
    if (kc::SceneObject* play = object.Child("btn_Play")) play->SetActive(hasClip && !shown.recorder->IsRecording());
    // The recorder's own message ("Recording...", no microphone) takes the status's place.
    const kc::TextLabel* message = object.ChildComponent<kc::TextLabel>("Message");
    const bool saying = message && !message->Text().empty();
    // The first case that holds wins: silence while recording or while the recorder has a message,
    // then a new take, then the stored clip, then what the voice will say.
    SetEditorLabel(object.ChildComponent<kc::TextLabel>("Status"), shown.recorder->IsRecording() || saying ? ""
                                         : recorded                              ? "New recording"
                                         : hasClip                               ? "Recorded"
                                                                                 : shown.unrecorded);
  }
}

void scr_CardEditor::Place(const std::string& path, kc::Vec2 at, float widthShare) {
  for (auto& [partPath, part] : parts_) {
    if (partPath != path) continue;
    kc::SceneObject* object = part.object.Get();
    if (!object) return;
    // The hit area grows for the screen's density from its authored size, not from
    // what the last screen grew it to.
    if (auto* hit = object->GetComponent<kc::BoxHitArea>()) {
      hit->SetSize({part.tapSize.x * widthShare, part.tapSize.y, part.tapSize.z});
      hit->SetCenter(part.tapCenter);
    }
    // Taken from the authored width, not the present one: a share of 0.8 applied twice to the
    // present box would leave 0.64 of it.
    if (kc::TextLabel* label = LabelOf(object); label && part.labelWidth > 0)
      label->box.x = part.labelWidth * widthShare;
    if (kc::SceneObject* back = object->FindChild("Back"))
      back->SetLocalScale({part.backScale.x * widthShare, part.backScale.y, part.backScale.z});
    // Comes after the hit area has been set back, so pinning starts from the authored size. Parts
    // that are not buttons pass 0.
    scr_ScreenAnchor::Pin(*object, AnchorPoint::MiddleCenter, at, part.button ? scr_ScreenAnchor::kFingerMillimetres : 0);
    // What hangs from this part goes with it, at its authored place.
    const std::string prefix = path + "/";
    for (auto& [childPath, child] : parts_)
      if (childPath.compare(0, prefix.size(), prefix) == 0)
        Place(childPath, {at.x + child.local.x, at.y + child.local.y});
    return;
  }
}

void scr_CardEditor::LayOut() {
  if (parts_.empty()) return;  // before Start: Start lays out
  kc::Engine& engine = GetEngine();
  const kc::Camera* camera = engine.MainCamera();
  const kc::Vec3 centre = camera ? camera->GetObject().Position() : kc::Vec3::Zero();
  const kc::Vec3 upperRight = scr_ScreenPositions::GetPosition(engine, AnchorPoint::UpperRight);
  const kc::Vec3 downLeft = scr_ScreenPositions::GetPosition(engine, AnchorPoint::DownLeft);
  const kc::Screen& screen = engine.GetScreen();
  // orthographicSize is half the visible height: with a size of 5 and 1000 pixels, one pixel is 2
  // * 5 / 1000 = 0.01 units. Without a camera or a height it is 0, and so is the fingertip.
  const float worldPerPixel =
      camera && screen.height > 0 ? 2 * camera->orthographicSize / static_cast<float>(screen.height) : 0;
  const float fingertip = screen.MillimetresToPixels(scr_ScreenAnchor::kFingerMillimetres) * worldPerPixel;
  const kc::corner::CardEditorLayout layout = kc::corner::LayOutCardEditor(
      {downLeft.x - centre.x, downLeft.y - centre.y, upperRight.x - centre.x, upperRight.y - centre.y, fingertip});

  // All of it goes up above an on-screen keyboard that would cover the field being
  // typed in.
  float lift = 0;
  for (const auto& [field, at] : {std::pair{nameField_.Get(), layout.nameField}, {questionField_.Get(), layout.questionField},
                                  {pathField_.Get(), layout.pathField}})
    if (field && field->HasKeyboard())
      lift = kc::corner::KeyboardLift(screen, worldPerPixel, at.y - 0.5f * kc::corner::kFieldHeight);
  const auto up = [lift](kc::Vec2 at) { return kc::Vec2{at.x, at.y + lift}; };
  Place("Backdrop", up({0, 0}));
  Place("Heading", up(layout.heading));
  Place("btn_Cancel", up(layout.cancel));
  Place("btn_Save", up(layout.save));
  Place("PictureFrame", up(layout.picture));
  Place("Preview", up(layout.picture));
  Place("PictureHint", up(layout.picture));
  Place("PathField", up(layout.pathField));
  // The part of the authored row width the fields may take: a fieldWidth of three quarters of
  // kRowWidth gives 0.75, which Place applies to box, hit area and back.
  const float fieldShare = layout.fieldWidth / kc::corner::kRowWidth;
  Place("NameField", up(layout.nameField), fieldShare);
  Place("QuestionField", up(layout.questionField), fieldShare);
  Place("QuestionRecorder", up(layout.question));
  Place("AnswerRecorder", up(layout.answer));
  Place("Message", up(layout.message));

  kc::SceneObject& root = GetObject();
  const float side = layout.pictureSide;
  if (kc::SceneObject* frame = root.Child("PictureFrame")) frame->SetLocalScale({side, side, 1});
  if (kc::TextLabel* hint = root.ChildComponent<kc::TextLabel>("PictureHint")) hint->box = {side * 0.85f, side * 0.85f};
  if (auto* view = root.ChildComponent<kc::SpriteView>("Preview"); view && view->sprite) {
    const kc::Vec2 size = view->sprite->SizeInUnits();
    const float largest = std::max(size.x, size.y);
    // One factor for both directions keeps the picture's proportions. A picture of 4 by 3 units in
    // a side of 2 gets 2 * 0.92 / 4 = 0.46 and is drawn 1.84 by 1.38. A sprite without size keeps
    // scale 1, which avoids dividing by zero.
    const float scale = largest > 0 ? side * kPictureInFrame / largest : 1;
    view->GetObject().SetLocalScale({scale, scale, 1});
  }
}
