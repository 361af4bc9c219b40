// The one-line text entry on the headless engine: a tap takes the keyboard, typing
// and backspace change the value in whole characters up to the limit, Enter hands
// the keyboard back and reports the value.
#include "ui/scr_TextField.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "support/engine_fixture.h"
#include "ui/scr_button.h"

namespace {

using Kind = kc::TextEvent::Kind;

// Keeps a copy of the field's value for each entered event, so a test can check how often the
// event fired as well as what the value was at that moment.
class EnteredWatcher : public kc::Component {
  KC_COMPONENT(EnteredWatcher)
 public:
  static void Describe(kc::TypeBuilder<EnteredWatcher>&) {}
  void Heard(scr_TextField& field) { values.push_back(field.value); }
  std::vector<std::string> values;
};
KC_DEFINE_COMPONENT(EnteredWatcher)

class TextFieldTest : public kc::test::EngineTest {
 protected:
  // Builds a camera and a field with no position of its own, so TapField can aim at the world
  // origin. The subscription and the field's settings are in place before the first Step, so the
  // tests start from a label that already shows the placeholder.
  TextFieldTest() {
    kc::SceneObject& cameraObject = scene().CreateObject("Main Camera");
    cameraObject.SetPosition({0, 0, -10});
    camera = cameraObject.AddComponent<kc::Camera>();
    kc::SceneObject& object = scene().CreateObject("NameField");
    object.AddComponent<kc::BoxHitArea>()->SetSize({3, 1, 1});
    label = object.AddComponent<kc::TextLabel>();
    object.AddComponent<scr_button>();
    field = object.AddComponent<scr_TextField>();
    field->placeholder = "Name";
    field->maxLength = 6;
    watcher = scene().CreateObject("watcher").AddComponent<EnteredWatcher>();
    field->entered.Subscribe(*watcher, &EnteredWatcher::Heard);
    Step();
  }
  // Press and release are queued in separate steps, so the button sees them in two different
  // frames.
  void TapField() {
    const kc::Vec2 at = camera->WorldToScreen({0, 0, 0});
    engine().QueuePointerEvent({kc::PointerEvent::Kind::Down, at});
    Step();
    engine().QueuePointerEvent({kc::PointerEvent::Kind::Up, at});
    Step();
  }
  // Steps after queueing, so the event has been handled by the time this returns. Erase, Enter and
  // Close carry no text.
  void Type(Kind kind, const std::string& text = "") {
    engine().QueueTextEvent({kind, text});
    Step();
  }

  kc::Camera* camera = nullptr;
  kc::TextLabel* label = nullptr;
  scr_TextField* field = nullptr;
  EnteredWatcher* watcher = nullptr;
};

TEST_F(TextFieldTest, TypingBeforeATapChangesNothing) {
  EXPECT_EQ(label->Text(), "Name");
  Type(Kind::Text, "Rex");
  EXPECT_EQ(field->value, "");
  EXPECT_FALSE(engine().GetKeyboard().Wanted());
}

TEST_F(TextFieldTest, ATapTakesTheKeyboardAndEnterGivesItBackWithTheValue) {
  TapField();
  ASSERT_TRUE(field->HasKeyboard());
  EXPECT_TRUE(engine().GetKeyboard().Wanted());
  // The caret alone: once the field has the keyboard, the placeholder is gone even though the
  // value is still empty.
  EXPECT_EQ(label->Text(), "|");
  Type(Kind::Text, "Zoë");
  EXPECT_EQ(label->Text(), "Zoë|");
  // The ë is two bytes in UTF-8, so taking off a single byte would leave a broken character and
  // the value would not become "Zoe!".
  Type(Kind::Erase);
  Type(Kind::Text, "e!");
  EXPECT_EQ(field->value, "Zoe!");
  Type(Kind::Enter);
  EXPECT_FALSE(field->HasKeyboard());
  EXPECT_FALSE(engine().GetKeyboard().Wanted());
  EXPECT_EQ(label->Text(), "Zoe!");
  EXPECT_EQ(watcher->values, (std::vector<std::string>{"Zoe!"}));
}

TEST_F(TextFieldTest, TheLimitCountsCharactersAndControlCharactersAreLeftOut) {
  TapField();
  // Seven two-byte letters with a line break and a tab among them. Six letters are kept, which is
  // 12 bytes; a limit counted in bytes would stop after three.
  Type(Kind::Text, "\xc3\xa9\xc3\xa9\xc3\xa9\n\t\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
  EXPECT_EQ(field->value, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9") << "six letters, no line break";
  // Eight erases for six letters, all handled in one step: the last two meet an empty value and
  // must leave it empty.
  for (int i = 0; i < 8; ++i) engine().QueueTextEvent({Kind::Erase, ""});
  Step();
  EXPECT_EQ(field->value, "");
  EXPECT_EQ(label->Text(), "|");
}

// A browser's input element edits a copy of the field's text: it must hear of the
// field's own changes (the limit, a value set while typing).
TEST_F(TextFieldTest, TheKeyboardKnowsTheFieldsTextWhileItTypes) {
  field->SetValue("Rex");
  TapField();
  EXPECT_EQ(engine().GetKeyboard().FieldText(), "Rex");
  // "Rex" and "ford!!" make nine characters, so the last three are dropped.
  Type(Kind::Text, "ford!!");
  EXPECT_EQ(engine().GetKeyboard().FieldText(), "Rexfor") << "cut at the limit";
  Type(Kind::Erase);
  EXPECT_EQ(engine().GetKeyboard().FieldText(), "Rexfo");
  // No Step follows, so SetValue itself has to pass the new text to the keyboard.
  field->SetValue("Tom");
  EXPECT_EQ(engine().GetKeyboard().FieldText(), "Tom");
}

TEST_F(TextFieldTest, ClosingTheKeyboardKeepsWhatWasTypedWithoutEntering) {
  TapField();
  Type(Kind::Text, "Rex");
  Type(Kind::Close);
  EXPECT_FALSE(field->HasKeyboard());
  EXPECT_FALSE(engine().GetKeyboard().Wanted());
  EXPECT_EQ(field->value, "Rex");
  EXPECT_EQ(label->Text(), "Rex");
  EXPECT_TRUE(watcher->values.empty()) << "closing the keyboard is not Enter";
  Type(Kind::Text, "ford");
  EXPECT_EQ(field->value, "Rex") << "no typing reaches a field that let the keyboard go";
}

TEST_F(TextFieldTest, ADestroyedFieldLetsTheKeyboardGo) {
  TapField();
  ASSERT_TRUE(engine().GetKeyboard().Wanted());
  // From here only the engine is asked, as the fixture's field pointer must not be used once its
  // object is destroyed.
  scene().Destroy(field->GetObject());
  Step();
  EXPECT_FALSE(engine().GetKeyboard().Wanted());
}

}  // namespace
