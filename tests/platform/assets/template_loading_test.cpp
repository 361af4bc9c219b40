// Template files: every kind of authored field, the object tree, cloning, the
// template cache and templates that refer to themselves or to each other.
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/core/component_type.h"
#include "platform/core/scene.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Loads JSON templates into components with many kinds of field and checks the values, the object
// tree, clones, caching and error reports. Each type's Describe ties the names used in the files
// to its members, and records nest: a Question sits in an Entry, which sits in an
// EveryFieldHolder. The fixture registers the component types first; Load then gives the stored
// root, and tests walk from there with GetComponent and FindChild. A stored template never wakes,
// whereas a clone made by Instantiate does, and the holder's Awake notes show the difference.
enum class Mood { Calm = 0, Happy = 1, Sleepy = 2 };

// The innermost record, reached through two lists. Its voice may stay null: the cat's second
// question has none.
struct Question {
  std::string text;
  ClipPtr voice;
  static void Describe(RecordBuilder<Question>& r) {
    r.Field("text", &Question::text);
    r.Field("voice", &Question::voice);
  }
};

// A plain record held by value in the holder's list, not a component, so it has no Awake and no
// enabled switch. Its target still has to be followed when a template is cloned, just like a
// reference held directly by a component.
struct Entry {
  std::string cardName;
  int stars = 0;
  Ref<SceneObject> target;
  std::vector<Question> questions;
  static void Describe(RecordBuilder<Entry>& r) {
    r.Field("cardName", &Entry::cardName);
    r.Field("stars", &Entry::stars);
    r.Field("target", &Entry::target);
    r.Field("questions", &Entry::questions);
  }
};

// A small component for typed references to point at. The id lets a test recognize an authored
// marker, since an untouched one has 0.
class FieldMarker : public Component {
  KC_COMPONENT(FieldMarker)
 public:
  static void Describe(TypeBuilder<FieldMarker>& t) { t.Field("id", &FieldMarker::id); }
  int id = 0;
};
KC_DEFINE_COMPONENT(FieldMarker)

class EveryFieldHolder : public Component {
  KC_COMPONENT(EveryFieldHolder)
 public:
  static void Describe(TypeBuilder<EveryFieldHolder>& t);

  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string title;
  Mood mood = Mood::Calm;
  Vec3 offset, shortOffset;
  Vec2 flatOffset;
  Color tint, glass, shade, clearShade;
  ClipPtr sound;
  // Both are expected from pictures, but framed carries its own scale and pivot, so it must be a
  // sprite apart from picture.
  SpritePtr picture, framed;
  FontPtr font;
  // Three kinds of target: the root of another template, the root of the holder's own template,
  // and an object deeper in its own tree. Cloning keeps the first and moves the other two into the
  // clone.
  Ref<SceneObject> prefab, self, slot;
  // The same split for references to components: one marker is in another template, one on the
  // holder's own Tray.
  Ref<FieldMarker> prefabMarker, trayMarker;
  std::vector<int> numbers;
  std::vector<bool> switches;
  std::vector<float> weights;
  std::vector<std::string> words;
  std::vector<Mood> moods;
  std::vector<Vec3> points;
  std::vector<Color> palette;
  std::vector<ClipPtr> sounds;
  std::vector<SpritePtr> pictures;
  std::vector<FontPtr> fonts;
  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<FieldMarker>> markers;
  std::vector<Entry> entries;

  // Not authored: what the component saw when it woke.
  int awakeCalls = 0;
  // Stays 0 if Awake runs before the fields are set; the authored count is -7, so the two cannot
  // be confused.
  int countAtAwake = 0;
  SceneObject* slotAtAwake = nullptr;
  void Awake() override {
    ++awakeCalls;
    countAtAwake = count;
    slotAtAwake = slot.Get();
  }
};
KC_DEFINE_COMPONENT(EveryFieldHolder)

void EveryFieldHolder::Describe(TypeBuilder<EveryFieldHolder>& t) {
  // The string is the key that template files use, so renaming one here means changing the files
  // as well. awakeCalls, countAtAwake and slotAtAwake are deliberately not listed, as they are
  // results and not authored values.
  t.Field("flag", &EveryFieldHolder::flag);
  t.Field("count", &EveryFieldHolder::count);
  t.Field("speed", &EveryFieldHolder::speed);
  t.Field("title", &EveryFieldHolder::title);
  t.Field("mood", &EveryFieldHolder::mood);
  t.Field("offset", &EveryFieldHolder::offset);
  t.Field("shortOffset", &EveryFieldHolder::shortOffset);
  t.Field("flatOffset", &EveryFieldHolder::flatOffset);
  t.Field("tint", &EveryFieldHolder::tint);
  t.Field("glass", &EveryFieldHolder::glass);
  t.Field("shade", &EveryFieldHolder::shade);
  t.Field("clearShade", &EveryFieldHolder::clearShade);
  t.Field("sound", &EveryFieldHolder::sound);
  t.Field("picture", &EveryFieldHolder::picture);
  t.Field("framed", &EveryFieldHolder::framed);
  t.Field("font", &EveryFieldHolder::font);
  t.Field("prefab", &EveryFieldHolder::prefab);
  t.Field("self", &EveryFieldHolder::self);
  t.Field("slot", &EveryFieldHolder::slot);
  t.Field("prefabMarker", &EveryFieldHolder::prefabMarker);
  t.Field("trayMarker", &EveryFieldHolder::trayMarker);
  t.Field("numbers", &EveryFieldHolder::numbers);
  t.Field("switches", &EveryFieldHolder::switches);
  t.Field("weights", &EveryFieldHolder::weights);
  t.Field("words", &EveryFieldHolder::words);
  t.Field("moods", &EveryFieldHolder::moods);
  t.Field("points", &EveryFieldHolder::points);
  t.Field("palette", &EveryFieldHolder::palette);
  t.Field("sounds", &EveryFieldHolder::sounds);
  t.Field("pictures", &EveryFieldHolder::pictures);
  t.Field("fonts", &EveryFieldHolder::fonts);
  t.Field("objects", &EveryFieldHolder::objects);
  t.Field("markers", &EveryFieldHolder::markers);
  t.Field("entries", &EveryFieldHolder::entries);
}

constexpr const char* kEveryField = "loader/templates/every_field.json";
constexpr const char* kPrefab = "loader/templates/prefab.json";
constexpr const char* kBeep = "loader/sounds/beep_quarter_second.wav";

class TemplateLoadingTest : public test::EngineTest {
 protected:
  TemplateLoadingTest() {
    // Both types must be known before the first load, because the template files name them.
    engine().Registry().Register<FieldMarker>();
    engine().Registry().Register<EveryFieldHolder>();
  }
  Assets& assets() { return engine().GetAssets(); }

  // The root of a template that must load; a failure ends the test naming the file.
  SceneObject& Load(const std::string& path) {
    SceneObject* root = assets().LoadTemplate(path);
    // A throw is used because the gtest ASSERT macros need a function returning void, and a
    // reference cannot stand for a missing template. gtest reports the exception as a failure of
    // that test.
    if (!root) throw std::runtime_error("template did not load: " + path);
    return *root;
  }

  // Counts problems, not occurrences: a problem that contains the text twice adds one.
  int ProblemsMentioning(const std::string& part) {
    int n = 0;
    for (const auto& p : assets().Problems())
      if (p.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(TemplateLoadingTest, ReadsEveryKindOfField) {
  SceneObject& board = Load(kEveryField);
  // Checked before the values, so a field that could not be read shows up with the loader's own
  // message first.
  EXPECT_THAT(assets().Problems(), IsEmpty());
  auto* h = board.GetComponent<EveryFieldHolder>();
  ASSERT_NE(h, nullptr);

  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->count, -7);
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  EXPECT_EQ(h->title, "Farm animals");
  EXPECT_EQ(h->mood, Mood::Sleepy);
  EXPECT_EQ(h->offset, Vec3(0.5f, -1, 4));
  EXPECT_EQ(h->shortOffset, Vec3(5, 6, 0));
  EXPECT_EQ(h->flatOffset, (Vec2{7, 8}));

  // A byte of 128 gives about 0.502 and not 0.5, and these colors are compared exactly, so the
  // expected value is divided the same way in float. The 0.5 in clearShade below is a different
  // number.
  EXPECT_EQ(h->tint, (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(h->glass, (Color{0, 1, 0, 128 / 255.0f}));
  EXPECT_EQ(h->shade, (Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(h->clearShade, (Color{0, 0, 1, 0.5f}));

  ASSERT_NE(h->sound, nullptr);
  // The clip's name is the file name without its folder and extension.
  EXPECT_EQ(h->sound->name, "beep_quarter_second");
  ASSERT_NE(h->picture, nullptr);
  EXPECT_EQ(h->picture->path, "loader/pictures/dot_4x2.png");
  EXPECT_EQ(h->picture->width, 4);
  EXPECT_EQ(h->picture->height, 2);
  EXPECT_FLOAT_EQ(h->picture->pixelsPerUnit, 100);
  EXPECT_EQ(h->picture->pivot, (Vec2{0.5f, 0.5f}));
  ASSERT_NE(h->framed, nullptr);
  // The scale belongs to the sprite, not to the file: at 2 pixels per unit a picture of 4 by 2
  // pixels covers 2 by 1 units, at 100 only 0.04 by 0.02.
  EXPECT_FLOAT_EQ(h->framed->pixelsPerUnit, 2);
  EXPECT_EQ(h->framed->pivot, (Vec2{0, 1}));
  ASSERT_NE(h->font, nullptr);
  EXPECT_EQ(h->font->path, "loader/fonts/placeholder.ttf");

  SceneObject& prefab = Load(kPrefab);
  SceneObject* tray = board.FindChild("Tray");
  ASSERT_NE(tray, nullptr);
  SceneObject* slot = tray->FindChild("Slot");
  // Compares addresses: the field must hold the stored template itself, not a second copy of it.
  EXPECT_EQ(h->prefab.Get(), &prefab);
  // The field is typed as a component, so it gets the marker found on the other template and not
  // that template's root.
  EXPECT_EQ(h->prefabMarker.Get(), prefab.GetComponent<FieldMarker>());
  EXPECT_EQ(h->self.Get(), &board);
  EXPECT_EQ(h->slot.Get(), slot);
  EXPECT_EQ(h->trayMarker.Get(), tray->GetComponent<FieldMarker>());

  EXPECT_THAT(h->numbers, ElementsAre(1, 2, 3));
  EXPECT_THAT(h->switches, ElementsAre(true, false, true));
  EXPECT_THAT(h->weights, ElementsAre(0.5f, 2.0f));
  EXPECT_THAT(h->words, ElementsAre("cat", "dog"));
  EXPECT_THAT(h->moods, ElementsAre(Mood::Happy, Mood::Calm));
  EXPECT_THAT(h->points, ElementsAre(Vec3(1, 2, 3), Vec3(4, 5, 0)));
  EXPECT_THAT(h->palette, ElementsAre(Color{0, 0, 0, 1}, Color{1, 1, 1, 0.5f}));
  ASSERT_EQ(h->sounds.size(), 2u);
  EXPECT_EQ(h->sounds[0], h->sound);  // one decoded clip, shared
  // A null entry keeps its place in the list, so the positions of the other entries stay as
  // authored.
  EXPECT_EQ(h->sounds[1], nullptr);
  // Sharing holds for sprites too: the list has the very sprite of the picture field.
  EXPECT_THAT(h->pictures, ElementsAre(h->picture));
  EXPECT_THAT(h->fonts, ElementsAre(h->font));
  ASSERT_EQ(h->objects.size(), 4u);
  EXPECT_EQ(h->objects[0].Get(), tray);
  EXPECT_EQ(h->objects[1].Get(), slot);
  EXPECT_EQ(h->objects[2].Get(), &prefab);
  // An empty reference also counts as an entry, which is why the list has four and not three.
  EXPECT_FALSE(h->objects[3].Exists());
  ASSERT_EQ(h->markers.size(), 2u);
  EXPECT_EQ(h->markers[0].Get(), tray->GetComponent<FieldMarker>());
  EXPECT_EQ(h->markers[1].Get(), prefab.GetComponent<FieldMarker>());

  ASSERT_EQ(h->entries.size(), 2u);
  const Entry& cat = h->entries[0];
  EXPECT_EQ(cat.cardName, "cat");
  EXPECT_EQ(cat.stars, 3);
  // A reference inside a record inside a list reaches the same object as the slot field of the
  // component.
  EXPECT_EQ(cat.target.Get(), slot);
  ASSERT_EQ(cat.questions.size(), 2u);
  EXPECT_EQ(cat.questions[0].text, "Where is the cat?");
  // Even two lists deep, the voice is the one shared clip.
  EXPECT_EQ(cat.questions[0].voice, h->sound);
  EXPECT_EQ(cat.questions[1].text, "What does the cat say?");
  EXPECT_EQ(cat.questions[1].voice, nullptr);
  EXPECT_EQ(h->entries[1].cardName, "dog");
  EXPECT_EQ(h->entries[1].stars, 0);
  // A record without questions gets an empty list, and nothing is carried over from the entry
  // before it.
  EXPECT_THAT(h->entries[1].questions, IsEmpty());
}

TEST_F(TemplateLoadingTest, BuildsTheObjectTreeAsAStoredTemplate) {
  SceneObject& board = Load(kEveryField);
  EXPECT_TRUE(board.IsTemplate());
  EXPECT_EQ(board.Name(), "Board");
  EXPECT_EQ(board.LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(board.LocalScale(), Vec3(2, 3, 1));
  EXPECT_FALSE(board.ActiveSelf());

  ASSERT_EQ(board.Children().size(), 2u);
  SceneObject& tray = *board.Children()[0];
  EXPECT_EQ(tray.Name(), "Tray");
  EXPECT_EQ(tray.Parent(), &board);
  EXPECT_TRUE(tray.IsTemplate());
  EXPECT_EQ(tray.LocalPosition(), Vec3(0, -1, 0));
  EXPECT_EQ(tray.LocalScale(), Vec3::One());
  // ActiveSelf is the object's own switch, so Tray is on although its parent Board is off.
  EXPECT_TRUE(tray.ActiveSelf());
  ASSERT_EQ(tray.Children().size(), 1u);
  EXPECT_EQ(tray.Children()[0]->Name(), "Slot");
  EXPECT_FALSE(tray.Children()[0]->ActiveSelf());
  EXPECT_EQ(tray.Children()[0]->LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(board.Children()[1]->Name(), "Label");

  // Components in file order; "enabled" is not a field but the component's switch.
  ASSERT_EQ(board.Components().size(), 2u);
  // The casts go by position to prove the order; GetComponent would find the holder wherever it
  // stood.
  EXPECT_NE(dynamic_cast<EveryFieldHolder*>(board.Components()[0].get()), nullptr);
  auto* marker = dynamic_cast<FieldMarker*>(board.Components()[1].get());
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->id, 1);
  // The marker is switched off while the holder on the same object stays on, so the switch belongs
  // to each component.
  EXPECT_FALSE(marker->IsEnabled());
  EXPECT_TRUE(board.GetComponent<EveryFieldHolder>()->IsEnabled());

  // A template is only cloned: it never wakes and the scene does not see it.
  EXPECT_EQ(board.GetComponent<EveryFieldHolder>()->awakeCalls, 0);
  EXPECT_EQ(scene().Find("Board"), nullptr);
  EXPECT_EQ(scene().Find("Tray"), nullptr);
}

TEST_F(TemplateLoadingTest, CloneCopiesFieldsAndPointsInsideReferencesIntoTheClone) {
  SceneObject& board = Load(kEveryField);
  // Loaded here to compare addresses: the clone must go on pointing at this stored template.
  SceneObject& prefab = Load(kPrefab);
  SceneObject& clone = scene().Instantiate(board, Vec3(5, 0, 0));

  EXPECT_FALSE(clone.IsTemplate());
  EXPECT_EQ(clone.Name(), "Board");
  // The position passed to Instantiate replaces the authored (1, 2, 3), while the authored scale
  // is kept.
  EXPECT_EQ(clone.LocalPosition(), Vec3(5, 0, 0));
  EXPECT_EQ(clone.LocalScale(), Vec3(2, 3, 1));
  SceneObject* tray = clone.FindChild("Tray");
  ASSERT_NE(tray, nullptr);
  SceneObject* slot = tray->FindChild("Slot");
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(slot->ActiveSelf());

  auto* h = clone.GetComponent<EveryFieldHolder>();
  auto* original = board.GetComponent<EveryFieldHolder>();
  ASSERT_NE(h, nullptr);
  // A clone has components of its own, so changing its fields leaves the template as it was.
  EXPECT_NE(h, original);
  EXPECT_EQ(h->count, -7);
  EXPECT_EQ(h->title, "Farm animals");
  EXPECT_EQ(h->mood, Mood::Sleepy);
  EXPECT_EQ(h->tint, original->tint);
  EXPECT_THAT(h->switches, ElementsAre(true, false, true));
  EXPECT_THAT(h->points, ElementsAre(Vec3(1, 2, 3), Vec3(4, 5, 0)));
  EXPECT_EQ(h->sound, original->sound);  // media is shared
  EXPECT_EQ(h->framed, original->framed);
  EXPECT_EQ(h->font, original->font);

  // References into the cloned tree follow the clone; the rest keep their target.
  EXPECT_EQ(h->self.Get(), &clone);
  // The target is the clone's Slot, fetched above through the clone's own Tray; a plain copy of
  // the field would still point into the template.
  EXPECT_EQ(h->slot.Get(), slot);
  EXPECT_EQ(h->trayMarker.Get(), tray->GetComponent<FieldMarker>());
  EXPECT_EQ(h->prefab.Get(), &prefab);
  EXPECT_EQ(h->prefabMarker.Get(), prefab.GetComponent<FieldMarker>());
  ASSERT_EQ(h->objects.size(), 4u);
  // Each entry of a list is judged by itself: the first two move into the clone, the third stays
  // with the other template.
  EXPECT_EQ(h->objects[0].Get(), tray);
  EXPECT_EQ(h->objects[1].Get(), slot);
  EXPECT_EQ(h->objects[2].Get(), &prefab);
  ASSERT_EQ(h->markers.size(), 2u);
  EXPECT_EQ(h->markers[0].Get(), tray->GetComponent<FieldMarker>());
  ASSERT_EQ(h->entries.size(), 2u);
  // The same must hold for a reference that sits in a record of a list.
  EXPECT_EQ(h->entries[0].target.Get(), slot);
  ASSERT_EQ(h->entries[0].questions.size(), 2u);
  EXPECT_EQ(h->entries[0].questions[0].text, "Where is the cat?");

  // The clone wakes once, with its fields already set.
  EXPECT_EQ(h->awakeCalls, 1);
  // The authored value, not the initial 0, was already there when Awake ran.
  EXPECT_EQ(h->countAtAwake, -7);
  // References had been moved by then too: Awake saw the clone's Slot, not the template's.
  EXPECT_EQ(h->slotAtAwake, slot);

  auto* marker = clone.GetComponent<FieldMarker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->id, 1);
  // The enabled switch is copied although it is not one of the described fields.
  EXPECT_FALSE(marker->IsEnabled());
}

TEST_F(TemplateLoadingTest, LoadsEachFileOnce) {
  SceneObject& board = Load(kEveryField);
  // The count is taken after the first load and compared at the end, so the test is about what
  // repeated loads add, whatever the first one reported.
  const std::size_t problems = assets().Problems().size();
  // The same address means that the second call returned the stored template instead of reading a
  // new one.
  EXPECT_EQ(&Load(kEveryField), &board);
  // The prefab was loaded as a field of the board; asking for it finds the same one.
  EXPECT_EQ(&Load(kPrefab), board.GetComponent<EveryFieldHolder>()->prefab.Get());
  EXPECT_EQ(assets().Problems().size(), problems);
}

TEST_F(TemplateLoadingTest, TemplateReferringToItselfGetsItsOwnRoot) {
  // The root has to be findable while its own fields are still being read; otherwise the reference
  // would start the same load again without end.
  SceneObject& looping = Load("loader/templates/refers_to_itself.json");
  EXPECT_THAT(assets().Problems(), IsEmpty());
  auto* h = looping.GetComponent<EveryFieldHolder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->prefab.Get(), &looping);
  EXPECT_EQ(h->count, 1);  // fields after the reference still load
}

TEST_F(TemplateLoadingTest, TemplatesReferringToEachOtherLoadBoth) {
  // Loading Ping brings in Pong, whose reference leads back to a Ping that is not finished yet.
  SceneObject& ping = Load("loader/templates/ping.json");
  EXPECT_THAT(assets().Problems(), IsEmpty());
  // Pong is already stored by now, so this only fetches it for the comparisons below.
  SceneObject& pong = Load("loader/templates/pong.json");
  auto* fromPing = ping.GetComponent<EveryFieldHolder>();
  auto* fromPong = pong.GetComponent<EveryFieldHolder>();
  ASSERT_NE(fromPing, nullptr);
  ASSERT_NE(fromPong, nullptr);
  EXPECT_EQ(fromPing->prefab.Get(), &pong);
  EXPECT_EQ(fromPong->prefab.Get(), &ping);
  // Ping's marker comes after the component that Pong's reference reaches it through.
  EXPECT_EQ(fromPing->prefabMarker.Get(), pong.GetComponent<FieldMarker>());
  // The harder direction: Pong is read in the middle of Ping's load, so a marker of Ping that does
  // not exist yet must still end up in this field.
  EXPECT_EQ(fromPong->prefabMarker.Get(), ping.GetComponent<FieldMarker>());
}

TEST_F(TemplateLoadingTest, MissingTemplateIsReportedOnceAndEachReferenceNamesItsField) {
  SceneObject& hopeful = Load("loader/templates/uses_missing.json");
  // The third request for the same missing file, after the two references in the template; it
  // gives null and must not add another report.
  EXPECT_EQ(assets().LoadTemplate("loader/templates/missing.json"), nullptr);

  // The field problems put a quote after the file name, so this text matches only the report about
  // the file itself.
  EXPECT_EQ(ProblemsMentioning("loader/templates/missing.json: file not found"), 1);
  // Two are expected because each of the two components has its own failed reference, and each has
  // to be traceable to its field.
  EXPECT_EQ(ProblemsMentioning("loader/templates/uses_missing.json: object \"Hopeful\" (EveryFieldHolder): field "
                               "\"prefab\": cannot load template \"loader/templates/missing.json\""),
            2);
  EXPECT_TRUE(Logged(LogLevel::Error, "loader/templates/missing.json: file not found"));

  // Both components and their other fields still load.
  ASSERT_EQ(hopeful.Components().size(), 2u);
  // static_cast does not check the type, so these lines rely on both components being
  // EveryFieldHolder. The counts 5 and 6 also show which component is which.
  EXPECT_EQ(static_cast<EveryFieldHolder&>(*hopeful.Components()[0]).count, 5);
  EXPECT_EQ(static_cast<EveryFieldHolder&>(*hopeful.Components()[1]).count, 6);
  EXPECT_FALSE(static_cast<EveryFieldHolder&>(*hopeful.Components()[0]).prefab.Exists());
}

TEST_F(TemplateLoadingTest, BrokenTemplateIsReportedOnce) {
  EXPECT_EQ(assets().LoadTemplate("loader/templates/broken.json"), nullptr);
  // The second request must give null again from the remembered failure, without parsing the file
  // and reporting it anew.
  EXPECT_EQ(assets().LoadTemplate("loader/templates/broken.json"), nullptr);
  // An ASSERT, because the lines below read the first problem and need it to exist.
  ASSERT_EQ(assets().Problems().size(), 1u);
  EXPECT_THAT(assets().Problems()[0], HasSubstr("loader/templates/broken.json:"));
  // Only the fixed part is checked; what follows the bracket is left open, so a change in its
  // wording does not break the test.
  EXPECT_THAT(assets().Problems()[0], HasSubstr(": not valid JSON ("));
}

}  // namespace
}  // namespace kc
