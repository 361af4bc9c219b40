/*
 * Builds a small card-game scene in code, runs it frame by frame and reads the result back for
 * tests. The constructor makes the camera, music players and settings button, then the templates,
 * which point at one another: the screen at the handler and its buttons, the handler at the card,
 * counter and picture. Nothing is played until StartGame hands the screen template to a state
 * machine and steps one frame. Input is queued as pointer events, which need a step to be handled.
 * Queries either follow the live chain from machine to screen to handler to card, or filter the
 * recorded events by name and frame.
 */
#include "support/card_play_fixture.h"

#include <cmath>
#include <memory>

#include "audio/scr_musicHandler.h"
#include "cards/scr_countdown.h"
#include "cards/scr_gameHandler.h"
#include "cards/scr_level.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "platform/store/stored_settings.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"
#include "screens/scr_screenGame.h"
#include "settings/scr_SettingsButton.h"
#include "settings/scr_settings.h"
#include "ui/scr_button.h"

namespace kc::test {

namespace {
// CardObjects finds cards by this same name, so the template and the search must share it.
const char* const kCardName = "PlayCard";
// VoiceCalls matches the recorded object name against this, so the handler template must carry it.
const char* const kHandlerName = "GameManager";

// Only the path is filled in, which is what Picture reads to tell one sprite from another.
SpritePtr MakeSprite(const std::string& path) {
  auto sprite = std::make_shared<Sprite>();
  sprite->path = path;
  return sprite;
}

ClipPtr Clip(const std::string& name, float seconds) { return SoundClip::Silent(name, seconds); }

AudioPlayer& MusicPlayer(Scene& scene, const char* name, float volume, bool playing) {
  AudioPlayer* player = scene.CreateObject(name).AddComponent<AudioPlayer>();
  player->SetClip(Clip(name, 30));
  player->SetLoop(true);
  player->SetVolume(volume);
  if (playing) player->Play();
  return *player;
}
}  // namespace

// Uses the step that the constructor gives the engine, so a wait in seconds turns into the right
// number of frames.
long FramesFor(double seconds) { return FramesFor(seconds, kPlayStep); }

CardPlayTest::CardPlayTest() : EngineTest(KC_TEST_FIXTURES "/assets", kPlayStep) {
  engine().Registry().Register<scr_level>();
  BuildScene();
  BuildTemplates();
}

void CardPlayTest::BuildScene() {
  cameraObject = &scene().CreateObject("Main Camera");
  cameraObject->SetPosition({0, -10, -100});
  camera = cameraObject->AddComponent<Camera>();

  // The three players start in different states: the first is audible, the second runs at volume
  // 0, and the third is at volume 0 and not started.
  menuMusic = &MusicPlayer(scene(), "menuMusic", 0.3f, true);
  chooseMusic = &MusicPlayer(scene(), "chooseMusic", 0, true);
  ingameMusic = &MusicPlayer(scene(), "ingameMusic", 0, false);
  music = scene().CreateObject("musicManager").AddComponent<scr_musicHandler>();

  // Where the category screen leaves it: under the camera, top centre, clear of
  // the cards and the corner buttons.
  SceneObject& settings = scene().CreateObject("SettingsButton");
  settings.SetParent(cameraObject, false);
  // Relative to the camera at (0, -10, -100), so with an unrotated, unscaled camera the button
  // sits at (0, -5.5, -95) and follows the camera when it moves.
  settings.SetLocalPosition({0, 4.5f, 5});
  settings.AddComponent<BoxHitArea>()->SetSize({0.5f, 0.5f, 1});
  settingsTouch = settings.AddComponent<scr_button>();
  settingsButton = settings.AddComponent<scr_SettingsButton>();
  settingsButton->voiceSettings = Clip("voice settings", 0.5f);
}

scr_button* CardPlayTest::ButtonTemplate(const std::string& name, const Vec3& hitSize) {
  SceneObject& object = scene().CreateTemplateObject(name, nullptr);
  object.AddComponent<BoxHitArea>()->SetSize(hitSize);
  auto* view = object.AddComponent<SpriteView>();
  auto* button = object.AddComponent<scr_button>();
  button->upSprite = MakeSprite(name + " up.png");
  button->downSprite = MakeSprite(name + " down.png");
  // The view shares the button's own up sprite, so the template starts out looking released.
  view->sprite = button->upSprite;
  return button;
}

void CardPlayTest::BuildTemplates() {
  cardTemplate = &scene().CreateTemplateObject(kCardName, nullptr);
  scene().CreateTemplateObject("CardText", cardTemplate).AddComponent<TextLabel>();
  scene().CreateTemplateObject("bg", cardTemplate).AddComponent<SpriteView>();
  // Kept apart from the card template. Picture looks for a child of the card with this name and
  // reports no picture until there is one.
  pictureTemplate = scene().CreateTemplateObject("Picture", nullptr).AddComponent<SpriteView>();

  markerTemplate = &scene().CreateTemplateObject("Marker", nullptr);
  counterTemplate = scene().CreateTemplateObject("Counter", nullptr).AddComponent<scr_countdown>();
  // Order matters: index 0 holds "one" and index 3 holds "four".
  for (const char* number : {"one", "two", "three", "four"})
    counterTemplate->countdownClips.push_back(Clip(number, kNumberClipLength));
  counterTemplate->specialOne = Clip("special one", kSpecialOneLength);
  counterTemplate->countMarker = markerTemplate;

  handlerTemplate = scene().CreateTemplateObject(kHandlerName, nullptr).AddComponent<scr_gameHandler>();
  handlerTemplate->emptyCard = cardTemplate;
  handlerTemplate->counter = counterTemplate;
  handlerTemplate->emptySprite = pictureTemplate;
  handlerTemplate->shuffleOnUp = MakeSprite("shuffle on up.png");
  handlerTemplate->shuffleOnDown = MakeSprite("shuffle on down.png");
  handlerTemplate->shuffleOffUp = MakeSprite("shuffle off up.png");
  handlerTemplate->sfxFlip = Clip("flip", 0.25f);
  handlerTemplate->sfxClick = Clip("click", 0.125f);
  handlerTemplate->sfxShuffleOn = Clip("shuffle on", 0.25f);
  handlerTemplate->sfxShuffleOff = Clip("shuffle off", 0.25f);

  nextTemplate = ButtonTemplate("NextButton", {1, 1, 1});
  previousTemplate = ButtonTemplate("PreviousButton", {1, 1, 1});
  homeTemplate = ButtonTemplate("HomeButton", {0.6f, 0.6f, 1});
  // Off at rest, as the handler expects of the template.
  shuffleTemplate = ButtonTemplate("ShuffleButton", {0.6f, 0.6f, 1});
  shuffleTemplate->upSprite = handlerTemplate->shuffleOffUp;
  shuffleTemplate->downSprite = handlerTemplate->shuffleOnDown;
  // ButtonTemplate already gave the view its own up sprite. Without this line the view would still
  // show that one after the button's sprites were replaced.
  shuffleTemplate->GetObject().GetComponent<SpriteView>()->sprite = shuffleTemplate->upSprite;

  SceneObject& label = scene().CreateTemplateObject("QuestionText", nullptr);
  labelTemplate = label.AddComponent<TextLabel>();
  label.AddComponent<BoxHitArea>()->SetSize({4, 0.8f, 1});
  label.AddComponent<scr_button>();
  scene().CreateTemplateObject("QuestionBackground", &label).AddComponent<SpriteView>();

  screenTemplate = scene().CreateTemplateObject("GameScreen", nullptr).AddComponent<scr_screenGame>();
  screenTemplate->id = SCREEN_GAME;
  screenTemplate->gameManager = handlerTemplate;
  screenTemplate->buttonNext = nextTemplate;
  screenTemplate->buttonPrevious = previousTemplate;
  screenTemplate->buttonShuffle = shuffleTemplate;
  screenTemplate->buttonHome = homeTemplate;
  screenTemplate->textObject = labelTemplate;
  screenTemplate->sfxPopup = Clip("popup", 0.25f);
  screenTemplate->sfxSwoop = Clip("swoop", 0.25f);
  screenTemplate->sfxShrink = Clip("shrink", 0.25f);
  // Same length as the handler's click but named differently, so a recorded clip name tells the
  // two apart.
  screenTemplate->sfxClick = Clip("home click", 0.125f);

  categoryTemplate = scene().CreateTemplateObject("CategoryScreen", nullptr).AddComponent<scr_FsmBaseState>();
  categoryTemplate->id = SCREEN_CATEGORY;
}

void CardPlayTest::ChooseDeck(const std::string& name) {
  engine().Store().SetString("kvPlayDeck-SelectedLevel", name);
}

// The states and the default state are set before the first step, so the machine's first frame
// already has them. enterFrame is the frame count after that step.
void CardPlayTest::StartGame() {
  machine = scene().CreateObject("ScreenMachine").AddComponent<scr_FiniteStateMachine>();
  machine->states = {categoryTemplate, screenTemplate};
  machine->defaultState = screenTemplate;
  Step();
  enterFrame = Frame();
}

void CardPlayTest::StartPlaying() {
  StartGame();
  RunUntilArrival();
  StepSeconds(0.9);
}

void CardPlayTest::SetSound(bool on) { scr_settings::Instance(engine()).SetSound(on); }

void CardPlayTest::SetVoice(bool on) { scr_settings::Instance(engine()).SetVoice(on); }

// The condition is checked before each step, so one that already holds costs no frame. With a
// limit of 3 frames it is checked up to four times, the last after the third step. A timeout is
// recorded as a non-fatal failure, so the calling test carries on.
void CardPlayTest::RunUntil(const std::function<bool()>& done, double seconds) {
  for (long left = FramesFor(seconds); left > 0; --left) {
    if (done()) return;
    Step();
  }
  if (!done()) ADD_FAILURE() << "still waiting after " << seconds << " s, at frame " << Frame();
}

void CardPlayTest::RunUntilArrival() {
  // Counting earlier arrivals first makes this wait for a new one: with two already recorded, it
  // returns once there are three.
  const std::size_t arrivals = MessageFrames("MovedInCard").size();
  RunUntil([&] { return MessageFrames("MovedInCard").size() > arrivals; });
}

long CardPlayTest::Frame() { return engine().GetTime().frameCount; }

Vec3 CardPlayTest::TapPoint(const SceneObject& object) const {
  const auto* area = object.GetComponent<BoxHitArea>();
  return area ? area->WorldCenter() : object.Position();
}

// The screen position is worked out now, from the camera's present place, and does not follow
// later movement.
void CardPlayTest::QueueAt(const Vec3& world, PointerEvent::Kind kind) {
  engine().QueuePointerEvent({kind, camera->WorldToScreen(world)});
}

// The point is taken once, so press and release land on the same spot even if the object moves.
// The returned frame is the one reached after both steps, not the one in which the events were
// queued.
long CardPlayTest::Tap(const SceneObject& object) {
  const Vec3 at = TapPoint(object);
  QueueAt(at, PointerEvent::Kind::Down);
  QueueAt(at, PointerEvent::Kind::Up);
  Step(2);
  return Frame();
}

long CardPlayTest::Tap(const scr_button& button) { return Tap(button.GetObject()); }

// Leaves the pointer down; Release ends the press.
void CardPlayTest::PressAndHold(const SceneObject& object) {
  QueueAt(TapPoint(object), PointerEvent::Kind::Down);
  Step(2);
}

void CardPlayTest::Release() {
  // Lets go wherever the pointer is now, so the pressed object need not still be there.
  engine().QueuePointerEvent({PointerEvent::Kind::Up, engine().GetPointer().Position()});
  Step();
}

scr_screenGame* CardPlayTest::Screen() const {
  // Null before StartGame, and also when the current state is of another type, such as the
  // category screen. Handler and CurrentCard pass that null on.
  return machine ? dynamic_cast<scr_screenGame*>(machine->CurrentState().Get()) : nullptr;
}

scr_gameHandler* CardPlayTest::Handler() const {
  const scr_screenGame* screen = Screen();
  return screen ? screen->currentManager.Get() : nullptr;
}

SceneObject* CardPlayTest::CurrentCard() const {
  const scr_gameHandler* handler = Handler();
  return handler ? handler->CurrentCard().Get() : nullptr;
}

// Looks at root objects only, so a card parented to something else is not counted.
std::vector<SceneObject*> CardPlayTest::CardObjects() {
  std::vector<SceneObject*> cards;
  for (SceneObject* root : scene().Roots())
    if (root->Name() == kCardName) cards.push_back(root);
  return cards;
}

// The fallback text keeps a missing label distinct from an empty one.
std::string CardPlayTest::FaceText(const SceneObject& card) const {
  const auto* face = card.GetComponentInChildren<TextLabel>();
  return face ? face->Text() : "(no text label)";
}

std::string CardPlayTest::Picture(const SceneObject& card) const {
  const SceneObject* picture = card.FindChild("Picture");
  const auto* view = picture ? picture->GetComponent<SpriteView>() : nullptr;
  if (!view || !view->sprite) return "(no picture)";
  std::string path = view->sprite->path;  // "cards/play_red.png"
  const std::string prefix = "cards/play_", suffix = ".png";
  // The prefix is cut only at the very start: "cards/play_red.png" becomes "red.png", and the next
  // step leaves "red". A path without the prefix loses just its extension.
  if (path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
  if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
    path.resize(path.size() - suffix.size());
  return path;
}

// A card counts as unlocked only while it has an enabled hit area. The card template is built
// without one, so a card stays locked until it is given one.
bool CardPlayTest::CardUnlocked(const SceneObject& card) const {
  const auto* area = card.GetComponent<BoxHitArea>();
  return area && area->IsEnabled();
}

std::string CardPlayTest::Shown() const {
  const SceneObject* card = CurrentCard();
  return card ? Picture(*card) : "(no card)";
}

// Empty when there is no handler, which looks the same as an empty play order.
std::vector<std::string> CardPlayTest::PlayOrderNames() const {
  std::vector<std::string> names;
  if (const scr_gameHandler* handler = Handler())
    for (const LevelEntry* card : handler->PlayOrder()) names.push_back(card->cardName);
  return names;
}

SceneObject* CardPlayTest::QuestionLabel() const {
  const scr_screenGame* screen = Screen();
  const TextLabel* label = screen ? screen->currentText.Get() : nullptr;
  return label ? &label->GetObject() : nullptr;
}

std::string CardPlayTest::QuestionLabelText() const {
  const scr_screenGame* screen = Screen();
  const TextLabel* label = screen ? screen->currentText.Get() : nullptr;
  return label ? label->Text() : "(no label)";
}

// Gives one entry per message, so two in the same frame repeat its number. The name is read only
// after the event is known to be a message.
std::vector<long> CardPlayTest::MessageFrames(const std::string& name) const {
  std::vector<long> frames;
  for (const auto& e : events)
    if (e["ev"] == "message" && e["name"] == name) frames.push_back(e["f"].get<long>());
  return frames;
}

// Entries look like "120 play one" or "130 stop", in recorded order. Events in fromFrame itself
// are included.
std::vector<std::string> CardPlayTest::VoiceCalls(long fromFrame) const {
  std::vector<std::string> calls;
  for (const auto& e : events) {
    if ((e["ev"] != "play" && e["ev"] != "stop") || e["object"] != kHandlerName) continue;
    const long frame = e["f"].get<long>();
    if (frame < fromFrame) continue;
    std::string call = std::to_string(frame) + " " + e["ev"].get<std::string>();
    if (e["ev"] == "play") call += " " + e["clip"].get<std::string>();
    calls.push_back(call);
  }
  return calls;
}

// Unlike VoiceCalls, this keeps sound events from whichever object, as whole events, with
// fromFrame included.
std::vector<TraceEvent> CardPlayTest::Sounds(long fromFrame) const {
  std::vector<TraceEvent> sounds;
  for (const auto& e : events)
    if (e["ev"] == "sound" && e["f"].get<long>() >= fromFrame) sounds.push_back(e);
  return sounds;
}

}  // namespace kc::test
