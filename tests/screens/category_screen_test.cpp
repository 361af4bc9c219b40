// The category selection on the tiny menu scene (support/menu_screen_fixture.h) with
// the camera at the menu area, a settings button template, a board template of
// category buttons in two columns (one deck template each) and a state machine that
// enters the category screen (id 1) at its first tick and holds a stand-in game
// screen (id 2). The buttons take taps from "TransitionOnDone", 78 frames after Enter.
// Clips carry their field's name, so the trace's "sound" events read as the fields;
// each category's spoken name is "name_<deck>".
#include "screens/scr_screenCategorySelection.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cmath>
#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/hit_area.h"
#include "platform/render/camera.h"
#include "platform/store/stored_settings.h"
#include "screens/menu_screen_id.h"
#include "screens/scr_FiniteStateMachine.h"
#include "settings/scr_SettingsButton.h"
#include "settings/scr_settings.h"
#include "support/menu_screen_fixture.h"
#include "support/test_helpers.h"
#include "support/scripted_random.h"
#include "ui/scr_button.h"

namespace {

using kc::test::Near;
using kc::test::Text;
using kc::test::Sound;
using kc::test::At;
using kc::test::Frames;
using kc::test::kEnterFrame;

using Kind = kc::PointerEvent::Kind;

// The messenger sums its frame steps from its own first tick, the frame after
// Enter, and sends once they reach 1.3 s: in the frame 1.3 s after Enter.
const long kTransitionOnDone = At(1.3);
// The last button springs out at 1.4 s and is at rest 0.4 s later.
const long kAllAtRest = At(1.8);
// A pick well after the buttons take taps and before the first idle squeeze.
const long kPick = At(2.0);

// A pick later moves the camera from y 0 to y -10. The settings button hangs under it at z -90,
// ten units in front, and so shifts with it.
const kc::Vec3 kCameraAt{0, 0, -100};
// Off the origin, to show that the board still stands at the world origin.
const kc::Vec3 kScreenTemplateAt{1, 2, 0};
// The camera shows x -2.8125 to 2.8125 and y -5 to 5: the upper-right anchor is
// (2.8125, 5), and the settings button sits 0.45 in from it.
const kc::Vec3 kSettingsButtonAt{2.3625f, 4.55f, -90};
// Differs from one, so a button back at rest can be told from a picked button, which ends at full
// size (1, 1, 1).
const kc::Vec3 kCardRest{0.8f, 0.8f, 1};
constexpr double kTolerance = 1e-4;

// Entry i is the deck of button i in Grid, so a tap on button 1 must store "Colours" and a tap on
// button 6 "Sea". Grid indexes this list without a bounds check, so a board from it can have at
// most eight buttons.
const std::vector<std::string> kDecks{"Animals", "Colours", "Vehicles", "Food", "Shapes", "Music", "Sea", "Farm"};

// The pitch of the k-th landing of a visit.
double LandingPitch(int k) { return 1.5 * std::pow(1.1, k); }

// The frames of the sixteen landings of an eight-button board, in the order they
// come: button i pops up 0.5 + 0.1 i s after Enter and springs out 0.2 s later.
std::vector<long> LandingFrames() {
  // In seconds after Enter the result is 0.5, 0.6, then 0.7 to 1.2 twice each, then 1.3 and 1.4.
  // At 0.7, for example, button 0 springs out while button 2 pops up. That makes 2 + 12 + 2 = 16
  // landings.
  std::vector<long> frames;
  for (int i = 0; i < 8; ++i) {
    frames.push_back(At(0.5 + 0.1 * i));
    frames.push_back(At(0.7 + 0.1 * i));
  }
  // The loop appends the two landings of one button together (0.5, 0.7, 0.6, 0.8, ...), so they
  // have to be put in time order. Equal frames stay in the list twice, because each stands for a
  // sound of its own.
  std::stable_sort(frames.begin(), frames.end());
  return frames;
}

// The game screen as far as the category screen is concerned: when it was entered
// and where the camera stood then. It goes home when told to.
class GameStandIn : public scr_FsmBaseState {
  KC_COMPONENT(GameStandIn)
 public:
  static void Describe(kc::TypeBuilder<GameStandIn>& t) { t.Inherit<scr_FsmBaseState>(); }
  void Enter() override {
    // Taken at Enter so that a test can check in which frame the machine made the change, and that
    // the camera had already arrived by then.
    enteredAt = GetEngine().GetTime().frameCount;
    cameraYAtEnter = GetEngine().MainCamera()->GetObject().Position().y;
  }
  // Returning the state's own id means staying. Once goHome is set, the category screen's id asks
  // the machine to go back there.
  int CheckTransitions() override { return goHome ? SCREEN_CATEGORY : id; }
  // The live state removes its own object when it is left. A Ref to it then reads as null, and
  // Game() finds nothing until a game screen is entered again.
  void Exit() override { GetEngine().GetScene().Destroy(GetObject()); }
  // Empty until Enter has run, so a screen never entered can't be mistaken for one entered in
  // frame 0.
  std::optional<long> enteredAt;
  float cameraYAtEnter = 0;
  bool goHome = false;
};
KC_DEFINE_COMPONENT(GameStandIn)

// One category button of a board: where it stands and what it carries.
struct ButtonSpec {
  std::string name;
  kc::Vec3 at;
  std::string deck;  // "": a scr_levelButton without a deck
  // When false the button gets no scr_levelButton at all, and deck is then ignored.
  bool levelButton = true;
  // An inactive button stays in the board template, but the screen must leave it out of its list.
  bool active = true;
};

// Builds everything as templates. A test first chooses a board with UseBoard and sets any switches
// or deck contents, then calls EnterScreen, which steps the machine until it has cloned the
// category screen. From then on the test works with the live objects in screen and buttons, not
// with the templates. Frames are counted from the fixture's enter frame, so the entry must not be
// delayed by extra steps before EnterScreen.
class CategoryScreenTest : public kc::test::MenuScreenTest {
 protected:
  CategoryScreenTest() : MenuScreenTest(kCameraAt) {
    // A template without a parent. The live settings button is a clone that the screen makes
    // itself, so tests compare against this pointer to see that the template was not used
    // directly.
    kc::SceneObject& settingsObject = scene().CreateTemplateObject("SettingsButton", nullptr);
    settingsObject.AddComponent<kc::BoxHitArea>()->SetSize({0.6f, 0.6f, 1});
    settingsObject.AddComponent<scr_button>();
    settingsTemplate = settingsObject.AddComponent<scr_SettingsButton>();

    kc::SceneObject& gameObject = scene().CreateTemplateObject("GameScreen", nullptr);
    auto* game = gameObject.AddComponent<GameStandIn>();
    game->id = SCREEN_GAME;

    kc::SceneObject& screenObject = scene().CreateTemplateObject("CategoryScreen", nullptr);
    // The machine's clone keeps this position, which the board test checks on the live screen.
    screenObject.SetPosition(kScreenTemplateAt);
    categoryTemplate = screenObject.AddComponent<scr_screenCategorySelection>();
    categoryTemplate->id = SCREEN_CATEGORY;
    categoryTemplate->settingsButton = settingsTemplate;
    categoryTemplate->sfxBoxLand = Clip("boxLand");
    categoryTemplate->sfxResize = Clip("resize");
    categoryTemplate->sfxCymbal = Clip("cymbal");
    categoryTemplate->sfxStartGame = Clip("startGame");
    categoryTemplate->sfxSqueeze = Clip("squeeze");
    categoryTemplate->sndChooseCards = Clip("chooseCards");

    machine = scene().CreateObject("Machine").AddComponent<scr_FiniteStateMachine>();
    // These are templates too. The machine enters clones of them, so changes to categoryTemplate
    // reach the live screen just when they are made before EnterScreen.
    machine->states = {categoryTemplate, game};
    machine->defaultState = categoryTemplate;
  }

  // A silent clip of 0.25 s. The trace identifies sounds by name, so the name is all that tells
  // one clip from another.
  static kc::ClipPtr Clip(const std::string& name) { return kc::SoundClip::Silent(name, 0.25f); }

  // Two columns, top to bottom.
  static kc::Vec3 GridPosition(int i) {
    // Integer division gives the row: button 5 has i / 2 = 2 and stands at (1.4, 3.3 - 4.4) =
    // (1.4, -1.1). Eight buttons fill the rows 3.3, 1.1, -1.1 and -3.3, inside the camera's view.
    // Rows are 2.2 apart and the hit boxes 2 high, so a tap at a button's centre can't fall on its
    // neighbour.
    return {i % 2 == 0 ? -1.4f : 1.4f, 3.3f - 2.2f * static_cast<float>(i / 2), 0};
  }

  // Names, places and decks follow the index, so button i is "Category<i>" at GridPosition(i) with
  // the deck kDecks[i]. Zero is allowed and gives an empty board.
  static std::vector<ButtonSpec> Grid(int buttons) {
    std::vector<ButtonSpec> specs;
    for (int i = 0; i < buttons; ++i)
      specs.push_back({"Category" + std::to_string(i), GridPosition(i), kDecks[static_cast<std::size_t>(i)]});
    return specs;
  }

  // Makes an empty board template and hands it to the screen template. Children may still be added
  // through the returned reference, as long as that happens before the screen is entered and
  // clones it.
  kc::SceneObject& UseBoard() {
    board = &scene().CreateTemplateObject("Board", nullptr);
    categoryTemplate->background = board;
    return *board;
  }
  // Adds the buttons in the order of specs, which becomes the order of the live buttons and
  // therefore the index that TapButtonAt takes.
  void UseBoard(const std::vector<ButtonSpec>& specs) {
    kc::SceneObject& b = UseBoard();
    for (const ButtonSpec& spec : specs) AddCategoryButton(b, spec);
  }

  // A deck template: only its name matters here.
  scr_level* Deck(const std::string& name) {
    return scene().CreateTemplateObject(name, nullptr).AddComponent<scr_level>();
  }

  // The parent may be the board or a group inside it. The returned template can still be changed
  // before the screen is entered.
  kc::SceneObject& AddCategoryButton(kc::SceneObject& parent, const ButtonSpec& spec) {
    kc::SceneObject& object = scene().CreateTemplateObject(spec.name, &parent);
    object.SetLocalPosition(spec.at);
    object.SetLocalScale(kCardRest);
    // Deactivating the object here, in the template, keeps it out of the list that the screen
    // builds on entry.
    object.SetActive(spec.active);
    object.AddComponent<kc::BoxHitArea>()->SetSize({2, 2, 1});
    auto* button = object.AddComponent<scr_button>();
    // No press feedback of its own, so its scale shows only the screen's tweens.
    button->targetScale = 1;
    // The resting scale is given to the scr_button as well as to the object, so both agree on the
    // size to return to.
    button->defaultScale = kCardRest;
    if (spec.levelButton) {
      auto* category = object.AddComponent<scr_levelButton>();
      if (!spec.deck.empty()) {
        // The deck's object name is what a pick stores, and the clip is what is spoken for it. A
        // button with an empty deck keeps both fields unset.
        category->level = Deck(spec.deck);
        category->clip = Clip("name_" + spec.deck);
      }
    }
    return object;
  }

  // Goes through the engine's one scr_settings, so it also works in the middle of a visit. A
  // switch thrown between two frames counts from the next step on.
  void SetSwitches(bool music, bool sound, bool voice) {
    scr_settings& settings = scr_settings::Instance(engine());
    settings.SetMusic(music);
    settings.SetSound(sound);
    settings.SetVoice(voice);
  }
  void SetSound(bool on) { scr_settings::Instance(engine()).SetSound(on); }

  // Runs the machine's ticks until it enters a category screen, and takes its clones.
  void EnterScreen() {
    // Remembers the screen of an earlier visit, so that a second call does not stop at it. If that
    // screen has been destroyed meanwhile, the Ref is null and the loop steps on until a new one
    // appears.
    const scr_screenCategorySelection* before = screen.Get();
    // Ten steps are more than a change of state needs, and the limit turns a machine that never
    // enters the screen into a failed test rather than an endless loop.
    for (int i = 0; i < 10 && (!screen || screen.Get() == before); ++i) {
      Step();
      // Gives null while the machine holds another state or none, and the loop then goes on.
      screen = dynamic_cast<scr_screenCategorySelection*>(machine->CurrentState().Get());
    }
    // A failed ASSERT leaves just this helper, not the test that called it. That is why the tests
    // check screen again right after the call.
    ASSERT_TRUE(screen) << "no category screen was entered";
    // Drops the dead Refs of an earlier visit before taking the new clones, so indices always
    // refer to the current board.
    buttons.clear();
    for (const kc::Ref<scr_button>& b : screen->instancedButtons) buttons.emplace_back(&b->GetObject());
  }

  // A tap on a category button whose release comes in `frame`.
  void TapButtonAt(int index, long frame) { TapAt(*buttons[static_cast<std::size_t>(index)], frame); }

  // Steps to `frame`, noting the frames in which a button leaves its resting scale
  // (a squeeze shows from the frame after the one that starts it).
  std::vector<std::pair<long, int>> WatchSqueezesUntil(long frame) {
    std::vector<std::pair<long, int>> seen;
    // Assumes that the buttons rest when the watch begins. A button still dropping in would be
    // noted as a squeeze at the first step, so tests step to kAllAtRest first.
    std::vector<bool> resting(buttons.size(), true);
    while (Frame() < frame) {
      Step();
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool now = Near(buttons[i]->LocalScale(), kCardRest);
        // Notes just the change from resting to not resting, so one squeeze gives one entry
        // however many frames it lasts. A squeeze that starts at frame f is entered as f + 1.
        if (resting[i] && !now) seen.emplace_back(Frame(), static_cast<int>(i));
        resting[i] = now;
      }
    }
    return seen;
  }

  // Call it right before the part under test: the scripted source hands out the queued values and
  // records the bounds of each draw from then on, and earlier draws are missing from its lists.
  kc::ScriptedRandom& UseScriptedRandom() {
    auto source = std::make_unique<kc::ScriptedRandom>();
    // The reference is taken before the move. The engine owns the source afterwards, so the
    // reference is good for as long as the engine keeps this source.
    kc::ScriptedRandom& scripted = *source;
    engine().SetRandomSource(std::move(source));
    return scripted;
  }

  // Covers the whole run, earlier visits included, so a test with two visits has to count past the
  // sounds of the first.
  std::vector<kc::TraceEvent> SoundsOf(const std::string& clip) const {
    std::vector<kc::TraceEvent> found;
    for (const auto& e : EventsNamed("sound"))
      if (e["clip"] == clip) found.push_back(e);
    return found;
  }

  // The values written under the selected-deck key, in order.
  std::vector<std::string> StoredDecks() const {
    // Reads the writes from the trace rather than the stored value, so a second write shows up
    // even when it would leave the same value behind.
    std::vector<std::string> values;
    for (const auto& e : EventsNamed("store"))
      if (e["key"] == "kvPlayDeck-SelectedLevel") values.push_back(e["value"].get<std::string>());
    return values;
  }

  // Searches below the scene's roots, which also finds the button under the camera. Tests expect
  // exactly one live clone here, however many visits there were.
  std::vector<scr_SettingsButton*> LiveSettingsButtons() {
    std::vector<scr_SettingsButton*> found;
    for (const kc::SceneObject* root : scene().Roots())
      for (scr_SettingsButton* b : root->GetComponentsInChildren<scr_SettingsButton>()) found.push_back(b);
    return found;
  }

  // Looks at the scr_button beside the scr_SettingsButton, since that is the component that takes
  // the taps. The screen must be live and have its settings button.
  bool SettingsButtonEnabled() const {
    return screen->currentSettings->GetObject().GetComponent<scr_button>()->IsEnabled();
  }

  // Null while the machine holds the category screen, and also in the one tick between leaving a
  // state and entering the next.
  GameStandIn* Game() const { return dynamic_cast<GameStandIn*>(machine->CurrentState().Get()); }

  scr_SettingsButton* settingsTemplate = nullptr;
  scr_screenCategorySelection* categoryTemplate = nullptr;
  scr_FiniteStateMachine* machine = nullptr;
  kc::SceneObject* board = nullptr;

  // The live screen and its buttons in board order, from Enter on.
  kc::Ref<scr_screenCategorySelection> screen;
  // Refs rather than pointers, so a test can see that the buttons went away together with the
  // board.
  std::vector<kc::Ref<kc::SceneObject>> buttons;
};

// ---- The board ----------------------------------------------------------------------

TEST_F(CategoryScreenTest, TheBoardIsClonedAtTheOriginUnderTheScreenWithItsButtonsAtZeroScaleAndDisabled) {
  // Nothing is stepped after EnterScreen here, so all that follows describes the very frame of
  // Enter.
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);

  const kc::SceneObject* clone = screen->currentBackground.Get();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, board);
  EXPECT_EQ(clone->Name(), "Board");
  EXPECT_EQ(clone->Parent(), &screen->GetObject());
  // The clone is a child of a screen at (1, 2, 0) and must still be at the world origin. A board
  // simply put at local zero would end up at (1, 2, 0) and fail here.
  EXPECT_TRUE(Near(clone->Position(), kc::Vec3::Zero())) << Text(clone->Position());
  EXPECT_TRUE(Near(screen->GetObject().Position(), kScreenTemplateAt));

  ASSERT_EQ(buttons.size(), 8u);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_TRUE(buttons[i]->IsDescendantOf(*clone)) << i;
    EXPECT_EQ(buttons[i]->Name(), "Category" + std::to_string(i));
    EXPECT_TRUE(Near(buttons[i]->Position(), GridPosition(static_cast<int>(i)))) << Text(buttons[i]->Position());
    // Compared exactly, since the scale is set rather than reached by a tween. The buttons must be
    // invisible from the first frame, long before the first one pops up.
    EXPECT_EQ(buttons[i]->LocalScale(), kc::Vec3::Zero()) << i;
    EXPECT_FALSE(screen->instancedButtons[i]->IsEnabled()) << i;
  }
  EXPECT_TRUE(screen->isTransitioning);
  // A screen stays by returning its own id.
  EXPECT_EQ(screen->CheckTransitions(), SCREEN_CATEGORY);
  EXPECT_TRUE(logs.empty());
}

// The board itself may carry a button; inactive objects and whatever lies below
// them are not part of it.
TEST_F(CategoryScreenTest, ButtonsComeInBoardOrderAndCarryTheirPositionFromOneOnceTheyTakeTaps) {
  kc::SceneObject& b = UseBoard();
  // The board object is the root of the search and comes first, ahead of its children.
  b.AddComponent<scr_button>();
  b.AddComponent<scr_levelButton>()->level = Deck("BoardDeck");
  AddCategoryButton(b, {"A", {-1.4f, 3.3f, 0}, "DeckA"});
  kc::SceneObject& group = scene().CreateTemplateObject("Group", &b);
  AddCategoryButton(group, {"B", {1.4f, 3.3f, 0}, "DeckB"});
  // Inactive itself, inside an active group: its sibling C after it must still be found, and must
  // not leave a gap in the numbering.
  AddCategoryButton(group, {"Hidden", {-1.4f, 1.1f, 0}, "DeckHidden", true, false});
  AddCategoryButton(group, {"C", {1.4f, 1.1f, 0}, "DeckC"});
  kc::SceneObject& hiddenGroup = scene().CreateTemplateObject("HiddenGroup", &b);
  hiddenGroup.SetActive(false);
  // The opposite case: this button is active itself, but its parent is not, which also excludes
  // it.
  AddCategoryButton(hiddenGroup, {"UnderHidden", {-1.4f, -1.1f, 0}, "DeckUnderHidden"});
  AddCategoryButton(b, {"D", {1.4f, -1.1f, 0}, "DeckD"});
  EnterScreen();
  ASSERT_TRUE(screen);

  std::vector<std::string> names;
  for (const auto& object : buttons) names.push_back(object->Name());
  // The order is depth first, parent before children: B and C inside the group come before D,
  // which was added to the board after the group.
  EXPECT_EQ(names, (std::vector<std::string>{"Board", "A", "B", "C", "D"}));

  StepTo(kTransitionOnDone - 1);
  // An empty data field shows that the number is handed out together with the enabling, not when
  // the board is built.
  for (const kc::Ref<scr_button>& button : screen->instancedButtons) EXPECT_FALSE(button->data.has_value());
  Step();
  EXPECT_EQ(FramesOf("message", "name", "TransitionOnDone"), std::vector<long>{kTransitionOnDone});
  EXPECT_FALSE(screen->isTransitioning);
  for (std::size_t i = 0; i < screen->instancedButtons.size(); ++i) {
    const scr_button& button = *screen->instancedButtons[i];
    EXPECT_TRUE(button.IsEnabled()) << i;
    // Checked before the any_cast, which would throw on another type and end the test without
    // saying which button was wrong.
    ASSERT_EQ(button.data.type(), typeid(int)) << i;
    // Counts from one: "Board" carries 1 and "D" carries 5.
    EXPECT_EQ(std::any_cast<int>(button.data), static_cast<int>(i) + 1);
  }
}

// ---- Landing sounds ---------------------------------------------------------------------

struct LandingCase {
  const char* name;
  long soundOnFrom;  // the sound switch is on for landings from this frame on
  int firstHeard;    // the first landing heard
};
// googletest uses this to print a failing case by its name instead of as raw bytes. The same holds
// for the other PrintTo functions below.
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class CategoryLandingTest : public CategoryScreenTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(CategoryLandingTest, SixteenLandingsRiseByATenthEachWhetherOrNotTheyAreHeard) {
  const LandingCase& c = GetParam();
  UseBoard(Grid(8));
  // True for the first case alone, whose frame is the enter frame itself. The other two begin in
  // silence.
  SetSound(c.soundOnFrom <= kEnterFrame);
  EnterScreen();
  ASSERT_TRUE(screen);
  // LONG_MAX stands for never. Stepping to that frame would not end, so the case skips this part.
  if (c.soundOnFrom != LONG_MAX) {
    // Stops one frame early, so that soundOnFrom is the first frame to run with the switch on.
    StepTo(c.soundOnFrom - 1);
    SetSound(true);
  }
  StepTo(kAllAtRest);

  const std::vector<long> frames = LandingFrames();
  // The messages must come in all three cases, since the switch silences the sound and not the
  // landing.
  EXPECT_EQ(FramesOf("message", "name", "PlayResizeSFX"), frames);
  const std::vector<kc::TraceEvent> heard = SoundsOf("boxLand");
  // Of the 16 landings the three cases hear 16, 0 and 8. By 0.95 s the landings at 0.5, 0.6 and
  // twice each at 0.7, 0.8 and 0.9 have passed in silence, so the first one heard is number 8.
  ASSERT_EQ(heard.size(), frames.size() - static_cast<std::size_t>(c.firstHeard));
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const int k = c.firstHeard + static_cast<int>(i);
    EXPECT_EQ(heard[i]["f"].get<long>(), frames[static_cast<std::size_t>(k)]) << "landing " << k;
    // Landing 8 must sound at 1.5 * 1.1^8, about 3.22, even if nothing was heard before it. The
    // tolerance is relative, because rounding in the pitch grows with its value.
    EXPECT_NEAR(heard[i]["pitch"].get<double>(), LandingPitch(k), 1e-5 * LandingPitch(k)) << "landing " << k;
    EXPECT_NEAR(heard[i]["volume"].get<double>(), 0.3, 1e-6);
    EXPECT_EQ(heard[i]["delay"].get<double>(), 0);
  }
  // The field holds the pitch of the next landing, so after landings 0 to 15 it stands at step 16,
  // about 6.89.
  EXPECT_NEAR(screen->landPitch, LandingPitch(16), 1e-5 * LandingPitch(16));
  for (const auto& button : buttons) EXPECT_EQ(button->LocalScale(), kCardRest) << button->Name();
}

INSTANTIATE_TEST_SUITE_P(SoundSwitch, CategoryLandingTest,
                         ::testing::Values(LandingCase{"SoundOn", kEnterFrame, 0},
                                           LandingCase{"SoundOff", LONG_MAX, 16},
                                           LandingCase{"SoundSwitchedOnAfterEightLandings", At(0.95), 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CategoryScreenTest, EachButtonPopsUpNarrowThenSpringsOutSquare) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  const kc::SceneObject& last = *buttons[7];

  // Button 7 pops up 1.2 s after Enter and springs out from 1.4 s.
  StepTo(At(1.2));
  // Still zero in the frame the pop-up begins, although the landing sound already plays in it. The
  // tween shows from the frame after.
  EXPECT_TRUE(Near(last.LocalScale(), kc::Vec3::Zero())) << Text(last.LocalScale());
  StepTo(At(1.4));
  const kc::Vec3 narrow = last.LocalScale();
  // At the end of the pop-up the button is clearly taller than it is wide. The spring that starts
  // here then brings both to 0.8.
  EXPECT_GT(narrow.y - narrow.x, 0.1f) << Text(narrow);
  StepTo(At(1.8));
  EXPECT_EQ(last.LocalScale(), kCardRest);
}

TEST_F(CategoryScreenTest, PlayLandSFXPlaysTheResizeSoundAtARisingPitchThatAlsoRisesInSilence) {
  UseBoard(Grid(2));
  EnterScreen();
  ASSERT_TRUE(screen);
  kc::SceneObject& self = screen->GetObject();
  // Read before the first message, because each PlayLandSFX moves resizePitch on.
  const double first = screen->resizePitch, landing = screen->landPitch;

  scene().SendMessage(self, "PlayLandSFX");
  SetSound(false);
  // Silent, but the pitch must still move on, which leaves two sounds for three messages.
  scene().SendMessage(self, "PlayLandSFX");
  SetSound(true);
  scene().SendMessage(self, "PlayLandSFX");

  const std::vector<kc::TraceEvent> heard = SoundsOf("resize");
  ASSERT_EQ(heard.size(), 2u);
  const double second = heard[1]["pitch"].get<double>();
  EXPECT_NEAR(heard[0]["pitch"].get<double>(), first, 1e-6) << "the first at the pitch the screen starts with";
  EXPECT_GT(second, first);
  EXPECT_GT(screen->resizePitch, second) << "the next one higher again";
  // The same step each call, the silent one too: two steps between the two heard.
  EXPECT_NEAR(second - first, 2 * (screen->resizePitch - second), 1e-6);
  EXPECT_NEAR(heard[1]["volume"].get<double>(), 0.3, 1e-6);
  EXPECT_NEAR(screen->landPitch, landing, 1e-6) << "the landing pitch is its own";
}

// ---- Which sounds play, by switch ---------------------------------------------------------

struct SwitchCase {
  const char* name;
  bool music, sound, voice;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class CategorySwitchTest : public CategoryScreenTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CategorySwitchTest, ThePromptIsAlwaysSpokenTheEffectsFollowSoundAndTheCategoryNameFollowsVoice) {
  const SwitchCase& c = GetParam();
  UseBoard(Grid(8));
  SetSwitches(c.music, c.sound, c.voice);
  EnterScreen();
  ASSERT_TRUE(screen);
  TapButtonAt(1, kPick);
  // Four seconds take the run past the camera's arrival 3.2 s after the pick and past the time of
  // the first idle squeeze, 1.3 s after it, so a stray sound from either would be in the list.
  StepTo(kPick + Frames(4));

  // Expected whatever the switches say, including the case with everything off.
  std::vector<std::string> expected{Sound(At(0.3), "chooseCards", 1, 1)};
  if (c.sound) {
    const std::vector<long> frames = LandingFrames();
    for (std::size_t k = 0; k < frames.size(); ++k)
      expected.push_back(Sound(frames[k], "boxLand", 0.3, LandingPitch(static_cast<int>(k))));
    expected.push_back(Sound(kPick, "startGame", 0.5, 1));
  }
  // Half a second after the pick, and tied to the voice switch alone: with sound off and voice on
  // the name is still spoken.
  if (c.voice) expected.push_back(Sound(kPick + Frames(0.5), "name_Colours", 1, 1));
  EXPECT_EQ(SoundsHeard(), expected) << "no squeeze either once a category is chosen";
  EXPECT_EQ(StoredDecks(), std::vector<std::string>{"Colours"});
  EXPECT_TRUE(logs.empty());
}

INSTANTIATE_TEST_SUITE_P(Switches, CategorySwitchTest,
                         ::testing::Values(SwitchCase{"AllOn", true, true, true},
                                           SwitchCase{"SoundOff", true, false, true},
                                           SwitchCase{"VoiceOff", true, true, false},
                                           SwitchCase{"OnlyMusicOff", false, true, true},
                                           SwitchCase{"AllOff", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The idle squeeze ---------------------------------------------------------------------

TEST_F(CategoryScreenTest, TheFirstSqueezeComesALittleOverTwoSecondsAfterTheEntryAndNeverPicksTheFirstButton) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  StepTo(kAllAtRest);
  // Installed after the entry, so the recorded draws are those of the squeeze alone.
  kc::ScriptedRandom& random = UseScriptedRandom();
  // The visit starts with button 0 as the last one squeezed. Drawing 0 must lead to another draw,
  // and the 3 after it is taken, so two draws make one squeeze.
  random.QueueInt(0);  // the last squeezed button at the start of a visit: drawn again
  random.QueueInt(3);
  // The pitch of the squeeze, at the upper end of the range it is drawn from.
  random.QueueFloat(1.2f);

  EXPECT_TRUE(WatchSqueezesUntil(kTransitionOnDone + Frames(2) - 1).empty());
  // The button is drawn when the squeeze is due, not in advance.
  EXPECT_TRUE(random.intDraws.empty());
  const std::vector<std::pair<long, int>> seen = WatchSqueezesUntil(kTransitionOnDone + Frames(2) + 3);

  const std::vector<kc::TraceEvent> squeezes = SoundsOf("squeeze");
  ASSERT_EQ(squeezes.size(), 1u);
  const long squeezedAt = squeezes[0]["f"].get<long>();
  EXPECT_GE(squeezedAt, kTransitionOnDone + Frames(2));
  // One frame of slack, because the two seconds are summed from frame steps and may be reached a
  // frame later through rounding.
  EXPECT_LE(squeezedAt, kTransitionOnDone + Frames(2) + 1);
  EXPECT_NEAR(squeezes[0]["volume"].get<double>(), 0.09, 1e-6);
  EXPECT_NEAR(squeezes[0]["pitch"].get<double>(), 1.2, 1e-6);
  EXPECT_EQ(random.intDraws, (std::vector<std::pair<int, int>>{{0, 8}, {0, 8}}));
  EXPECT_EQ(random.floatDraws, (std::vector<std::pair<float, float>>{{0.9f, 1.2f}}));
  // The scale changes one frame after the sound, as WatchSqueezesUntil notes it, and button 3 is
  // the one that was drawn last.
  EXPECT_EQ(seen, (std::vector<std::pair<long, int>>{{squeezedAt + 1, 3}}));

  // Squashed towards (0.7, 0.85) and back to rest by 0.39 s after it began.
  const kc::SceneObject& squeezed = *buttons[3];
  StepTo(squeezedAt + Frames(0.15));
  EXPECT_LT(squeezed.LocalScale().x, 0.75f) << Text(squeezed.LocalScale());
  EXPECT_GT(squeezed.LocalScale().y, 0.82f) << Text(squeezed.LocalScale());
  // 23 frames after the start, at about 0.383 s, the button must still be off its resting scale.
  // With the next frame, at 0.4 s, the 0.39 s are over and the scale must be exactly the resting
  // one.
  StepTo(squeezedAt + Frames(0.4) - 1);
  EXPECT_NE(squeezed.LocalScale(), kCardRest);
  Step();
  EXPECT_EQ(squeezed.LocalScale(), kCardRest);
}

TEST_F(CategoryScreenTest, AButtonOnAnotherPageOfTheBoardIsNotSqueezed) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  StepTo(kAllAtRest);
  // Done after the entry, so the button is still in the screen's list and can still be drawn. A
  // button inactive from the start would not be in the list at all.
  buttons[3]->SetActive(false);  // as a board's later page keeps its tiles
  kc::ScriptedRandom& random = UseScriptedRandom();
  random.QueueInt(3);
  random.QueueInt(4);
  // One pitch for two turns, since the hidden button's turn makes no sound.
  random.QueueFloat(1.0f);

  StepTo(kTransitionOnDone + Frames(2) + 3);
  EXPECT_TRUE(SoundsOf("squeeze").empty()) << "the hidden button's turn passes quietly";
  EXPECT_EQ(buttons[3]->LocalScale(), kCardRest);
  // The second turn comes four seconds after the buttons take taps, and the extra 0.1 s leaves
  // room for rounding.
  StepTo(kTransitionOnDone + Frames(4.1));
  ASSERT_EQ(SoundsOf("squeeze").size(), 1u) << "the next one squeezes as usual";
}

TEST_F(CategoryScreenTest, NoButtonIsSqueezedTwiceInARowAndTheSqueezeIsSilentWithSoundOff) {
  UseBoard(Grid(8));
  SetSound(false);
  EnterScreen();
  ASSERT_TRUE(screen);
  kc::ScriptedRandom& random = UseScriptedRandom();
  // The first 5 differs from the starting value 0 and is taken. The next two repeat it and are
  // rejected until 2 comes. The final 0 is allowed again, since the rule concerns just the button
  // before it.
  for (int draw : {5, /* second squeeze */ 5, 5, 2, /* third */ 0}) random.QueueInt(draw);
  StepTo(kAllAtRest);

  // Squeezes are due 2, 4 and 6 s after the buttons take taps, so 6.5 s holds exactly three.
  const std::vector<std::pair<long, int>> seen = WatchSqueezesUntil(kTransitionOnDone + Frames(6.5));

  std::vector<int> squeezed;
  for (const auto& [frame, index] : seen) squeezed.push_back(index);
  EXPECT_EQ(squeezed, (std::vector<int>{5, 2, 0}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[1].first - seen[0].first, Frames(2), 1);
  EXPECT_NEAR(seen[2].first - seen[1].first, Frames(2), 1);
  // One draw for the first squeeze, three for the second and one for the third.
  EXPECT_EQ(random.intDraws.size(), 5u);
  for (const auto& bounds : random.intDraws) EXPECT_EQ(bounds, (std::pair<int, int>{0, 8}));
  EXPECT_TRUE(random.floatDraws.empty()) << "no pitch is drawn for a squeeze nobody hears";
  EXPECT_TRUE(SoundsOf("squeeze").empty());
}

struct SmallBoardCase {
  const char* name;
  int buttons;
  int squeezes;  // in 5 s of waiting
};
void PrintTo(const SmallBoardCase& c, std::ostream* os) { *os << c.name; }

class CategorySmallBoardTest : public CategoryScreenTest, public ::testing::WithParamInterface<SmallBoardCase> {};

// Drawing for a button other than the last one could never end on these boards.
TEST_P(CategorySmallBoardTest, ABoardOfFewerThanTwoButtonsNeverDrawsAButtonAndDoesNotHang) {
  const SmallBoardCase& c = GetParam();
  UseBoard(Grid(c.buttons));
  EnterScreen();
  ASSERT_TRUE(screen);
  kc::ScriptedRandom& random = UseScriptedRandom();
  // One pitch for each expected squeeze. No integer is queued, because no button may be drawn.
  for (int i = 0; i < c.squeezes; ++i) random.QueueFloat(1);
  StepTo(kAllAtRest);

  // Five seconds hold the turns at 2 s and 4 s, hence two squeezes with one button. The empty
  // board has none to squeeze.
  const std::vector<std::pair<long, int>> seen = WatchSqueezesUntil(kTransitionOnDone + Frames(5));

  // With one button the choice is fixed at index 0, and a draw would return the last button again
  // without end.
  EXPECT_TRUE(random.intDraws.empty());
  EXPECT_EQ(SoundsOf("squeeze").size(), static_cast<std::size_t>(c.squeezes));
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.squeezes));
  for (const auto& [frame, index] : seen) EXPECT_EQ(index, 0) << "frame " << frame;
  EXPECT_EQ(screen->CheckTransitions(), SCREEN_CATEGORY);
  EXPECT_TRUE(logs.empty());
}

INSTANTIATE_TEST_SUITE_P(Boards, CategorySmallBoardTest,
                         ::testing::Values(SmallBoardCase{"NoButtons", 0, 0}, SmallBoardCase{"OneButton", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Taps ---------------------------------------------------------------------------------

struct TapCase {
  const char* name;
  long downFrame, releaseFrame;
  bool accepted;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class CategoryTapTest : public CategoryScreenTest, public ::testing::WithParamInterface<TapCase> {};

// The buttons are enabled in the frame "TransitionOnDone" arrives and follow the
// pointer from the next frame on.
TEST_P(CategoryTapTest, TapsDuringTheFirstSecondsAreIgnored) {
  const TapCase& c = GetParam();
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  // An event queued after stepping to frame n - 1 is handled in frame n, so the press falls
  // exactly in downFrame. The release below is placed the same way.
  StepTo(c.downFrame - 1);
  // Computed once for both events, since a button keeps its place until it is picked.
  const kc::Vec2 point = camera->WorldToScreen(buttons[2]->Position());
  engine().QueuePointerEvent({Kind::Down, point});
  StepTo(c.releaseFrame - 1);
  engine().QueuePointerEvent({Kind::Up, point});
  Step();

  EXPECT_EQ(screen->selectedGame, c.accepted);
  EXPECT_EQ(StoredDecks(), c.accepted ? std::vector<std::string>{"Vehicles"} : std::vector<std::string>{});
  EXPECT_EQ(SoundsOf("startGame").size(), c.accepted ? 1u : 0u);
  // An accepted tap locks the settings button in the same frame, and an ignored one must leave it
  // alone.
  EXPECT_EQ(SettingsButtonEnabled(), !c.accepted);

  if (!c.accepted) {
    // Possible in the same run, because the latest ignored release, 1.5 s after Enter, still comes
    // before kPick.
    TapButtonAt(4, kPick);
    EXPECT_EQ(StoredDecks(), std::vector<std::string>{"Shapes"}) << "an ignored tap leaves the screen listening";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Timing, CategoryTapTest,
    ::testing::Values(TapCase{"WhileTheButtonsDropIn", At(0.98), At(1.0), false},
                      TapCase{"ReleasedAsTheEntryEnds", kTransitionOnDone - 1, kTransitionOnDone, false},
                      TapCase{"DownDuringTheEntryReleasedAfter", At(1.2), At(1.5), false},
                      TapCase{"TheFirstFullTapAfterTheEntry", kTransitionOnDone + 1, kTransitionOnDone + 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CategoryScreenTest, TwoQuickTapsStoreOnlyTheFirstDeck) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  TapButtonAt(2, kPick);
  TapButtonAt(5, kPick + 3);
  // The trace notes presses that a button accepted, so the second tap must leave no entry at all.
  EXPECT_EQ(FramesOf("button", "event", "pressed"), std::vector<long>{kPick}) << "the buttons are disabled";
  for (const kc::Ref<scr_button>& button : screen->instancedButtons) EXPECT_FALSE(button->IsEnabled());

  // A press that still reaches the handler is ignored as well.
  screen->ButtonPressed(*screen->instancedButtons[5]);
  // By now the chosen button has arrived, its name, due after 0.5 s, has been spoken, and the
  // others have shrunk, which takes at most 0.2 s of delay and 0.4 s of tween.
  StepTo(kPick + Frames(1));
  EXPECT_EQ(buttons[2]->Position(), (kc::Vec3{0, 0, -3})) << "the first pick's button is the one in the centre";
  EXPECT_EQ(buttons[5]->LocalScale(), kc::Vec3::Zero());
  EXPECT_EQ(StoredDecks(), std::vector<std::string>{"Vehicles"});
  EXPECT_EQ(engine().Store().GetString("kvPlayDeck-SelectedLevel"), "Vehicles");
  EXPECT_EQ(SoundsOf("startGame").size(), 1u);
  EXPECT_EQ(SoundsOf("name_Vehicles").size(), 1u);
  EXPECT_TRUE(SoundsOf("name_Sea").empty());
}

struct DeckNameCase {
  const char* name;
  std::string deck;
  bool fromResourceFolder;  // the deck template loaded from decks/<deck>.json
};
void PrintTo(const DeckNameCase& c, std::ostream* os) { *os << c.name; }

class CategoryDeckNameTest : public CategoryScreenTest, public ::testing::WithParamInterface<DeckNameCase> {};

TEST_P(CategoryDeckNameTest, TheStoredValueIsExactlyTheDeckObjectsName) {
  const DeckNameCase& c = GetParam();
  kc::SceneObject& b = UseBoard();
  // A second deck at index 0, so that storing the first button's deck instead of the chosen one's
  // would show.
  AddCategoryButton(b, {"Other", GridPosition(0), "Other"});
  // For the loaded deck the button is made with an empty deck name, which leaves its level and
  // clip free to be filled in below.
  kc::SceneObject& chosen = AddCategoryButton(b, {"Chosen", GridPosition(1), c.fromResourceFolder ? "" : c.deck});
  if (c.fromResourceFolder) {
    // The component type is registered before the load, which has to create a scr_level.
    engine().Registry().Register<scr_level>();
    scr_level* loaded = engine().GetAssets().LoadResource<scr_level>(c.deck);
    ASSERT_NE(loaded, nullptr);
    auto* category = chosen.GetComponent<scr_levelButton>();
    // Changed in the template before EnterScreen, so the cloned button carries the loaded deck.
    category->level = loaded;
    category->clip = Clip("name_" + c.deck);
  }
  EnterScreen();
  ASSERT_TRUE(screen);
  TapButtonAt(1, kPick);

  EXPECT_EQ(StoredDecks(), std::vector<std::string>{c.deck});
  EXPECT_EQ(engine().Store().GetString("kvPlayDeck-SelectedLevel"), c.deck);
}

INSTANTIATE_TEST_SUITE_P(Decks, CategoryDeckNameTest,
                         ::testing::Values(DeckNameCase{"PlainName", "Animals", false},
                                           DeckNameCase{"NameWithSpaces", "Big Red Bus", false},
                                           DeckNameCase{"FromTheResourceFolder", "play_one", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenButtonCase {
  const char* name;
  bool levelButton;  // false: no scr_levelButton at all; true: one without a deck
};
void PrintTo(const BrokenButtonCase& c, std::ostream* os) { *os << c.name; }

class CategoryBrokenButtonTest : public CategoryScreenTest, public ::testing::WithParamInterface<BrokenButtonCase> {};

TEST_P(CategoryBrokenButtonTest, AButtonWithoutADeckIsReportedOnEntryAndItsTapsAreIgnored) {
  std::vector<ButtonSpec> specs = Grid(3);
  // Clears the deck in both cases. The levelButton flag then decides whether there is a
  // scr_levelButton with nothing in it or none at all.
  specs[1].deck.clear();
  specs[1].levelButton = GetParam().levelButton;
  UseBoard(specs);
  EnterScreen();
  ASSERT_TRUE(screen);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].level, kc::LogLevel::Error);
  // The message must name the button in quotes, so that the entry can be found in a board of many.
  EXPECT_NE(logs[0].text.find("\"Category1\""), std::string::npos) << logs[0].text;
  ASSERT_EQ(buttons.size(), 3u) << "it still drops in and squeezes with the others";

  TapButtonAt(1, kPick);
  // The button itself works and reports the press. It is the screen that ignores it, so the checks
  // below must find nothing chosen, stored, played or locked.
  EXPECT_EQ(FramesOf("button", "event", "pressed"), std::vector<long>{kPick});
  EXPECT_FALSE(screen->selectedGame);
  EXPECT_TRUE(StoredDecks().empty());
  EXPECT_TRUE(SoundsOf("startGame").empty());
  EXPECT_TRUE(SettingsButtonEnabled());
  EXPECT_EQ(logs.size(), 1u) << "reported once, when the board was built";

  TapButtonAt(2, kPick + 10);
  // The ignored tap must not count as a choice, or this one would be refused like a second pick.
  EXPECT_EQ(StoredDecks(), std::vector<std::string>{"Vehicles"});
}

INSTANTIATE_TEST_SUITE_P(Content, CategoryBrokenButtonTest,
                         ::testing::Values(BrokenButtonCase{"NoLevelButton", false},
                                           BrokenButtonCase{"LevelButtonWithoutDeck", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The pick -----------------------------------------------------------------------------

TEST_F(CategoryScreenTest, APickFliesTheButtonOutShrinksTheOthersAndTakesTheCameraToTheGame) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  // Before the tap and well ahead of the first squeeze, so the recorded draws are those of the
  // pick.
  StepTo(kPick - 3);
  kc::ScriptedRandom& random = UseScriptedRandom();
  // The shrink delays of the seven other buttons, in board order.
  const std::vector<float> delays{0, 0.2f, 0.1f, 0.05f, 0.15f, 0.2f, 0};
  for (float d : delays) random.QueueFloat(d);
  // Taken before the tap, because the flight starts from here.
  const kc::Vec3 from = buttons[3]->Position();
  ASSERT_FALSE(ingame->IsPlaying());

  TapButtonAt(3, kPick);
  // The z changes at once to -3, nearer to the camera than the board at z 0, so the button passes
  // in front of the others. The tolerance of 0.05 allows x and y to have begun their way to the
  // centre.
  EXPECT_TRUE(Near(buttons[3]->Position(), {from.x, from.y, -3}, 0.05)) << Text(buttons[3]->Position());
  const std::vector<std::pair<float, float>> shrinkDelayBounds(7, {0.0f, 0.2f});
  EXPECT_EQ(random.floatDraws, shrinkDelayBounds);
  EXPECT_TRUE(ingame->IsPlaying());
  // The reference for the loop below, taken in the frame of the pick, in which even a button with
  // delay 0 has not yet shrunk.
  const kc::Vec3 otherStart = buttons[0]->LocalScale();

  // The others hold until their drawn delay, then shrink to nothing in 0.4 s.
  const std::vector<std::size_t> others{0, 1, 2, 4, 5, 6, 7};
  // The in-game music fades in from 0.2 s on, too.
  for (long frame = kPick; frame <= kPick + Frames(0.2) + 1; ++frame) {
    StepTo(frame);
    for (std::size_t n = 0; n < others.size(); ++n) {
      // The delay counts from the pick and the change shows a frame later. A delay of 0.05 s is 3
      // frames, so button 4 still holds in frame 3 and is smaller in frame 4.
      const bool holding = frame <= kPick + Frames(delays[n]);
      EXPECT_EQ(Near(buttons[others[n]]->LocalScale(), otherStart), holding)
          << "button " << others[n] << ", frame " << frame - kPick << " after the pick";
    }
    if (frame <= kPick + Frames(0.2))
      EXPECT_NEAR(ingame->volume, 0, 1e-6) << "frame " << frame - kPick << " after the pick";
    else
      EXPECT_GT(ingame->volume, 0);
  }
  // The longest delay, 0.2 s, plus the 0.4 s of shrinking.
  StepTo(kPick + Frames(0.6));
  for (std::size_t i : others) EXPECT_EQ(buttons[i]->LocalScale(), kc::Vec3::Zero()) << i;

  // The chosen one reaches the centre in 1 s at full size, waits, then leaves right.
  // The camera sets off 2.2 s after the pick and arrives a second later.
  StepTo(kPick + Frames(1));
  EXPECT_TRUE(Near(buttons[3]->Position(), {0, 0, -3})) << Text(buttons[3]->Position());
  EXPECT_EQ(buttons[3]->LocalScale(), kc::Vec3::One());
  StepTo(kPick + Frames(1.75));
  EXPECT_TRUE(Near(buttons[3]->Position(), {0, 0, -3})) << Text(buttons[3]->Position());
  // One frame after the last one at rest in the centre, which pins the start of the way out to
  // 1.75 s.
  Step();
  EXPECT_GT(buttons[3]->Position().x, 0.01f);
  kc::SceneObject& cameraObject = camera->GetObject();
  StepTo(kPick + Frames(2.2));
  EXPECT_NEAR(cameraObject.Position().y, 0, 1e-5);
  // Pins the start of the camera's move in the same way. The chosen button is then almost out,
  // 0.05 s before it reaches x 6, well beyond the right edge at 2.8125.
  Step();
  EXPECT_LT(cameraObject.Position().y, -0.01f);
  StepTo(kPick + Frames(2.25));
  EXPECT_TRUE(Near(buttons[3]->Position(), {6, 0, -3})) << Text(buttons[3]->Position());
  StepTo(kPick + Frames(3.2) - 1);
  EXPECT_FALSE(screen->haveStarted);
  EXPECT_EQ(screen->CheckTransitions(), SCREEN_CATEGORY);
  Step();
  // Compared exactly: the camera must end on its target and not merely near it, with x and z
  // unchanged.
  EXPECT_EQ(cameraObject.Position(), (kc::Vec3{0, -10, -100}));
  EXPECT_EQ(FramesOf("message", "name", "MovedCamera"), std::vector<long>{kPick + Frames(3.2)});
  EXPECT_TRUE(screen->haveStarted);
  // The arrival message sets haveStarted, and that is what turns the answer from staying to the
  // game screen's id.
  EXPECT_EQ(screen->CheckTransitions(), SCREEN_GAME);

  // The machine exits the screen on its next tick, which takes the board with it,
  // and enters the game screen on the tick after.
  const kc::Ref<kc::SceneObject> boardClone = screen->currentBackground;
  Step();
  EXPECT_FALSE(screen);
  EXPECT_FALSE(boardClone);
  for (const auto& button : buttons) EXPECT_FALSE(button);
  EXPECT_EQ(Game(), nullptr);
  Step();
  ASSERT_NE(Game(), nullptr);
  EXPECT_EQ(*Game()->enteredAt, kPick + Frames(3.2) + 2);
  EXPECT_EQ(Game()->cameraYAtEnter, -10);
  EXPECT_TRUE(logs.empty());
}

// The squeeze's delayed half would otherwise take over the chosen button's growth.
TEST_F(CategoryScreenTest, APickDuringASqueezeStopsTheSqueeze) {
  UseBoard(Grid(8));
  // With sound off the squeeze draws no pitch, so the seven floats queued below are all left for
  // the shrink delays of the pick.
  SetSound(false);
  EnterScreen();
  ASSERT_TRUE(screen);
  kc::ScriptedRandom& random = UseScriptedRandom();
  // The squeeze falls on the same button that is tapped afterwards, which brings the two sets of
  // tweens into conflict.
  random.QueueInt(4);
  for (int i = 0; i < 7; ++i) random.QueueFloat(0);
  StepTo(kAllAtRest);
  const std::vector<std::pair<long, int>> seen = WatchSqueezesUntil(kTransitionOnDone + Frames(2) + 2);
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].second, 4);

  // Released before the squeeze's second half is due, 0.15 s after it began.
  const long release = Frame() + 2;
  // seen holds the frame after the start, hence the - 1. If the squeeze begins 120 frames after
  // the buttons take taps, its second half is due at 129, and the release comes at 124.
  ASSERT_LT(release, seen[0].first - 1 + Frames(0.15));
  TapButtonAt(4, release);
  StepTo(release + Frames(1));
  // The squeeze's second half would pull the scale back towards 0.8. Reaching exactly one shows
  // that it no longer ran.
  EXPECT_EQ(buttons[4]->LocalScale(), kc::Vec3::One());
  EXPECT_TRUE(Near(buttons[4]->Position(), {0, 0, -3})) << Text(buttons[4]->Position());
}

// ---- The settings button ------------------------------------------------------------------

TEST_F(CategoryScreenTest, TheFirstVisitMakesTheSettingsButtonUnderTheCameraAndGrowsIt) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  scr_SettingsButton* settings = screen->currentSettings.Get();
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(settings, settingsTemplate);
  kc::SceneObject& object = settings->GetObject();
  // Under the camera rather than the screen, so it moves with the camera and outlives the screen.
  EXPECT_EQ(object.Parent(), &camera->GetObject());
  EXPECT_TRUE(Near(object.Position(), kSettingsButtonAt)) << Text(object.Position());
  EXPECT_TRUE(Near(object.LocalScale(), kc::Vec3::Zero())) << Text(object.LocalScale());

  StepTo(At(0.2));
  EXPECT_GT(object.LocalScale().x, 0);
  StepTo(At(0.4));
  // Grown from zero to full size within 0.4 s, while the board's first button does not pop up
  // until 0.5 s.
  EXPECT_EQ(object.LocalScale(), kc::Vec3::One());
  EXPECT_EQ(LiveSettingsButtons(), std::vector<scr_SettingsButton*>{settings});
}

TEST_F(CategoryScreenTest, ThePickLocksTheSettingsButtonUntilTheCameraHasArrived) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  StepTo(kPick - 3);
  EXPECT_TRUE(SettingsButtonEnabled());
  TapButtonAt(0, kPick);
  EXPECT_FALSE(SettingsButtonEnabled());
  StepTo(kPick + Frames(3.2) - 1);
  EXPECT_FALSE(SettingsButtonEnabled());
  // The frame of the camera's arrival. The button must be unlocked here, while the screen still
  // exists, because the next tick destroys the screen.
  Step();
  EXPECT_TRUE(SettingsButtonEnabled());
  EXPECT_TRUE(Near(screen->currentSettings->GetObject().Position(),
                   {kSettingsButtonAt.x, kSettingsButtonAt.y - 10, kSettingsButtonAt.z}))
      << "it went down with the camera";
}

TEST_F(CategoryScreenTest, AReturnVisitIsAFreshScreenThatReusesTheOneSettingsButton) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  // Both Refs are kept to compare after the change of screen: the first must go null, and the
  // second must still point to the same button.
  const kc::Ref<scr_screenCategorySelection> firstVisit = screen;
  const kc::Ref<scr_SettingsButton> settings = screen->currentSettings;
  TapButtonAt(0, kPick);
  StepTo(kPick + Frames(3.2) + 2);
  ASSERT_NE(Game(), nullptr);

  // The game screen takes the camera back to the menu before it asks to go home.
  camera->GetObject().SetPosition(kCameraAt);
  Game()->goHome = true;
  EnterScreen();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(firstVisit);
  const long secondEnter = Frame();
  EXPECT_NEAR(screen->landPitch, 1.5f, 1e-6);
  EXPECT_FALSE(screen->selectedGame);
  EXPECT_FALSE(screen->haveStarted);
  EXPECT_TRUE(screen->isTransitioning);
  EXPECT_EQ(screen->currentSettings.Get(), settings.Get());
  EXPECT_EQ(LiveSettingsButtons(), std::vector<scr_SettingsButton*>{settings.Get()});
  // The trace counts creations over the whole run, so a button made again and then destroyed would
  // also be found.
  EXPECT_EQ(FramesOf("spawn", "object", "SettingsButton").size(), 1u);
  // Checked in the frame of the second Enter, when a new growth would have put the scale back to
  // zero.
  EXPECT_EQ(settings->GetObject().LocalScale(), kc::Vec3::One()) << "no second grow either";

  // The landings start over at 1.5, and the second pick is stored once more.
  StepTo(secondEnter + Frames(0.5));
  const std::vector<kc::TraceEvent> landings = SoundsOf("boxLand");
  // Sixteen from the first visit plus the first landing of the second, 0.5 s after its Enter. The
  // new one is therefore at index 16.
  ASSERT_EQ(landings.size(), 17u);
  EXPECT_NEAR(landings[16]["pitch"].get<double>(), 1.5, 1e-6);
  // The same distance from Enter as kPick on the first visit, so the buttons already take taps.
  TapButtonAt(6, secondEnter + Frames(2));
  EXPECT_EQ(StoredDecks(), (std::vector<std::string>{"Animals", "Sea"}));
  EXPECT_FALSE(SettingsButtonEnabled());
  EXPECT_TRUE(logs.empty());
}

// ---- Pictures decoded ahead -----------------------------------------------------------

// Notes which pictures it is asked to decode ahead, and in which frame.
class PreparingRenderer : public kc::FrameRenderer {
 public:
  void Render(kc::Engine&) override {}
  void Prepare(kc::Engine& engine, const std::string& picture) override {
    // Records the request with its frame and decodes nothing, so the test checks the time and the
    // order alone.
    prepared.emplace_back(engine.GetTime().frameCount, picture);
  }
  std::vector<std::pair<long, std::string>> prepared;
};

TEST_F(CategoryScreenTest, TheChosenDecksFirstCardPicturesAreDecodedAsTheCameraSetsOffAndNoOtherDecks) {
  UseBoard(Grid(8));
  EnterScreen();
  ASSERT_TRUE(screen);
  auto picture = [](const std::string& path) { return std::make_shared<kc::Sprite>(kc::Sprite{path, 4, 4}); };
  // Reads the deck through the live button, so the cards are added to the deck object that the
  // screen will use for the pick.
  auto deckOf = [&](int button) { return buttons[static_cast<std::size_t>(button)]->GetComponent<scr_levelButton>()->level.Get(); };
  scr_level* colours = deckOf(1);
  scr_level* animals = deckOf(0);
  ASSERT_TRUE(colours && animals);
  // Four cards, so that some are left out: the first, the second and the last are expected to be
  // asked for, and the third, green, is not.
  for (const char* path : {"cards/red.png", "cards/blue.png", "cards/green.png", "cards/white.png"}) {
    colours->AddNewEntry();
    colours->entries.back().sprite = picture(path);
  }
  // This deck is not picked, so its picture must not appear in the list.
  animals->AddNewEntry();
  animals->entries.back().sprite = picture("cards/cat.png");
  PreparingRenderer renderer;
  engine().SetRenderer(&renderer);

  TapButtonAt(1, kPick);
  StepTo(kPick + Frames(3.2) + 2);
  // The renderer lives on the test's stack, so the engine must let go of it before the test ends.
  engine().SetRenderer(nullptr);

  ASSERT_NE(Game(), nullptr);
  EXPECT_EQ(renderer.prepared,
            (std::vector<std::pair<long, std::string>>{
                {kPick, "cards/red.png"}, {kPick, "cards/blue.png"}, {kPick, "cards/white.png"}}))
      << "in the frame of the pick, long before the game screen at frame " << *Game()->enteredAt;
}

}  // namespace
