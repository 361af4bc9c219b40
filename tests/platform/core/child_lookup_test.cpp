// The lookup of the parts a screen needs: found parts come back, and a missing
// child or component is named in one log line, however often it is asked for.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/component_type.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace kc {
namespace {

// Builds a three-level tree, Screen over Dialog over btn_Yes, and asks the screen for parts by a
// slash-separated path, with or without a component type. The button carries a Part and nothing
// carries an Other, so a lookup can fail on the path or on the component. Each test then counts
// the error lines the engine fixture collected: none after a success, one for each distinct thing
// missing.
class Part : public Component {
  KC_COMPONENT(Part)
 public:
  static void Describe(TypeBuilder<Part>&) {}
};
KC_DEFINE_COMPONENT(Part)

class Other : public Component {
  KC_COMPONENT(Other)
 public:
  static void Describe(TypeBuilder<Other>&) {}
};
KC_DEFINE_COMPONENT(Other)

class ChildLookup : public test::EngineTest {
 protected:
  ChildLookup() : screen(scene().CreateObject("Screen")) {
    SceneObject& dialog = scene().CreateObject("Dialog");
    dialog.SetParent(&screen, false);
    SceneObject& button = scene().CreateObject("btn_Yes");
    button.SetParent(&dialog, false);
    part = button.AddComponent<Part>();
  }

  // The empty string is found in every line, so ErrorsNaming("") counts all errors, whatever they
  // say.
  int ErrorsNaming(const std::string& text) const {
    int count = 0;
    for (const LogLine& line : logs)
      if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++count;
    return count;
  }

  SceneObject& screen;
  Part* part = nullptr;
};

TEST_F(ChildLookup, AFoundPartComesBackWithoutAWord) {
  EXPECT_EQ(screen.ChildComponent<Part>("Dialog/btn_Yes"), part);
  EXPECT_EQ(screen.Child("Dialog")->Name(), "Dialog");
  // An empty path means the object itself. The OwnComponent case below depends on it.
  EXPECT_EQ(screen.Child(""), &screen);
  EXPECT_EQ(screen.Child("Dialog")->ChildComponent<Part>("btn_Yes"), part);
  EXPECT_EQ(ErrorsNaming(""), 0);
}

struct MissingCase {
  std::string name;
  std::string path;
  bool otherComponent;  // the child is there without the component asked for
  std::string logged;
};

class ChildLookupMissing : public ChildLookup, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ChildLookupMissing, IsNamedInOneLineAndComesBackNull) {
  const MissingCase& c = GetParam();
  // The frame is stepped between lookups, so the single log line has to hold across frames and not
  // just within one.
  for (int frame = 0; frame < 3; ++frame) {
    // The component type is a template argument and cannot come from the table, so a flag picks
    // the call.
    if (c.otherComponent) {
      EXPECT_EQ(screen.ChildComponent<Other>(c.path), nullptr);
    } else {
      EXPECT_EQ(screen.ChildComponent<Part>(c.path), nullptr);
    }
    Step();
  }
  EXPECT_EQ(ErrorsNaming(c.logged), 1) << "asked for three frames, told once";
  // With the count above, this proves that the matching line is the only error.
  EXPECT_EQ(ErrorsNaming(""), 1) << "nothing else is logged";
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, ChildLookupMissing,
    ::testing::Values(MissingCase{"FirstStep", "Confirm/btn_Yes", false, "\"Screen\" has no part \"Confirm/btn_Yes\""},
                      MissingCase{"LastStep", "Dialog/btn_No", false, "\"Screen\" has no part \"Dialog/btn_No\""},
                      MissingCase{"Component", "Dialog/btn_Yes", true, "\"Screen\" has no Other on \"Dialog/btn_Yes\""},
                      MissingCase{"OwnComponent", "", true, "\"Screen\" has no Other on itself"}),
    test::CaseName{});

TEST_F(ChildLookup, EachMissingPartHasItsOwnLine) {
  screen.Child("Confirm");
  screen.Child("NameEntry");
  // Same path, two component types: the line about Other must not silence the one about Part.
  screen.ChildComponent<Other>("Dialog");
  screen.ChildComponent<Part>("Dialog");
  EXPECT_EQ(ErrorsNaming("no part \"Confirm\""), 1);
  EXPECT_EQ(ErrorsNaming("no part \"NameEntry\""), 1);
  EXPECT_EQ(ErrorsNaming("no Other on \"Dialog\""), 1);
  EXPECT_EQ(ErrorsNaming("no Part on \"Dialog\""), 1);
}

}  // namespace
}  // namespace kc
