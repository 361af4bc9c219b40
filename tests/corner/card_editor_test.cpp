// The card editor, cloned from the real template on the headless engine, driven as a
// parent would: a photo dropped on the window, the name typed, the question and the
// answer said into a microphone (a sound file standing in for it) and Save tapped,
// all through an input script. What lands in the deck is checked on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/game_registry.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "corner/card_editor_layout.h"
#include "corner/card_editor_scratch.h"
#include "corner/scr_CardEditor.h"
#include "own_decks/card_sound.h"
#include "own_decks/heic_fixture.h"
#include "own_decks/deck_editor.h"
#include "platform/assets/assets.h"
#include "platform/assets/png_picture.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/clip_decoder.h"
#include "platform/audio/microphone.h"
#include "platform/input/keyboard.h"
#include "platform/input/photo_picker.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "corner/scr_Recorder.h"
#include "support/deck_media_fixture.h"
#include "support/engine_fixture.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_TextField.h"
#include "ui/scr_button.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

// Opens the editor on a real deck and works it through timed input scripts. The fixture prepares a
// camera, media files, a microphone that hears a sound file, and an empty deck; OpenEditor clones
// the editor, Play turns a script into taps, typing and drops while it steps the engine, and the
// small readers fetch the result from the scene or the deck. Saving or cancelling destroys the
// editor, so tests look it up afresh through a reference and learn from the watcher how it closed.
// Tables of cases cover refused saves, question texts and screen shapes.
constexpr float kStep = 1.0f / 64;

// Hears how the editor closes; the editor itself is gone by then.
class ClosedWatcher : public Component {
  KC_COMPONENT(ClosedWatcher)
 public:
  static void Describe(TypeBuilder<ClosedWatcher>&) {}
  // Saved() is copied during the call, while the editor can still be asked. Comparing the whole
  // list with {true} or {false} also proves that the editor closed exactly once.
  void Closed(scr_CardEditor& editor) { closings.push_back(editor.Saved()); }
  std::vector<bool> closings;  // Saved() at each
};
KC_DEFINE_COMPONENT(ClosedWatcher)

class CardEditorTest : public EngineTest {
 protected:
  // Frames last 1/64 s, a binary fraction, so stepped time adds up without rounding. The
  // components are registered here, before OpenEditor loads a template that uses them.
  CardEditorTest() : EngineTest(KC_ASSETS_DIR, kStep) {
    RegisterGameComponents(engine().Registry());
    Screen screen;
    screen.Resize(1080, 1920);
    engine().SetScreen(screen);
    SceneObject& camera = scene().CreateObject("Main Camera");
    camera.SetPosition({0, 0, -100});
    camera.AddComponent<Camera>();
    camera.AddComponent<CameraRatioAdjustor>();
    watcher = scene().CreateObject("watcher").AddComponent<ClosedWatcher>();

    fs::create_directories(media);
    WritePng(media / "dog.png", 40, 30, SplitPicture(40, 30, 0.5, {200, 40, 0}, {0, 40, 200}));
    WriteJpeg(media / "cat photo.jpg", 30, 40, SplitPicture(30, 40, 0.3, {0, 200, 0}, {200, 200, 0}));
    // Text under a picture's file name, so that refusing it has to rest on the content and not on
    // the ending.
    WriteBytes(media / "notes.png", "shopping: milk, eggs\n");
    // What the grown-up says: a short lead of silence, the word, then silence.
    WriteToneWav(media / "said.wav", 16000, 0.2, 0.6, 0.2, 0.4);
    // These two words last 0.3 s against the 0.6 s in said.wav, which lets a test tell an old clip
    // from a new recording by its length.
    WriteToneWav(media / "question.wav", 22050, 0.1, 0.3, 0.1, 0.3);
    WriteToneWav(media / "answer.wav", 22050, 0.1, 0.3, 0.1, 0.3);
    const DecodeResult said = DecodeClipFile((media / "said.wav").string());
    EXPECT_TRUE(said.Ok()) << said.error;
    engine().SetMicrophone(std::make_unique<ClipMicrophone>(said.clip));

    std::string problem;
    // NewDeck fills in deck, the id that the later calls take. EXPECT is used because ASSERT
    // returns from its function and cannot stand in a constructor.
    EXPECT_TRUE(decks.NewDeck("Our Pets", deck, problem)) << problem;
  }

  // The scripted input is a member of this class and is destroyed before the engine in the base
  // class, so the engine has to let go of it first.
  ~CardEditorTest() override { engine().SetInputSource(nullptr); }

  // No index opens a new card; an index opens that card of the deck. The clone is opened and
  // watched before its first frame runs. The result is null when the template does not load, which
  // is why tests assert it.
  scr_CardEditor* OpenEditor(std::optional<std::size_t> card) {
    SceneObject* original = engine().GetAssets().LoadTemplate("templates/corner/card_editor.json");
    if (!original) return nullptr;
    auto* editor = scene().Instantiate(*original->GetComponent<scr_CardEditor>(), {0, 0, -50});
    editor->Open(decks, deck, card);
    editor->editorClosed.Subscribe(*watcher, &ClosedWatcher::Closed);
    editorObject = Ref<SceneObject>(&editor->GetObject());
    Step();
    return editor;
  }
  // Null once the editor's object is gone; tests use that as the sign that it closed. Ask again
  // after each Play instead of keeping the pointer.
  scr_CardEditor* Editor() {
    SceneObject* object = editorObject.Get();
    return object ? object->GetComponent<scr_CardEditor>() : nullptr;
  }

  // Plays `script` (times from now) until `seconds` from now.
  void Play(const std::string& script, double seconds) {
    const double start = engine().GetTime().realtimeSinceStartup;
    std::string shifted;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
      // Only the number before the first space is shifted, and the rest of the line is kept as it
      // is, blanks included. With the clock at 2 s, "0.1 type Rex" becomes "2.100000 type Rex". A
      // line without a space is dropped.
      const std::size_t space = line.find(' ');
      if (space == std::string::npos) continue;
      shifted += std::to_string(start + std::stod(line.substr(0, space))) + line.substr(space) + "\n";
    }
    app::ScriptParseResult parsed = app::ParseInputScript(shifted, "editor-script.txt");
    // The error is fetched only when the check fails; on a good parse the variant holds no
    // ScriptError and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<std::vector<app::ScriptEvent>>(parsed))
        << std::get<app::ScriptError>(parsed).message;
    // Each call replaces the script before it, so seconds has to reach past the last event: one
    // that is still waiting when Play returns is lost.
    input = std::make_unique<app::ScriptedInput>(std::get<std::vector<app::ScriptEvent>>(parsed));
    input->AttachTo(engine(), action);
    StepSeconds(seconds);
    // A tap on a name that is not in the scene shows up only as an event in the log; this check
    // turns it into a failure.
    EXPECT_TRUE(EventsNamed("script-miss").empty()) << "every tap found its object";
  }

  // Asks the deck itself, not the editor, so a card appears here only after it has been saved.
  std::vector<decks::CardSummary> Cards() {
    std::vector<decks::CardSummary> cards;
    std::string problem;
    EXPECT_TRUE(decks.Cards(deck, cards, problem)) << problem;
    return cards;
  }
  fs::path InDeck(const std::string& relative) { return fs::path(decks.Folder(deck)) / relative; }

  // Walks down one child per path part. For "QuestionRecorder/Status", 23 characters long, the
  // first part ends at 16 and the second at 23; begin is then 24 and the loop stops. A missing
  // object or label gives a text naming the path, so it cannot pass for an empty label and the
  // failure explains itself.
  std::string Text(const std::string& path) {
    SceneObject* at = editorObject.Get();
    std::size_t begin = 0;
    while (at && begin <= path.size()) {
      const std::size_t end = std::min(path.find('/', begin), path.size());
      at = at->FindChild(path.substr(begin, end - begin));
      begin = end + 1;
    }
    const TextLabel* label = at ? at->GetComponent<TextLabel>() : nullptr;
    return label ? label->Text() : "<no label at " + path + ">";
  }

  // The value the field holds, as opposed to Text, which reads what its label shows: an empty path
  // field may show a prompt there.
  std::string FieldValue(const std::string& name) {
    SceneObject* object = editorObject.Get() ? editorObject->FindChild(name) : nullptr;
    const scr_TextField* field = object ? object->GetComponent<scr_TextField>() : nullptr;
    return field ? field->value : "<no field " + name + ">";
  }

  // A clip of the deck as the game plays it: mono Ogg Vorbis at 22050 Hz.
  ClipPtr ExpectCardClip(const std::string& relative) {
    EXPECT_EQ(fs::path(relative).extension(), ".ogg") << relative;
    const DecodeResult clip = DecodeClipFile(InDeck(relative).string());
    EXPECT_TRUE(clip.Ok()) << relative << ": " << clip.error;
    // ASSERT cannot be used in a function that returns a value, so a clip that does not decode is
    // recorded as a failure above and handed back as null. Callers assert the pointer before they
    // use it.
    if (!clip.Ok()) return nullptr;
    EXPECT_EQ(clip.clip->channels, 1) << relative;
    EXPECT_EQ(clip.clip->sampleRate, decks::kClipSampleRate) << relative;
    return clip.clip;
  }

  // Has to stay above media, which is initialised from it; members are initialised in the order of
  // their declaration.
  TempDir mediaDir;
  fs::path media = mediaDir.Path();
  decks::DeckEditor decks{data.Path().string(), KC_ASSETS_DIR};
  std::string deck;
  ClosedWatcher* watcher = nullptr;
  Ref<SceneObject> editorObject;
  std::unique_ptr<app::ScriptedInput> input;
  app::ScriptedInput::Action action = app::ScriptedInput::Action::None;
};

// Stands for the browser's photo chooser: counts how often it is opened.
class CountingPhotoPicker final : public PhotoPicker {
 public:
  void Open() override { ++opened; }
  int opened = 0;
};

TEST_F(CardEditorTest, WithAPhotoChooserThePathFieldOpensItAndThePickedPhotoIsUsed) {
  auto owned = std::make_unique<CountingPhotoPicker>();
  // The engine takes ownership of the picker, so a plain pointer is kept for reading the count
  // afterwards.
  CountingPhotoPicker* picker = owned.get();
  engine().SetPhotoPicker(std::move(owned));
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  EXPECT_EQ(Text("PathField"), "Tap to choose a photo");
  EXPECT_EQ(Text("PictureHint"), "Choose a photo or take one");
  // Saving without a picture is refused, and with a chooser present the message speaks of tapping
  // the field, where the refusal table below expects the words about dropping a photo or typing
  // its place.
  Play("0.1 tap-object NameField\n0.2 type Rex\n0.3 tap-object btn_Save\n", 0.5);
  EXPECT_EQ(Editor()->MessageText(), "Add a picture first: tap the photo field to choose one.");

  Play("0.1 tap-object PathField\n", 0.3);
  EXPECT_EQ(picker->opened, 1);
  EXPECT_EQ(Text("PathField"), "Tap to choose a photo") << "the field took no keyboard";
  // The chooser hands the photo over as a dropped file, a few frames later.
  Play("0.1 drop " + (media / "dog.png").string() + "\n0.2 tap-object btn_Save\n", 0.4);
  // A null editor means the save went through; if it did not, the editor's message is printed with
  // the failure.
  EXPECT_EQ(Editor(), nullptr) << Text("Message");
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].name, "Rex");
  EXPECT_EQ(picker->opened, 1) << "nothing else opened the chooser";
}

// The word said is 0.6 s long with 0.2 s of silence before it: a recording of a
// second and a half holds all of it and more silence after, which the save trims.
std::string RecordBoth(const std::string& recorder = "") {
  std::string script;
  for (const std::string& which : {std::string("QuestionRecorder"), std::string("AnswerRecorder")}) {
    // With a recorder named, only that one gets its two taps; with the empty default both do.
    if (!recorder.empty() && recorder != which) continue;
    // The first recorder runs from 0.5 to 2.0 s and the second from 2.5 to 4.0 s, so they do not
    // overlap. A recorder asked for alone takes the first slot, because the script is still empty
    // when its turn comes.
    const double at = script.empty() ? 0.5 : 2.5;
    script += std::to_string(at) + " tap-object " + which + "/btn_Record\n";
    script += std::to_string(at + 1.5) + " tap-object " + which + "/btn_Record\n";
  }
  return script;
}

TEST_F(CardEditorTest, ANewCardWithBothRecordingsIsSavedAsTrimmedClips) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  EXPECT_EQ(Text("Heading"), "New card");
  EXPECT_EQ(Text("QuestionRecorder/btn_Record/Label"), "Record");
  // The last tap of RecordBoth falls at 4.0 s, so 4.6 s leaves time for the second recording to be
  // finished. The photo's name holds a space, which shows that a drop takes the rest of its line
  // as the path.
  Play("0.1 drop " + (media / "cat photo.jpg").string() + "\n" + "0.2 tap-object NameField\n0.3 type Tom the cat\n" +
           RecordBoth(),
       4.6);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(Editor()->HasPicture());
  EXPECT_EQ(Text("QuestionRecorder/Status"), "New recording");
  EXPECT_EQ(Text("AnswerRecorder/btn_Record/Label"), "Record again");
  EXPECT_EQ(Editor()->MessageText(), "");
  EXPECT_TRUE(fs::is_directory(InDeck(corner::kScratchFolderName))) << "the picture and recordings wait there";

  Play("0.1 tap-object btn_Save\n", 0.3);
  EXPECT_EQ(Editor(), nullptr) << "the editor destroyed itself";
  EXPECT_EQ(watcher->closings, std::vector<bool>{true});
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].name, "Tom the cat");
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(ReadBytes(InDeck(cards[0].picture)), w, h));
  // The source is 30 by 40 pixels, yet the card's picture has to come out as a square of 512.
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
  for (const std::string& clip : {cards[0].questionClip, cards[0].answerClip}) {
    SCOPED_TRACE(clip);
    ASSERT_FALSE(clip.empty());
    const ClipPtr sound = ExpectCardClip(clip);
    ASSERT_TRUE(sound);
    // 1.5 s recorded, 0.6 s of it the word: the silence around it is trimmed to a margin.
    EXPECT_GT(sound->Length(), 0.55f);
    // The word with its whole 0.4 s of surrounding silence in said.wav would already last 1.0 s,
    // so a clip that was not trimmed fails here.
    EXPECT_LT(sound->Length(), 1.0f);
  }
  EXPECT_FALSE(fs::exists(InDeck(corner::kScratchFolderName))) << "the scratch folder goes with the editor";
}

TEST_F(CardEditorTest, EditingACardShowsItAndARecordingReplacesOnlyItsOwnClip) {
  decks::CardSource rex;
  rex.name = "Rex";
  rex.picture = (media / "dog.png").string();
  rex.questionRecording = (media / "question.wav").string();
  rex.answerRecording = (media / "answer.wav").string();
  rex.question = "Who barks?";
  std::string problem;
  ASSERT_TRUE(decks.AddCard(deck, rex, problem)) << problem;
  // A copy from before the edit; its clips are decoded now, while the files it names are sure to
  // be there, and compared with the new ones after the save.
  const decks::CardSummary before = Cards()[0];
  const ClipPtr questionBefore = ExpectCardClip(before.questionClip);
  const ClipPtr answerBefore = ExpectCardClip(before.answerClip);
  ASSERT_TRUE(questionBefore && answerBefore);

  ASSERT_NE(OpenEditor(0), nullptr);
  EXPECT_EQ(Text("Heading"), "Edit card");
  EXPECT_EQ(Text("NameField"), "Rex");
  EXPECT_EQ(FieldValue("QuestionField"), "Who barks?");
  EXPECT_TRUE(Editor()->HasPicture());
  EXPECT_EQ(Text("QuestionRecorder/Status"), "Recorded");
  EXPECT_EQ(Text("AnswerRecorder/Status"), "Recorded");
  EXPECT_EQ(Text("AnswerRecorder/btn_Record/Label"), "Record again");
  // Before a new recording, play back is the card's own clip.
  Play("0.1 tap-object QuestionRecorder/btn_Play\n", 0.2);
  const AudioPlayer* player = editorObject->FindChild("QuestionRecorder")->GetComponent<AudioPlayer>();
  ASSERT_TRUE(player->IsPlaying());
  // Sample for sample the saved clip, so what plays is the card's own sound and not merely one of
  // equal length.
  EXPECT_EQ(player->Clip()->samples, questionBefore->samples);

  // The answer is recorded from 0.5 to 2.0 s and saved at 3.0 s. The question's recorder is left
  // alone, and its clip has to survive the save.
  Play(RecordBoth("AnswerRecorder") + "3.0 tap-object btn_Save\n", 3.3);
  EXPECT_EQ(watcher->closings, std::vector<bool>{true});
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].name, "Rex");
  EXPECT_EQ(cards[0].question, "Who barks?") << "the question shown on the card stays";
  EXPECT_TRUE(fs::is_regular_file(InDeck(cards[0].picture)));
  const ClipPtr question = ExpectCardClip(cards[0].questionClip);
  const ClipPtr answer = ExpectCardClip(cards[0].answerClip);
  ASSERT_TRUE(question && answer);
  // The question is the one recorded before, the answer the new, longer word.
  EXPECT_NEAR(question->Length(), questionBefore->Length(), 0.02f);
  // Scales the 16-bit samples to the range from -1 to 1, so 16384 becomes 0.5, the form in which
  // Loudness takes them. Together with the length it shows that the question still sounds as it
  // did.
  auto loudness = [](const SoundClip& clip) {
    decks::Samples samples{clip.sampleRate, {}};
    for (std::int16_t s : clip.samples) samples.mono.push_back(s / 32768.0f);
    return decks::Loudness(samples);
  };
  EXPECT_NEAR(loudness(*question), loudness(*questionBefore), 0.5);
  // The old word lasts 0.3 s and the new one 0.6 s; asking for 0.2 s more leaves room for
  // differences in trimming.
  EXPECT_GT(answer->Length(), answerBefore->Length() + 0.2f);
}

// What the parent has supplied before tapping Save, and the exact message expected. An empty typed
// leaves the name field untouched.
struct Refusal {
  const char* name;
  bool picture;
  const char* typed;
  const char* message;
};

class CardEditorRefusal : public CardEditorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CardEditorRefusal, SaveSaysWhatIsMissingAndKeepsTheEditorOpen) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  std::string script;
  if (GetParam().picture) script += "0.1 drop " + (media / "dog.png").string() + "\n";
  Play(script, 0.2);
  // Typed as a parent would; a script cannot type blanks alone, so those are set.
  if (*GetParam().typed)
    editorObject->FindChild("NameField")->GetComponent<scr_TextField>()->SetValue(GetParam().typed);
  Play("0.1 tap-object btn_Save\n", 0.3);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->MessageText(), GetParam().message);
  // A refused save has to leave no trace: no closing is reported and the deck still has no card.
  EXPECT_TRUE(watcher->closings.empty());
  EXPECT_TRUE(Cards().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CardEditorRefusal,
                         ::testing::Values(Refusal{"Nothing", false, "", "Add a picture and type a name first."},
                                           Refusal{
                                               "NoPicture", false, "Rex",
                                               "Add a picture first: drop a photo on the window, or type where it is."},
                                           Refusal{"NoName", true, "", "Type the card's name first."},
                                           Refusal{"OnlyBlanksForAName", true, "   ", "Type the card's name first."}),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(CardEditorTest, APictureThatCannotBeUsedIsNamedAndTheOneBeforeIsKept) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  const std::string notes = (media / "notes.png").string();
  Play("0.1 drop " + notes + "\n", 0.2);
  EXPECT_FALSE(Editor()->HasPicture());
  EXPECT_NE(Editor()->MessageText().find(notes + " is not a picture"), std::string::npos) << Editor()->MessageText();

  // Typed into the path field, quoted as a file manager copies it, ended with Enter.
  const std::string dog = (media / "dog.png").string();
  // The quotes are part of what is typed, so the editor has to take them off before it looks for
  // the file. A picture that works also clears the message left by the failed one.
  Play("0.1 tap-object PathField\n0.2 type \"" + dog + "\"\n0.3 enter\n", 0.4);
  EXPECT_TRUE(Editor()->HasPicture());
  EXPECT_EQ(Editor()->MessageText(), "");
  EXPECT_FALSE(Text("PictureHint").empty());
  SceneObject* hint = editorObject->FindChild("PictureHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->ActiveSelf()) << "the hint gives way to the picture";

  const std::string missing = (media / "nowhere.jpg").string();
  // Two bad drops in one script: a missing file, then a folder. Each has its own wording, so the
  // message shows which of them was judged last.
  Play("0.1 drop " + missing + "\n0.2 drop " + media.string() + "\n", 0.3);
  EXPECT_EQ(Editor()->MessageText(), media.string() + " is not a file") << "the last of the drops counts";
  Play("0.1 drop " + missing + "\n", 0.2);
  EXPECT_EQ(Editor()->MessageText(), missing + " was not found");

  // Three refused files have come since dog.png or before it, and the save still needs no new
  // picture.
  Play("0.1 tap-object NameField\n0.2 type Rex\n0.3 tap-object btn_Save\n", 0.5);
  EXPECT_EQ(watcher->closings, std::vector<bool>{true}) << "the good picture was kept for the save";
  ASSERT_EQ(Cards().size(), 1u);
}

TEST_F(CardEditorTest, AnIPhonesHeicPhotoTypedInMakesTheCardsPicture) {
  test::WriteHeicFromPng(media / "dog.png", media / "IMG_0001.HEIC");
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  Play("0.1 tap-object PathField\n0.2 type " + (media / "IMG_0001.HEIC").string() +
           "\n0.3 enter\n0.4 tap-object NameField\n0.5 type Rex\n0.6 tap-object btn_Save\n",
       0.8);
  // The editor is gone after a good save, so its message is read only if it is still there.
  ASSERT_EQ(watcher->closings, std::vector<bool>{true}) << (Editor() ? Editor()->MessageText() : "");
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(ReadBytes(InDeck(cards[0].picture)), w, h));
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 512);
}

TEST_F(CardEditorTest, EachPictureShowsUnderANameOfItsOwnInsideItsFrame) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  const SpriteView* preview = editorObject->FindChild("Preview")->GetComponent<SpriteView>();
  EXPECT_FALSE(preview->sprite) << "nothing before a picture";
  std::vector<std::string> shown;
  // The same photo comes first and last, so a name derived from the source file alone would repeat
  // and fail the checks below.
  for (const char* file : {"dog.png", "cat photo.jpg", "dog.png"}) {
    Play("0.1 drop " + (media / file).string() + "\n", 0.2);
    ASSERT_TRUE(preview->sprite) << file;
    shown.push_back(preview->sprite->path);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix:
    // the path has to point into this deck's scratch folder.
    EXPECT_EQ(shown.back().rfind("own:" + deck + "/" + corner::kScratchFolderName + "/", 0), 0u) << shown.back();
    EXPECT_TRUE(fs::is_regular_file(engine().GetAssets().FullPath(shown.back()))) << shown.back();
  }
  // The game keeps what it has drawn by name: a name used again would show the old picture.
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[0], shown[2]);
  // Nor may the next editor's first picture take the last one's first name.
  Editor()->Cancel();
  Step();
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  Play("0.1 drop " + (media / "cat photo.jpg").string() + "\n", 0.2);
  const SpriteView* next = editorObject->FindChild("Preview")->GetComponent<SpriteView>();
  ASSERT_TRUE(next->sprite);
  for (const std::string& before : shown) EXPECT_NE(next->sprite->path, before);
  const float frame = editorObject->FindChild("PictureFrame")->LocalScale().x;
  // The picture's width is its size in units times the preview's scale. It has to fill between 85
  // and 100 % of the frame: in a frame 4 units wide, more than 3.4 and less than 4.
  const float side = next->sprite->SizeInUnits().x * editorObject->FindChild("Preview")->LocalScale().x;
  EXPECT_LT(side, frame);
  EXPECT_GT(side, frame * 0.85f);
}

TEST_F(CardEditorTest, OneFieldAtATimeHasTheKeyboard) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  auto field = [&](const char* name) { return editorObject->FindChild(name)->GetComponent<scr_TextField>(); };
  Play("0.1 tap-object NameField\n0.2 type Rex\n", 0.3);
  EXPECT_TRUE(field("NameField")->HasKeyboard());
  Play("0.1 tap-object PathField\n0.2 type dog\n", 0.3);
  EXPECT_FALSE(field("NameField")->HasKeyboard());
  EXPECT_TRUE(field("PathField")->HasKeyboard());
  // Losing the keyboard keeps the text, and what was typed next went to the path field alone.
  EXPECT_EQ(field("NameField")->value, "Rex");
  EXPECT_EQ(field("PathField")->value, "dog");
  Play("0.1 tap-object NameField\n", 0.2);
  EXPECT_FALSE(field("PathField")->HasKeyboard());
  EXPECT_TRUE(field("NameField")->HasKeyboard());
  Play("0.1 tap-object QuestionField\n0.2 type !\n", 0.3);
  EXPECT_FALSE(field("NameField")->HasKeyboard());
  EXPECT_TRUE(field("QuestionField")->HasKeyboard());
  // Typing adds to the end of the prefilled question and does not replace it.
  EXPECT_EQ(field("QuestionField")->value, "What is this?!");
  Play("0.1 tap-object PathField\n", 0.2);
  EXPECT_FALSE(field("QuestionField")->HasKeyboard());
}

TEST_F(CardEditorTest, TheQuestionTypedIsTheOneTheCardShowsAndTheVoiceAsks) {
  engine().SetMicrophone(nullptr);  // the offline voice says what was typed
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  EXPECT_EQ(FieldValue("QuestionField"), "What is this?") << "prefilled with the usual question";
  Play("0.1 drop " + (media / "dog.png").string() + "\n0.2 tap-object NameField\n0.3 type Grandma\n" +
           "0.4 tap-object QuestionField\n",
       0.5);
  // Erased with the backspace key, as a parent would, and typed anew.
  for (int i = 0; i < 13; ++i) engine().QueueTextEvent({TextEvent::Kind::Erase, ""});
  // "What is this?" has 13 characters, one erase event for each. They are all queued at once and
  // have to be handled within this single frame.
  Step();
  EXPECT_EQ(FieldValue("QuestionField"), "");
  Play("0.1 type Who is this?\n", 0.2);
  // The recorder's status follows the field as it is typed in, before anything is saved.
  EXPECT_EQ(Text("QuestionRecorder/Status"), "The voice asks \"Who is this?\"");
  Play("0.1 tap-object btn_Save\n", 0.3);
  ASSERT_EQ(watcher->closings, std::vector<bool>{true}) << (Editor() ? Editor()->MessageText() : "");
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].question, "Who is this?");
  EXPECT_TRUE(ExpectCardClip(cards[0].questionClip)) << "spoken by the offline voice";
}

// The text put into the question field and the question the saved card has to carry.
struct QuestionCase {
  const char* name;
  const char* typed;
  const char* saved;
};

class CardEditorQuestion : public CardEditorTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(CardEditorQuestion, TheFieldsTextIsSavedAsTheCardsQuestion) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  Play("0.1 drop " + (media / "dog.png").string() + "\n0.2 tap-object NameField\n0.3 type Rex\n", 0.4);
  // Sets the whole value, because typing through the script would be added after the prefilled
  // question. It also allows the cases that are empty or hold only blanks.
  editorObject->FindChild("QuestionField")->GetComponent<scr_TextField>()->SetValue(GetParam().typed);
  Play("0.1 tap-object btn_Save\n", 0.3);
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].question, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Table, CardEditorQuestion,
                         ::testing::Values(QuestionCase{"Own", "Who is this? It is Grandma!", "Who is this? It is Grandma!"},
                                           QuestionCase{"BlanksAroundAreTrimmed", "  Who barks?  ", "Who barks?"},
                                           QuestionCase{"EmptyKeepsTheUsualQuestion", "", "What is this?"},
                                           QuestionCase{"OnlyBlanksKeepTheUsualQuestion", "   ", "What is this?"}),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

// A browser's on-screen keyboard over the lower 60 % of the screen while the name
// is typed: the editor goes up until the name field shows above it, all of it
// together, and comes back down when the keyboard goes.
TEST_F(CardEditorTest, TheFieldBeingTypedInShowsAboveAnOnScreenKeyboard) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  // Where an object's position falls on the screen, in pixels. A missing object is recorded as a
  // failure and the origin stands in, so the lambda can still return a value.
  const auto at = [&](const char* name) {
    const std::optional<Vec2> point = app::ObjectScreenPoint(engine(), name);
    EXPECT_TRUE(point) << name;
    return point.value_or(Vec2{});
  };
  const Vec2 field = at("NameField"), save = at("btn_Save");
  const int keyboard = 1920 * 6 / 10;
  // Screen heights count up from the bottom edge: the keyboard reaches up to pixel 1152, and a
  // field below that would be hidden. Without this precondition the test would pass with nothing
  // lifted.
  ASSERT_LT(field.y, static_cast<float>(keyboard)) << "the keyboard would cover the field";
  // The field gets the keyboard first and the screen shrinks afterwards, as the editor has to know
  // which field to bring into view.
  Play("0.1 tap-object NameField\n", 0.2);
  Screen screen = engine().GetScreen();
  screen.keyboardHeight = keyboard;
  engine().SetScreen(screen);
  Step();
  const Vec2 lifted = at("NameField");
  EXPECT_GT(lifted.y, static_cast<float>(keyboard));
  // The save button has to rise by the same number of pixels as the field, within one pixel, or
  // the layout would have been pulled apart.
  EXPECT_NEAR(at("btn_Save").y - save.y, lifted.y - field.y, 1.0f) << "the rest goes up with it";

  screen.keyboardHeight = 0;
  engine().SetScreen(screen);
  Step();
  EXPECT_NEAR(at("NameField").y, field.y, 1.0f);
}

TEST_F(CardEditorTest, AFailedSaveShowsTheProblemAndKeepsWhatWasEntered) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  Play("0.1 drop " + (media / "dog.png").string() + "\n0.2 tap-object NameField\n0.3 type Rex\n", 0.4);
  std::string problem;
  // With the deck deleted the input is still complete, so the save passes the checks for a name
  // and a picture and fails only when it reaches the deck.
  ASSERT_TRUE(decks.DeleteDeck(deck, problem)) << problem;  // gone from under the editor
  EXPECT_FALSE(Editor()->Save());
  ASSERT_NE(Editor(), nullptr);
  EXPECT_FALSE(Editor()->MessageText().empty());
  // The problem shown has to name the deck, so the grown-up can see what could not be found.
  EXPECT_NE(Editor()->MessageText().find(deck), std::string::npos) << Editor()->MessageText();
  EXPECT_EQ(FieldValue("NameField"), "Rex");
  EXPECT_TRUE(Editor()->HasPicture());
  EXPECT_TRUE(watcher->closings.empty());
}

TEST_F(CardEditorTest, WithoutAMicrophoneTheRecorderSaysSoAndTheVoiceSpeaksTheCard) {
  engine().SetMicrophone(nullptr);
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  EXPECT_EQ(Text("AnswerRecorder/Status"), "The voice says the name");
  EXPECT_EQ(Text("QuestionRecorder/Status"), "The voice asks \"What is this?\"");
  // Tapping Record without a microphone only brings up a message; the editor stays usable and the
  // save below goes through.
  Play("0.1 drop " + (media / "dog.png").string() +
           "\n0.2 tap-object NameField\n0.3 type Rex\n0.4 tap-object AnswerRecorder/btn_Record\n",
       0.6);
  EXPECT_EQ(Text("AnswerRecorder/Message"), "No microphone was found.");
  EXPECT_EQ(Text("AnswerRecorder/Status"), "") << "the message takes its place";
  Play("0.1 tap-object btn_Save\n", 0.3);
  ASSERT_EQ(watcher->closings, std::vector<bool>{true});
  const auto cards = Cards();
  ASSERT_EQ(cards.size(), 1u);
  ASSERT_FALSE(cards[0].answerClip.empty()) << "the offline voice says the name";
  const ClipPtr answer = ExpectCardClip(cards[0].answerClip);
  ASSERT_TRUE(answer);
  EXPECT_GT(answer->Length(), 0.2f);
}

TEST_F(CardEditorTest, CancelClosesWithoutSavingAndLeavesNothingBehind) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  // The question is recorded from 0.5 to 2.0 s and Cancel comes at 2.2 s, so a typed name, a
  // picture and a finished recording are all there to be thrown away.
  Play("0.1 drop " + (media / "dog.png").string() + "\n0.2 tap-object NameField\n0.3 type Rex\n" +
           RecordBoth("QuestionRecorder") + "2.2 tap-object btn_Cancel\n",
       2.4);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(watcher->closings, std::vector<bool>{false});
  EXPECT_TRUE(Cards().empty());
  EXPECT_FALSE(fs::exists(InDeck(corner::kScratchFolderName)));
  EXPECT_FALSE(engine().GetKeyboard().Wanted()) << "the keyboard goes with the editor";
}

TEST_F(CardEditorTest, AScratchFolderACrashLeftIsClearedOnOpening) {
  // The leftover is made before the editor opens, in the very folder that the editor is going to
  // use.
  fs::create_directories(InDeck(corner::kScratchFolderName));
  WriteBytes(InDeck(std::string(corner::kScratchFolderName) + "/answer.wav"), "half a recording");
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  // Checked right after opening, before any picture or recording, so a stale answer.wav cannot be
  // taken for a new one.
  EXPECT_FALSE(fs::exists(InDeck(std::string(corner::kScratchFolderName) + "/answer.wav")));
}

// A screen in pixels together with its density, which decides how many pixels a fingertip covers.
struct ScreenCase {
  const char* name;
  int width, height;
  float dpi;
};

class CardEditorScreens : public CardEditorTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // The edges of a rectangle in world units, with the object's path for naming it in failures.
  struct Box {
    std::string what;
    float left, bottom, right, top;
  };
  // The comparisons are strict, so boxes that only touch do not overlap: one from 0 to 2 and one
  // from 2 to 4 may stand side by side.
  static bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
  }
  // Goes through the object and its children and gathers tap areas and text boxes. An inactive
  // object is left out with everything beneath it, so a hidden play button does not count.
  static void Collect(SceneObject& object, const std::string& path, std::vector<Box>& taps, std::vector<Box>& texts) {
    if (!object.ActiveSelf()) return;
    const Vec3 at = object.Position();
    const Vec3 scale = object.WorldScale();
    if (object.GetComponent<scr_button>())
      if (const auto* hit = object.GetComponent<BoxHitArea>()) {
        // The hit area's centre and size are in the object's own units and are scaled to the
        // world. An object at x 3 with scale 2, centre 1 and width 4 has its middle at 5 and
        // reaches from 1 to 9.
        const float cx = at.x + hit->Center().x * scale.x, cy = at.y + hit->Center().y * scale.y;
        const float hw = hit->Size().x * scale.x / 2, hh = hit->Size().y * scale.y / 2;
        taps.push_back({path, cx - hw, cy - hh, cx + hw, cy + hh});
      }
    // A label whose box has no width sets no bounds to check and is skipped. The others are taken
    // as centred on their object.
    if (const auto* label = object.GetComponent<TextLabel>(); label && label->box.x > 0)
      texts.push_back({path, at.x - label->box.x * scale.x / 2, at.y - label->box.y * scale.y / 2,
                       at.x + label->box.x * scale.x / 2, at.y + label->box.y * scale.y / 2});
    for (SceneObject* child : object.Children()) Collect(*child, path + "/" + child->Name(), taps, texts);
  }
};

TEST_P(CardEditorScreens, EveryPartIsOnTheScreenAndEveryButtonTakesAFingertipOfItsOwn) {
  ASSERT_NE(OpenEditor(std::nullopt), nullptr);
  // A recording shows the play buttons too.
  Play(RecordBoth(), 4.2);
  Screen screen;
  screen.Resize(GetParam().width, GetParam().height);
  screen.dpi = GetParam().dpi;
  // The editor was laid out for the fixture's 1080 by 1920 screen, so it has to notice the change
  // and lay itself out again in the next frame.
  engine().SetScreen(screen);  // turned or moved after opening
  Step();

  const Camera* camera = engine().MainCamera();
  ASSERT_NE(camera, nullptr);
  // The orthographic size is half the height of the view. It is read after the step, since the
  // camera's adjustor may change it with the screen. With a size of 6, a height of 1920 gives 160
  // pixels to a unit.
  const float pixelsPerUnit = GetParam().height / (2 * camera->orthographicSize);
  const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * GetParam().width / GetParam().height;
  std::vector<Box> taps, texts;
  Collect(*editorObject, "CardEditor", taps, texts);
  ASSERT_EQ(taps.size(), 9u) << "Cancel, Save, the three fields and the record and play buttons";
  // A fingertip is taken as 9 mm. At 160 dots per inch that is about 57 pixels, which at 160
  // pixels to a unit makes 0.35 units.
  const float fingertip = screen.MillimetresToPixels(9) / pixelsPerUnit;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const Box& a = taps[i];
    SCOPED_TRACE(a.what);
    // The factor 0.999 lets a button that is exactly a fingertip wide pass in spite of float
    // rounding.
    EXPECT_GE(a.right - a.left, fingertip * 0.999f);
    EXPECT_GE(a.top - a.bottom, fingertip * 0.999f);
    // The edges are measured from 0 because the fixture's camera stands at x 0 and y 0.
    EXPECT_GE(a.left, -halfWidth - 1e-3f);
    EXPECT_LE(a.right, halfWidth + 1e-3f);
    EXPECT_GE(a.bottom, -halfHeight - 1e-3f);
    EXPECT_LE(a.top, halfHeight + 1e-3f);
    // Starting from i + 1 compares each pair once and no button with itself.
    for (std::size_t j = i + 1; j < taps.size(); ++j) EXPECT_FALSE(Overlap(a, taps[j])) << "and " << taps[j].what;
  }
  // Upright the picture sits above the name and the question; sideways the name
  // under the picture on the left, the question beside them on the right.
  const Vec3 picture = editorObject->FindChild("PictureFrame")->Position();
  const Vec3 name = editorObject->FindChild("NameField")->Position();
  const Vec3 question = editorObject->FindChild("QuestionField")->Position();
  if (GetParam().width > GetParam().height) {
    // Left of the question by more than half a row, so the picture's middle lies beyond the left
    // edge of the question's row.
    EXPECT_LT(picture.x, question.x - kc::corner::kRowWidth / 2);
    EXPECT_NEAR(picture.x, name.x, 1e-4f);
    EXPECT_GT(picture.y, name.y);
  } else {
    EXPECT_GT(picture.y, name.y);
    EXPECT_GT(picture.y, question.y);
    // Equal heights pass too, within rounding, so the name and the question may stand level; the
    // question just may not come above the name.
    EXPECT_GE(name.y, question.y - 1e-4f) << "the name first";
  }
  for (const Box& text : texts) {
    SCOPED_TRACE(text.what);
    // Texts only have to stay on the screen; unlike the buttons they are not compared with one
    // another.
    EXPECT_GE(text.left, -halfWidth - 1e-3f);
    EXPECT_LE(text.right, halfWidth + 1e-3f);
    EXPECT_GE(text.bottom, -halfHeight - 1e-3f);
    EXPECT_LE(text.top, halfHeight + 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CardEditorScreens,
    ::testing::Values(ScreenCase{"SmallOldPhone", 320, 480, 160}, ScreenCase{"SmallOldPhoneSideways", 480, 320, 160},
                      ScreenCase{"PhoneUpright", 1080, 1920, 160}, ScreenCase{"PhoneSideways", 1920, 1080, 160},
                      ScreenCase{"TallDensePhone", 1170, 2532, 460},
                      ScreenCase{"TallDensePhoneSideways", 2532, 1170, 460},
                      ScreenCase{"TabletUpright", 1536, 2048, 264}, ScreenCase{"TabletSideways", 2048, 1536, 264}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kc::test
