/*
 * Start loads the settings, wires the buttons and fills the labels. A button handler then either
 * alters one setting and calls Changed, which saves, applies and relabels, or, for the two key
 * rows, only sets waiting_ and leaves Update to take the key. The labels are always rebuilt from
 * settings_ and waiting_, so both must be up to date before ShowLabels runs.
 */
#include "corner/scr_AccessPage.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/text_label.h"
#include "platform/tween/tweens.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_AccessPage)

namespace {

const std::vector<int> kVoiceLevels{100, 80, 60, 40, 20, 0};
// Ends at the least music level instead of a literal 0, unlike the voice and effects lists.
const std::vector<int> kMusicLevels{100, 70, 40, 20, AccessSettings::kLeastMusic};
const std::vector<int> kEffectsLevels{100, 70, 40, 20, 0};

// The next of `choices` after `value` (the first after the last, or for a value
// not among them).
int NextOf(const std::vector<int>& choices, int value) {
  // With the voice levels, 60 gives 40, 0 wraps to 100, and a stored 55, which is not in the list,
  // also gives 100.
  const auto at = std::find(choices.begin(), choices.end(), value);
  return at == choices.end() || at + 1 == choices.end() ? choices.front() : *(at + 1);
}

std::string Percent(int level) { return level == 0 ? "off" : std::to_string(level) + "%"; }

const char* ModeText(kc::AccessMode mode) {
  switch (mode) {
    case kc::AccessMode::OneSwitch: return "One switch, scanning";
    case kc::AccessMode::TwoSwitches: return "Two switches";
    // Leaves the switch for the shared return below, so a value outside the enum still gets a
    // text.
    case kc::AccessMode::Keys: break;
  }
  return "Keys or gamepad";
}

void SetLabel(kc::TextLabel* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void scr_AccessPage::Describe(kc::TypeBuilder<scr_AccessPage>&) {}

void scr_AccessPage::Start() {
  settings_ = AccessSettings::Load(GetEngine().Store(), GetEngine().GetTweens().Calm());
  Subscribe("btn_AccessBack", &scr_AccessPage::BackPressed);
  Subscribe("btn_Mode", &scr_AccessPage::ModePressed);
  Subscribe("btn_Pace", &scr_AccessPage::PacePressed);
  Subscribe("btn_StepKey", &scr_AccessPage::StepKeyPressed);
  Subscribe("btn_PressKey", &scr_AccessPage::PressKeyPressed);
  Subscribe("btn_Calm", &scr_AccessPage::CalmPressed);
  Subscribe("btn_Voice", &scr_AccessPage::VoicePressed);
  Subscribe("btn_Music", &scr_AccessPage::MusicPressed);
  Subscribe("btn_Effects", &scr_AccessPage::EffectsPressed);
  ShowLabels();
}

// A row whose child or button is absent is simply left unwired.
void scr_AccessPage::Subscribe(const char* child, void (scr_AccessPage::*pressed)(scr_button&)) {
  if (scr_button* button = GetObject().ChildComponent<scr_button>(child))
    button->ButtonPressedEvent.Subscribe(*this, pressed);
}

// A key row takes the first key pressed after it: the switch itself, pressed by
// the grown-up setting it up. Escape is no switch; it leaves the row as it was.
void scr_AccessPage::Update() {
  if (waiting_ == Waiting::None) return;
  // Only the first key in the list counts; the return drops any others pressed in the same update.
  for (const std::string& key : GetEngine().GetKeys().Pressed()) {
    if (key != "Escape") (waiting_ == Waiting::Step ? settings_.focus.stepKey : settings_.focus.pressKey) = key;
    // Cleared before Changed, whose ShowLabels would otherwise go on asking for the key. Escape
    // takes this path too, so that the row shows its old key again.
    waiting_ = Waiting::None;
    Changed();
    return;
  }
}

// Goes round from keys to one switch to two switches and back to keys.
void scr_AccessPage::ModePressed(scr_button&) {
  const kc::AccessMode mode = settings_.focus.mode;
  settings_.focus.mode = mode == kc::AccessMode::Keys        ? kc::AccessMode::OneSwitch
                         : mode == kc::AccessMode::OneSwitch ? kc::AccessMode::TwoSwitches
                                                             : kc::AccessMode::Keys;
  Changed();
}

void scr_AccessPage::PacePressed(scr_button&) {
  // Rounds to whole seconds first, then steps from 1 to 5 and round again: 2.6 counts as 3 and
  // becomes 4, while 5 or more goes back to 1.
  const int seconds = static_cast<int>(settings_.focus.scanSeconds + 0.5f);
  settings_.focus.scanSeconds = static_cast<float>(seconds >= 5 ? 1 : seconds + 1);
  Changed();
}

void scr_AccessPage::StepKeyPressed(scr_button&) {
  // Nothing is saved yet, as no setting has changed. Pressing the other key row meanwhile moves
  // the wait there, since one field holds it for both.
  waiting_ = Waiting::Step;
  ShowLabels();
}

void scr_AccessPage::PressKeyPressed(scr_button&) {
  waiting_ = Waiting::Press;
  ShowLabels();
}

void scr_AccessPage::CalmPressed(scr_button&) {
  settings_.calmMotion = !settings_.calmMotion;
  Changed();
}

void scr_AccessPage::VoicePressed(scr_button&) {
  settings_.voiceLevel = NextOf(kVoiceLevels, settings_.voiceLevel);
  Changed();
}

void scr_AccessPage::MusicPressed(scr_button&) {
  settings_.musicLevel = NextOf(kMusicLevels, settings_.musicLevel);
  Changed();
}

void scr_AccessPage::EffectsPressed(scr_button&) {
  settings_.effectsLevel = NextOf(kEffectsLevels, settings_.effectsLevel);
  Changed();
}

// Nothing needs saving on the way out, because Changed has already stored each choice.
void scr_AccessPage::BackPressed(scr_button&) { GetEngine().GetScene().Destroy(GetObject()); }

void scr_AccessPage::Changed() {
  settings_.Save(GetEngine().Store());
  settings_.Apply(GetEngine());
  ShowLabels();
}

// Rewrites every row, not just the one pressed, because a change of mode also alters the wording
// of both key rows.
void scr_AccessPage::ShowLabels() {
  kc::SceneObject& page = GetObject();
  const kc::AccessOptions& focus = settings_.focus;
  const bool two = focus.mode == kc::AccessMode::TwoSwitches;
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_Mode/Label"), "Play with: " + std::string(ModeText(focus.mode)));
  // The same rounding as in PacePressed, so the next press steps on from the number shown.
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_Pace/Label"),
           "Scanning pace: " + std::to_string(static_cast<int>(focus.scanSeconds + 0.5f)) + " s");
  // The prompt replaces the key's name only while this row waits. Outside the two-switch mode, the
  // rows read "Switch" and "Also".
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_StepKey/Label"),
           waiting_ == Waiting::Step ? "Press the step switch now"
                                     : (two ? "Step switch: " : "Switch: ") + focus.stepKey);
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_PressKey/Label"),
           waiting_ == Waiting::Press ? "Press the press switch now"
                                      : (two ? "Press switch: " : "Also: ") + focus.pressKey);
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_Calm/Label"),
           std::string("Calmer motion: ") + (settings_.calmMotion ? "on" : "off"));
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_Voice/Label"), "Voice: " + Percent(settings_.voiceLevel));
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_Music/Label"), "Music: " + Percent(settings_.musicLevel));
  SetLabel(page.ChildComponent<kc::TextLabel>("btn_Effects/Label"), "Effects: " + Percent(settings_.effectsLevel));
}
