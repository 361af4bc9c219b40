// Faults in content files: each is reported once, naming the file, the object,
// the component and the field, and everything else in the file still loads.
// Paths that would leave the asset folder are refused without reading anything.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include "platform/assets/assets.h"
#include "platform/core/component_type.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// The innermost record of the probe: a sound inside a question inside a card inside a list, which
// lets cases check that a message spells the whole way down, as in cards[2].questions[0].voice.
struct Question {
  std::string text;
  ClipPtr voice;
  static void Describe(RecordBuilder<Question>& r) {
    r.Field("text", &Question::text);
    r.Field("voice", &Question::voice);
  }
};

struct Card {
  std::string name;
  std::vector<Question> questions;
  static void Describe(RecordBuilder<Card>& r) {
    r.Field("name", &Card::name);
    r.Field("questions", &Card::questions);
  }
};

// Has no fields: it only has to be there or not. The child Good carries one and Plain does not, so
// a reference to #Plain finds its object but not the component.
class ErrorMarker : public Component {
  KC_COMPONENT(ErrorMarker)
 public:
  static void Describe(TypeBuilder<ErrorMarker>&) {}
};
KC_DEFINE_COMPONENT(ErrorMarker)

class ErrorProbe : public Component {
  KC_COMPONENT(ErrorProbe)
 public:
  // One field for each kind of value that the cases feed with bad input. A key that is neither
  // described here nor common to components, as enabled is, gets reported as an unknown field.
  static void Describe(TypeBuilder<ErrorProbe>& t) {
    t.Field("value", &ErrorProbe::value);
    t.Field("count", &ErrorProbe::count);
    t.Field("speed", &ErrorProbe::speed);
    t.Field("flag", &ErrorProbe::flag);
    t.Field("tint", &ErrorProbe::tint);
    t.Field("offset", &ErrorProbe::offset);
    t.Field("picture", &ErrorProbe::picture);
    t.Field("sound", &ErrorProbe::sound);
    t.Field("font", &ErrorProbe::font);
    t.Field("target", &ErrorProbe::target);
    t.Field("marker", &ErrorProbe::marker);
    t.Field("card", &ErrorProbe::card);
    t.Field("cards", &ErrorProbe::cards);
  }
  int value = 0;  // every case sets it, to show the good fields still load
  int count = 0;
  float speed = 0;
  bool flag = false;
  Color tint;
  Vec3 offset;
  SpritePtr picture;
  ClipPtr sound;
  FontPtr font;
  // Set from an object's path within the same file after a #, as in #Missing/Object, or from the
  // path of a file, which is why the unsafe path tests try this field too.
  Ref<SceneObject> target;
  Ref<ErrorMarker> marker;
  Card card;
  std::vector<Card> cards;
};
KC_DEFINE_COMPONENT(ErrorProbe)

// An asset folder the test writes, inside a folder whose other files content
// must never reach.
struct ContentFolder {
  // Must stay above assets: members are initialised in the order they are declared, and assets is
  // built from top's path.
  test::TempDir top;
  fs::path assets = top.Path() / "assets";

  ContentFolder() { fs::create_directories(assets); }

  void Write(const fs::path& path, const std::string& bytes) const {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed before the next statement can
    // load it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void CopyFixture(const std::string& fixture, const fs::path& to) const {
    fs::create_directories(to.parent_path());
    // copy_file throws when the target exists already, so each target may be copied to only once
    // in a test.
    fs::copy_file(fs::path(KC_TEST_FIXTURES) / "assets/loader" / fixture, to);
  }
};

// ContentFolder comes first so the folder exists before the engine is made on it.
class ContentFolderTest : protected ContentFolder, public test::EngineTest {
 protected:
  ContentFolderTest() : ContentFolder(), EngineTest(assets.string()) {
    // The types have to be known before a test loads a template; otherwise every probe would be
    // reported as an unknown component type.
    engine().Registry().Register<ErrorProbe>();
    engine().Registry().Register<ErrorMarker>();
    CopyFixture("pictures/dot_4x2.png", assets / "pictures/dot.png");
    // A grey opaque picture whose narrower side is 6 pixels, which decides the border cases: 2 is
    // less than half of 6 and fits, 3 is exactly half and is refused.
    const std::vector<std::uint32_t> grey(8 * 6, 0xff808080);
    stbi_write_png((assets / "pictures/box.png").c_str(), 8, 6, 4, grey.data(), 8 * 4);  // 8 x 6
    CopyFixture("pictures/not_a_picture.png", assets / "pictures/text.png");
    CopyFixture("pictures/bitmap_named_png.png", assets / "pictures/bitmap.png");
    CopyFixture("sounds/not_a_sound.wav", assets / "sounds/text.wav");
    // Names of files that are not files: reading them would fail, block or never end.
    fs::create_directories(assets / "fonts/folder.ttf");
    fs::create_directories(assets / "sounds");
    // Opening a pipe for reading waits for a writer, and none ever comes here, so a loader that
    // opened it without looking at the kind of file would hang the test.
    EXPECT_EQ(::mkfifo((assets / "sounds/pipe.wav").c_str(), 0644), 0);
    fs::create_symlink("dot.png", assets / "pictures/alias.png");  // a link that stays inside
  }
  Assets& Content() { return engine().GetAssets(); }
};

// ---- Faults in a template file ------------------------------------------

struct ErrorCase {
  // Becomes the last part of the test's name, so it must be unique in its table and made of
  // letters, digits and underscores.
  const char* name;
  std::string json;     // written to cases/case.json
  // Compared in full with the only problem reported; an empty text means the file must load
  // without any.
  std::string problem;  // the whole message
  // What else the case shows, such as the bad field keeping its default.
  std::function<void(const ErrorProbe& root)> check = nullptr;
  // False when the children key itself is the fault, as then no child can be read.
  bool hasGoodChild = true;
};

// GoogleTest finds this by argument type and shows the name on failure, in place of a dump of the
// struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// A template whose root carries the probe with `fields` (after the components
// `componentsBefore`, with the object keys `objectKeys`), next to good children.
std::string ProbeWith(const std::string& fields, const std::string& objectKeys = "",
                      const std::string& componentsBefore = "") {
  // The pieces are joined as text, so the commas matter: fields gets its leading comma here and
  // must not bring one, while objectKeys and componentsBefore must each end in a comma when they
  // are not empty. With "flag": 1 as fields, the probe becomes {"type": "ErrorProbe", "value": 42,
  // "flag": 1}.
  return R"({"name": "Root", )" + objectKeys + R"("components": [)" + componentsBefore +
         R"({"type": "ErrorProbe", "value": 42)" + (fields.empty() ? "" : ", " + fields) +
         R"(}], "children": [{"name": "Good", "components": [{"type": "ErrorProbe", "value": 7},
                                                              {"type": "ErrorMarker"}]},
                              {"name": "Plain"}]})";
}

// The start that faults in a field of the root's probe share: the file, the object and the
// component type. A fault in a child, in the object itself or in the component list needs its
// message written out instead.
std::string FieldProblem(const std::string& rest) {
  return "cases/case.json: object \"Root\" (ErrorProbe): " + rest;
}

// The range of a 32-bit int. The case with 3000000000 lies above it and must be refused, not
// wrapped into a negative number; 2.5 must be refused, not rounded.
const char* const kWholeNumber = "expected a whole number from -2147483648 to 2147483647";

// Each entry has one fault at most, as the test compares the whole problem list with this one
// message. The two entries with an empty problem, a border that fits and a picture through a link
// inside the folder, show that the rules next to them do not refuse good input.
const ErrorCase kTemplateCases[] = {
    // Fields of a component.
    {"UnknownField", ProbeWith(R"("colour": "#ffffff")"), FieldProblem("field \"colour\": unknown field")},
    {"StringForWholeNumber", ProbeWith(R"("count": "three")"), FieldProblem(std::string("field \"count\": ") + kWholeNumber),
     [](const ErrorProbe& p) { EXPECT_EQ(p.count, 0); }},
    {"FractionForWholeNumber", ProbeWith(R"("count": 2.5)"), FieldProblem(std::string("field \"count\": ") + kWholeNumber)},
    {"WholeNumberTooBig", ProbeWith(R"("count": 3000000000)"), FieldProblem(std::string("field \"count\": ") + kWholeNumber),
     [](const ErrorProbe& p) { EXPECT_EQ(p.count, 0); }},
    {"StringForNumber", ProbeWith(R"("speed": "fast")"), FieldProblem("field \"speed\": expected a number")},
    {"NumberForBool", ProbeWith(R"("flag": 1)"), FieldProblem("field \"flag\": expected true or false")},
    {"BadHexColour", ProbeWith(R"("tint": "#ff00zz")"),
     FieldProblem("field \"tint\": expected a colour like \"#ffcc00\", got \"#ff00zz\""),
     [](const ErrorProbe& p) { EXPECT_EQ(p.tint, Color{}); }},
    {"ShortHexColour", ProbeWith(R"("tint": "#fff")"),
     FieldProblem("field \"tint\": expected a colour like \"#ffcc00\", got \"#fff\"")},
    {"ColourListTooShort", ProbeWith(R"("tint": [1, 0.5])"),
     FieldProblem("field \"tint\": expected \"#rrggbb\" or [r, g, b] or [r, g, b, a]")},
    {"ColourOutOfRange", ProbeWith(R"("tint": [255, 0, 0])"),
     FieldProblem("field \"tint\": colour values lie between 0 and 1"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.tint, Color{}); }},
    {"Vec3ElementNotANumber", ProbeWith(R"("offset": [1, "up", 0])"), FieldProblem("field \"offset\": expected a number"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.offset, Vec3::Zero()); }},
    {"Vec3WrongSize", ProbeWith(R"("offset": [1])"), FieldProblem("field \"offset\": expected [x, y] or [x, y, z]")},
    {"ObjectForAVec3", ProbeWith(R"("offset": {"x": 1, "y": 2})"),
     FieldProblem("field \"offset\": expected [x, y] or [x, y, z]")},
    {"MissingPicture", ProbeWith(R"("picture": "pictures/missing.png")"),
     FieldProblem("field \"picture\": pictures/missing.png: file not found"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.picture, nullptr); }},
    {"TextNamedPng", ProbeWith(R"("picture": "pictures/text.png")"),
     FieldProblem("field \"picture\": pictures/text.png: not a PNG picture")},
    {"BitmapNamedPng", ProbeWith(R"("picture": "pictures/bitmap.png")"),
     FieldProblem("field \"picture\": pictures/bitmap.png: not a PNG picture"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.picture, nullptr); }},
    {"PictureOfNoPixelsPerUnit", ProbeWith(R"("picture": {"image": "pictures/dot.png", "pixelsPerUnit": 0})"),
     FieldProblem("field \"picture\": pixelsPerUnit must be a number from 1 to 100000")},
    {"PixelsPerUnitThatWouldBeInfinite", ProbeWith(R"("picture": {"image": "pictures/dot.png", "pixelsPerUnit": 1e308})"),
     FieldProblem("field \"picture\": pixelsPerUnit must be a number from 1 to 100000"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.picture, nullptr); }},
    {"PixelsPerUnitAbsurdlySmall", ProbeWith(R"("picture": {"image": "pictures/dot.png", "pixelsPerUnit": 1e-30})"),
     FieldProblem("field \"picture\": pixelsPerUnit must be a number from 1 to 100000")},
    {"BorderThatFits", ProbeWith(R"("picture": {"image": "pictures/box.png", "border": 2})"), "",
     [](const ErrorProbe& p) {
       ASSERT_NE(p.picture, nullptr);
       EXPECT_EQ(p.picture->border, 2);
     }},
    {"BorderOfHalfThePicture", ProbeWith(R"("picture": {"image": "pictures/box.png", "border": 3})"),
     FieldProblem("field \"picture\": pictures/box.png: its border (3) must be less than half its narrower side "
                  "(8 x 6 pixels)"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.picture, nullptr); }},
    {"BorderOfAFraction", ProbeWith(R"("picture": {"image": "pictures/box.png", "border": 1.5})"),
     FieldProblem("field \"picture\": border must be a whole number of pixels from 0 to 8192")},
    {"NegativeBorder", ProbeWith(R"("picture": {"image": "pictures/box.png", "border": -1})"),
     FieldProblem("field \"picture\": border must be a whole number of pixels from 0 to 8192")},
    {"BorderAsText", ProbeWith(R"("picture": {"image": "pictures/box.png", "border": "wide"})"),
     FieldProblem("field \"picture\": border must be a whole number of pixels from 0 to 8192")},
    {"PictureThroughALinkInside", ProbeWith(R"("picture": {"image": "pictures/alias.png", "pixelsPerUnit": 4})"), "",
     [](const ErrorProbe& p) {
       ASSERT_NE(p.picture, nullptr);
       EXPECT_EQ(p.picture->width, 4);
     }},
    {"NumberBeyondAFloat", ProbeWith(R"("speed": 1e308)"),
     FieldProblem("field \"speed\": expected a number within the range of a float"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.speed, 0); }},
    {"Vec3ElementBeyondAFloat", ProbeWith(R"("offset": [1, -1e39, 0])"),
     FieldProblem("field \"offset\": expected a number within the range of a float"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.offset, Vec3::Zero()); }},
    {"FontThatIsAFolder", ProbeWith(R"("font": "fonts/folder.ttf")"),
     FieldProblem("field \"font\": fonts/folder.ttf: cannot read: is a folder, not a file"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.font, nullptr); }},
    {"SoundThatIsAPipe", ProbeWith(R"("sound": "sounds/pipe.wav")"),
     FieldProblem("field \"sound\": sounds/pipe.wav: cannot read: not a regular file")},
    {"PictureWithUnknownKey", ProbeWith(R"("picture": {"image": "pictures/dot.png", "pivott": [0, 0]})"),
     FieldProblem("field \"picture\": unknown sprite key \"pivott\"")},
    {"MissingSound", ProbeWith(R"("sound": "sounds/missing.wav")"),
     FieldProblem("field \"sound\": sounds/missing.wav: file not found")},
    {"SoundThatIsNotASound", ProbeWith(R"("sound": "sounds/text.wav")"),
     FieldProblem("field \"sound\": sounds/text.wav: not a RIFF/WAVE file"),
     [](const ErrorProbe& p) { EXPECT_EQ(p.sound, nullptr); }},
    {"PictureAsSound", ProbeWith(R"("sound": "pictures/dot.png")"),
     FieldProblem("field \"sound\": pictures/dot.png: not a sound file (.wav or .ogg)")},
    {"MissingFont", ProbeWith(R"("font": "fonts/missing.ttf")"),
     FieldProblem("field \"font\": fonts/missing.ttf: file not found")},
    {"MissingObject", ProbeWith(R"("target": "#Missing/Object")"),
     FieldProblem("field \"target\": no object \"Missing/Object\" in this file"),
     [](const ErrorProbe& p) { EXPECT_FALSE(p.target.Exists()); }},
    {"ObjectLackingTheComponent", ProbeWith(R"("marker": "#Plain")"),
     FieldProblem("field \"marker\": object \"Plain\" has no ErrorMarker"),
     [](const ErrorProbe& p) { EXPECT_FALSE(p.marker.Exists()); }},
    {"ListForARecord", ProbeWith(R"("card": ["cat"])"), FieldProblem("field \"card\": expected an object with named fields")},
    {"ObjectForAList", ProbeWith(R"("cards": {"name": "cat"})"), FieldProblem("field \"cards\": expected a list")},
    {"UnknownFieldOfARecord", ProbeWith(R"("card": {"nam": "cat", "name": "dog"})"),
     FieldProblem("field \"card.nam\": unknown field"), [](const ErrorProbe& p) { EXPECT_EQ(p.card.name, "dog"); }},
    {"BadFieldDeepInAList",
     ProbeWith(R"("cards": [{"name": "a"}, {"name": "b"},
                            {"name": "c", "questions": [{"voice": 5, "text": "q"}, {"text": "r"}]},
                            {"name": "d"}])"),
     FieldProblem("field \"cards[2].questions[0].voice\": expected the path of a sound file"),
     [](const ErrorProbe& p) {
       // Only the bad voice is lost: its question, its card and the cards after it load.
       ASSERT_EQ(p.cards.size(), 4u);
       EXPECT_EQ(p.cards[2].name, "c");
       ASSERT_EQ(p.cards[2].questions.size(), 2u);
       EXPECT_EQ(p.cards[2].questions[0].text, "q");
       EXPECT_EQ(p.cards[2].questions[1].text, "r");
       EXPECT_EQ(p.cards[3].name, "d");
     }},
    {"MissingSoundDeepInAList",
     ProbeWith(R"("cards": [{"name": "a"}, {"name": "b", "questions": [{"voice": "sounds/missing.wav", "text": "q"}]}])"),
     FieldProblem("field \"cards[1].questions[0].voice\": sounds/missing.wav: file not found"),
     [](const ErrorProbe& p) {
       ASSERT_EQ(p.cards.size(), 2u);
       ASSERT_EQ(p.cards[1].questions.size(), 1u);
       EXPECT_EQ(p.cards[1].questions[0].text, "q");
     }},
    {"EnabledNotABool", ProbeWith(R"("enabled": "no")"), FieldProblem("field \"enabled\": expected true or false"),
     [](const ErrorProbe& p) { EXPECT_TRUE(p.IsEnabled()); }},

    // Objects and components.
    {"UnknownComponentType", ProbeWith("", "", R"({"type": "NoSuchThing"}, )"),
     "cases/case.json: object \"Root\": unknown component type \"NoSuchThing\""},
    {"ComponentWithoutType", ProbeWith("", "", R"({"value": 1}, )"),
     "cases/case.json: object \"Root\": a component needs \"type\""},
    {"ListForAComponent", ProbeWith("", "", R"(["ErrorProbe"], )"),
     "cases/case.json: object \"Root\": expected a component: { \"type\": ..., fields... }"},
    {"BadPosition", ProbeWith("", R"("position": "left", )"),
     "cases/case.json: object \"Root\": field \"position\": expected [x, y] or [x, y, z]"},
    {"ActiveNotABool", ProbeWith("", R"("active": 1, )"), "cases/case.json: object \"Root\": \"active\" must be true or false"},
    {"UnknownObjectKey", ProbeWith("", R"("colour": "#ffffff", )"), "cases/case.json: object \"Root\": unknown key \"colour\""},
    {"ListForAChild",
     R"({"name": "Root", "components": [{"type": "ErrorProbe", "value": 42}],
         "children": [["Good"], {"name": "Good", "components": [{"type": "ErrorProbe", "value": 7}]}]})",
     "cases/case.json: object \"Object\": expected an object with \"name\", \"components\" and \"children\""},
    {"BadFieldOfAGrandchild",
     R"({"name": "Root", "components": [{"type": "ErrorProbe", "value": 42}],
         "children": [{"name": "Good", "components": [{"type": "ErrorProbe", "value": 7}],
                       "children": [{"name": "Deep", "components": [{"type": "ErrorProbe", "count": "many"}]}]}]})",
     std::string("cases/case.json: object \"Good/Deep\" (ErrorProbe): field \"count\": ") + kWholeNumber},
    {"ChildrenNotAList",
     R"({"name": "Root", "components": [{"type": "ErrorProbe", "value": 42}], "children": {"name": "Good"}})",
     "cases/case.json: object \"Root\": \"children\" must be a list", nullptr, false},
};

// Each case gets a new fixture, and with it its own folder and engine, so the problem list starts
// empty.
class TemplateFaultTest : public ContentFolderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(TemplateFaultTest, IsReportedWhereItIsAndTheRestLoads) {
  const ErrorCase& c = GetParam();
  Write(assets / "cases/case.json", c.json);
  SceneObject* root = Content().LoadTemplate("cases/case.json");

  if (c.problem.empty()) {
    EXPECT_THAT(Content().Problems(), ElementsAre());
  } else {
    // ElementsAre with one message also fails on a second one, so a fault reported twice, or one
    // that sets off others, is caught.
    EXPECT_THAT(Content().Problems(), ElementsAre(c.problem));
    EXPECT_TRUE(Logged(LogLevel::Error, c.problem));
  }
  ASSERT_NE(root, nullptr);
  auto* probe = root->GetComponent<ErrorProbe>();
  ASSERT_NE(probe, nullptr);
  // The 42 here and the 7 in the child are in the hand-written cases as well as in ProbeWith: they
  // show that the field next to the fault and the object below it were still read.
  EXPECT_EQ(probe->value, 42);
  if (c.hasGoodChild) {
    SceneObject* good = root->FindChild("Good");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(good->GetComponent<ErrorProbe>(), nullptr);
    EXPECT_EQ(good->GetComponent<ErrorProbe>()->value, 7);
  }
  if (c.check) c.check(*probe);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateFaultTest, ::testing::ValuesIn(kTemplateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Files that cannot be read at all --------------------------------------

struct FileCase {
  const char* name;
  // Two suites share this struct: for templates the bytes go to cases/case.json, for scenes to
  // scenes/case.json, and the expected message names that file.
  std::string bytes;
  std::string problem;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

const FileCase kUnreadableTemplates[] = {
    {"MalformedJson", R"({"name": "Root",, "components": []})", "cases/case.json:1:17: not valid JSON (syntax error while parsing object key - unexpected ','; expected string literal)"},
    {"EmptyFile", "", "cases/case.json:1:1: not valid JSON (syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal)"},
    {"TopLevelList", R"([{"name": "Root"}])",
     "cases/case.json: expected an object with \"name\", \"components\" and \"children\""},
    {"TopLevelString", R"("Root")", "cases/case.json: expected an object with \"name\", \"components\" and \"children\""},
    {"NumberBeyondADouble", R"({"name": "Root", "components": [{"type": "ErrorProbe", "speed": 1e400}]})",
     "cases/case.json: not valid JSON (a number is out of range)"},
};

class UnreadableTemplateTest : public ContentFolderTest, public ::testing::WithParamInterface<FileCase> {};

// Unlike a faulty field, such a file gives no object at all: the load returns null and reports one
// problem, and the engine must still step afterwards.
TEST_P(UnreadableTemplateTest, IsReportedAndTheGameGoesOn) {
  const FileCase& c = GetParam();
  Write(assets / "cases/case.json", c.bytes);
  EXPECT_EQ(Content().LoadTemplate("cases/case.json"), nullptr);
  EXPECT_THAT(Content().Problems(), ElementsAre(c.problem));
  EXPECT_TRUE(Logged(LogLevel::Error, c.problem));
  Step(2);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableTemplateTest, ::testing::ValuesIn(kUnreadableTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

// Both paths exist, so looking for the file is not enough: the kind of file has to be checked
// before it is opened. The two problems come in the order of the loads.
TEST_F(ContentFolderTest, AFolderOrPipeInPlaceOfATemplateIsReportedWithoutBlocking) {
  fs::create_directories(assets / "cases/folder.json");
  ASSERT_EQ(::mkfifo((assets / "cases/pipe.json").c_str(), 0644), 0);
  EXPECT_EQ(Content().LoadTemplate("cases/folder.json"), nullptr);
  EXPECT_EQ(Content().LoadTemplate("cases/pipe.json"), nullptr);
  EXPECT_THAT(Content().Problems(), ElementsAre("cases/folder.json: cannot read: is a folder, not a file",
                                                "cases/pipe.json: cannot read: not a regular file"));
}

// Nested children one inside the next, `depth` objects in all.
std::string NestedObjects(int depth) {
  // Built in two loops, opening every object and then closing them, so that the test itself needs
  // no deep recursion for 30000 levels. A depth of 2 gives {"name": "n", "children": [{"name":
  // "n", "children": []}]}.
  std::string json;
  for (int i = 0; i < depth; ++i) json += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) json += "]}";
  return json;
}

// Walks down the first children and counts the objects passed, the given one included. A null
// object gives 0, so a failed load shows up as a wrong length rather than a crash.
int ChainLength(const SceneObject* object) {
  int length = 0;
  for (; object; object = object->Children().empty() ? nullptr : object->Children()[0]) ++length;
  return length;
}

// Checks both sides of the limit: 30000 levels are cut to 64 with one problem, and exactly 64
// levels load whole with none.
TEST_F(ContentFolderTest, NestingIsCutOffWithAnErrorInsteadOfOverflowingTheStack) {
  const std::string tooDeep = "objects nest more than 64 levels deep; the children of this one are left out";
  Write(assets / "cases/deep.json", NestedObjects(30000));
  const SceneObject* root = Content().LoadTemplate("cases/deep.json");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ChainLength(root), 64);
  ASSERT_THAT(Content().Problems(), ElementsAre(HasSubstr(tooDeep)));
  // An object is named by its path from the root, so the one at the cut has a long name; only its
  // start is compared.
  EXPECT_THAT(Content().Problems()[0], HasSubstr("cases/deep.json: object \"n/n/n/"));

  Write(assets / "cases/deepest_allowed.json", NestedObjects(64));
  EXPECT_EQ(ChainLength(Content().LoadTemplate("cases/deepest_allowed.json")), 64);
  EXPECT_THAT(Content().Problems(), SizeIs(1));

  // In a scene the count starts at the scene's own top objects: the outer list does not use up a
  // level, and 64 objects remain here too.
  Write(assets / "scenes/deep.json", R"({"objects": [)" + NestedObjects(30000) + "]}");
  engine().LoadScene("deep");
  Step(2);
  EXPECT_EQ(ChainLength(scene().Find("n")), 64);
  EXPECT_THAT(Content().Problems(),
              ElementsAre(HasSubstr(tooDeep), AllOf(HasSubstr("scenes/deep.json"), HasSubstr(tooDeep))));
}

// ---- Faults in a scene file ---------------------------------------------

const FileCase kSceneCases[] = {
    {"NotAScene", R"({"name": "Good"})", "scenes/case.json: expected { \"objects\": [ ... ] }"},
    {"TopLevelList", R"([{"name": "Good"}])", "scenes/case.json: expected { \"objects\": [ ... ] }"},
    {"ObjectsNotAList", R"({"objects": {"name": "Good"}})", "scenes/case.json: expected { \"objects\": [ ... ] }"},
    {"MalformedJson", R"({"objects": [}])", "scenes/case.json:1:14: not valid JSON (syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal)"},
    {"ListForAnObject",
     R"({"objects": [["Good"], {"name": "Good", "components": [{"type": "ErrorProbe", "value": 7}]}]})",
     "scenes/case.json: object \"Object\": expected an object with \"name\", \"components\" and \"children\""},
    {"MissingObjectOfTheScene",
     R"({"objects": [{"name": "Good", "components": [{"type": "ErrorProbe", "value": 7}]},
                    {"name": "Board", "children": [{"name": "Deep", "components": [
                        {"type": "ErrorProbe", "target": "#Board/Nope", "value": 3}]}]}]})",
     "scenes/case.json: object \"Board/Deep\" (ErrorProbe): field \"target\": no object \"Board/Nope\" in this file"},
};

class SceneFaultTest : public ContentFolderTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SceneFaultTest, IsReportedAndWhatCouldBeReadLoads) {
  const FileCase& c = GetParam();
  Write(assets / "scenes/case.json", c.bytes);
  engine().LoadScene("case");
  // LoadScene only asks for the scene, and the step after it does the loading, so the problems are
  // looked at after Step.
  Step();
  EXPECT_THAT(Content().Problems(), ElementsAre(c.problem));
  EXPECT_TRUE(Logged(LogLevel::Error, c.problem));
  // A fault that names an object leaves the other objects loaded; a fault of the
  // whole file loads none.
  SceneObject* good = scene().Find("Good");
  // The message itself tells which kind of fault it is. The space and quote in the search text
  // matter: messages about the whole file speak of "objects", which does not match, while object
  // "Board/Deep" does.
  if (c.problem.find("object \"") != std::string::npos) {
    ASSERT_NE(good, nullptr);
    ASSERT_NE(good->GetComponent<ErrorProbe>(), nullptr);
    EXPECT_EQ(good->GetComponent<ErrorProbe>()->value, 7);
  } else {
    EXPECT_EQ(good, nullptr);
  }
  Step(2);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneFaultTest, ::testing::ValuesIn(kSceneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Paths that would leave the asset folder ------------------------------------

// Every path here names a real, readable file: only the check keeps it out.
class UnsafePathTest : public ContentFolderTest {
 protected:
  // Fixtures are copied for pictures, sounds and fonts so that each file would load if it were
  // reached; the JSON is a template whose object is called Reached.
  UnsafePathTest() {
    for (const auto& [fixture, ext] : {std::pair{"pictures/dot_4x2.png", ".png"},
                                       std::pair{"sounds/beep_quarter_second.wav", ".wav"},
                                       std::pair{"fonts/placeholder.ttf", ".ttf"}}) {
      for (const fs::path& place : Places(ext)) CopyFixture(fixture, place);
      MakeLinksOut(ext);
    }
    for (const fs::path& place : Places(".json")) Write(place, R"({"name": "Reached", "components": []})");
    MakeLinksOut(".json");
  }

  // Where the unsafe paths would lead if they were followed.
  std::vector<fs::path> Places(const std::string& ext) const {
    // One file lies above the asset folder, the rest inside it. On a POSIX file system a
    // backslash, a colon and a line break are ordinary characters in a name, so a\inside.png is a
    // single file in assets and C: a plain folder.
    return {top.Path() / ("outside" + ext), assets / ("inside" + ext), assets / "a" / ("inside" + ext),
            assets / ("a\\inside" + ext), assets / "C:" / ("inside" + ext), assets / ("inside\n" + ext)};
  }

  // Symbolic links inside the folder that lead out of it: to a file, and to the
  // folder above (made once, by the first extension's setup).
  void MakeLinksOut(const std::string& ext) const {
    fs::create_symlink(top.Path() / ("outside" + ext), assets / ("link_out" + ext));
    // Asked with symlink_status, which looks at the link and not at what it leads to. The link is
    // the same for all four extensions, and making it a second time would throw.
    if (!fs::exists(fs::symlink_status(assets / "up"))) fs::create_directory_symlink(top.Path(), assets / "up");
  }

  // The s suffix on the text with the null byte keeps all of it, as a plain literal would end at
  // the null. A C function given that path would stop there too and open inside.png, though the
  // name ends in .txt.
  std::vector<std::string> UnsafePaths(const std::string& ext) const {
    using namespace std::string_literals;
    // Some of these would end inside the folder, such as a/../inside.png, ./inside.png and
    // a//inside.png; they are refused all the same, for their spelling. link_out and up look like
    // plain names and can only be caught by finding out where the links lead.
    return {"../outside" + ext,
            (top.Path() / ("outside" + ext)).string(),
            "/etc/passwd",
            "a/../../outside" + ext,
            "a/../inside" + ext,
            "./inside" + ext,
            "a//inside" + ext,
            "a\\inside" + ext,
            "C:/inside" + ext,
            "inside" + ext + "\0.txt"s,
            "inside\n" + ext,
            "link_out" + ext,
            "up/outside" + ext};
  }
};

// Each unsafe path is tried in the field that takes its kind of file. The probe must still load
// with value 42, keep the field empty and report both the refused path and the place it was
// written.
TEST_F(UnsafePathTest, FieldsRefuseThemAndReadNothing) {
  int caseNumber = 0;
  for (const auto& [field, ext] : {std::pair{"picture", ".png"}, std::pair{"sound", ".wav"}, std::pair{"font", ".ttf"},
                                   std::pair{"target", ".json"}}) {
    for (const std::string& path : UnsafePaths(ext)) {
      SCOPED_TRACE(std::string(field) + " = " + nlohmann::json(path).dump());
      const std::string file = "cases/unsafe" + std::to_string(caseNumber++) + ".json";
      Write(assets / file, ProbeWith(nlohmann::json(field).dump() + ": " + nlohmann::json(path).dump()));
      // Problems pile up over the whole test, as one engine serves all cases, so only those added
      // after this count are looked at.
      const std::size_t before = Content().Problems().size();
      SceneObject* root = Content().LoadTemplate(file);
      ASSERT_NE(root, nullptr);
      const ErrorProbe& probe = *root->GetComponent<ErrorProbe>();
      EXPECT_EQ(probe.value, 42);
      EXPECT_EQ(probe.picture, nullptr);
      EXPECT_EQ(probe.sound, nullptr);
      EXPECT_EQ(probe.font, nullptr);
      EXPECT_FALSE(probe.target.Exists());

      const std::vector<std::string> added(Content().Problems().begin() + before, Content().Problems().end());
      const std::string refused = nlohmann::json(path).dump() + " is not a path inside the asset folder";
      EXPECT_THAT(added, Contains(HasSubstr(refused)));
      EXPECT_THAT(added, Contains(HasSubstr(file + ": object \"Root\" (ErrorProbe): field \"" + field + "\"")));
      // A path holding a line break must be escaped in the message too, or one problem would
      // spread over two lines of the log.
      for (const std::string& problem : added) EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
  }
}

// The same paths are given straight to the loaders. Here error is the bare refusal, without the
// file, object and field that a template fault puts before it.
TEST_F(UnsafePathTest, AssetsApiRefusesThem) {
  for (const std::string ext : {".png", ".wav", ".ttf", ".json"}) {
    for (const std::string& path : UnsafePaths(ext)) {
      SCOPED_TRACE(nlohmann::json(path).dump());
      const std::string refused = nlohmann::json(path).dump() + " is not a path inside the asset folder";
      EXPECT_EQ(Content().FullPath(path), "");
      std::string error;
      EXPECT_EQ(Content().LoadSprite(path, 100, {0.5f, 0.5f}, error), nullptr);
      EXPECT_EQ(error, refused);
      // Cleared between calls, so that each comparison sees what its own call wrote and not the
      // text left by the one before.
      error.clear();
      EXPECT_EQ(Content().LoadClip(path, error), nullptr);
      EXPECT_EQ(error, refused);
      error.clear();
      EXPECT_EQ(Content().LoadFont(path, error), nullptr);
      EXPECT_EQ(error, refused);
      error.clear();
      nlohmann::json j;
      EXPECT_FALSE(Content().ReadJson(path, j, error));
      EXPECT_EQ(error, refused);
      EXPECT_EQ(Content().LoadTemplate(path), nullptr);
    }
  }
  // The same files by safe paths are there to be read.
  std::string error;
  EXPECT_NE(Content().LoadSprite("a/inside.png", 100, {0.5f, 0.5f}, error), nullptr) << error;
  EXPECT_NE(Content().LoadClip("inside.wav", error), nullptr) << error;
  // For an accepted path FullPath joins it to the asset folder; for the refused ones above it
  // gives an empty text.
  EXPECT_EQ(Content().FullPath("a/inside.png"), (assets / "a/inside.png").string());
}

TEST_F(UnsafePathTest, SceneNamesThatAreNotPlainLoadNothing) {
  Write(assets / "scenes/inside.json", R"({"objects": [{"name": "Reached"}]})");
  // The file that ../inside would reach from the scenes folder, so a name that was followed would
  // show up as an object called Reached.
  Write(assets / "inside.json", R"({"objects": [{"name": "Reached"}]})");
  for (const std::string name : {"../inside", "scenes/inside", "", ".."}) {
    EXPECT_FALSE(Content().SceneExists(name)) << name;
    engine().LoadScene(name);
    Step();
    EXPECT_EQ(scene().Find("Reached"), nullptr) << name;
  }
  EXPECT_TRUE(Content().SceneExists("inside"));
}

}  // namespace
}  // namespace kc
