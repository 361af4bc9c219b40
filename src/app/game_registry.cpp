/*
 * Hands the component registry the game's own component classes, one Register call per class, and
 * then the older names of some of them. The classes are passed as template arguments, so their
 * headers have to be included here, although the function takes nothing but the registry.
 * StartEngine calls it once for the engine it has just built, before the first scene is loaded,
 * since content refers to components by name. The card editor and corner classes depend on build
 * switches that guard both their includes and their registrations.
 */
#include "app/game_registry.h"

#include "audio/SoundDelay.h"
#ifdef KC_HAVE_CARD_EDITOR
#include "corner/scr_CardEditor.h"
#endif
#ifdef KC_HAVE_CORNER
#include "corner/scr_AccessPage.h"
#include "corner/scr_Corner.h"
#include "corner/scr_CornerAccess.h"
#include "corner/scr_CornerPacks.h"
#include "corner/scr_CornerStorage.h"
#include "corner/scr_Recorder.h"
#endif
#include "audio/SoundMessage.h"
#include "audio/scr_musicHandler.h"
#include "cards/scr_DeckCover.h"
#include "cards/scr_countdown.h"
#include "cards/scr_gameHandler.h"
#include "cards/scr_level.h"
#include "cards/scr_levelButton.h"
#include "decor/scr_StreakDrift.h"
#include "decor/scr_HiddenRedWumble.h"
#include "decor/scr_HiddenShip.h"
#include "decor/scr_Sunflowers.h"
#include "decor/scr_menuPressSquash.h"
#include "decor/scr_windEffect.h"
#include "platform/core/component_type.h"
#include "screens/scr_DeckBoard.h"
#include "screens/Logo_manager.h"
#include "screens/scr_FiniteStateMachine.h"
#include "screens/scr_FsmBaseState.h"
#include "screens/scr_screenCategorySelection.h"
#include "screens/scr_screenGame.h"
#include "screens/scr_screenStart.h"
#include "settings/scr_GrownUpGate.h"
#include "settings/scr_SettingsButton.h"
#include "settings/scr_SettingsPrompt.h"
#include "settings/scr_settings.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_FadeGroup.h"
#include "ui/scr_CalmFade.h"
#include "ui/scr_ScreenAnchor.h"
#include "ui/scr_TextField.h"
#include "ui/scr_ViewCover.h"
#include "ui/scr_button.h"
#include "ui/scr_Message.h"
#include "ui/scr_ScreenPositions.h"

namespace kc {

// A new component class needs two edits here: its header among the includes and a Register line
// below. If it belongs to an optional part of the game, both go under the same switch.
void RegisterGameComponents(ComponentRegistry& registry) {
  registry.Register<scr_level>();
  registry.Register<scr_levelButton>();
  registry.Register<scr_DeckCover>();
  registry.Register<scr_countdown>();
  registry.Register<scr_gameHandler>();
  registry.Register<scr_FsmBaseState>();
  registry.Register<scr_FiniteStateMachine>();
  registry.Register<scr_screenCategorySelection>();
  registry.Register<scr_DeckBoard>();
  registry.Register<scr_screenGame>();
  registry.Register<scr_screenStart>();
  registry.Register<Logo_manager>();
  registry.Register<scr_Message>();
  registry.Register<scr_ScreenPositions>();
  registry.Register<CameraRatioAdjustor>();
  registry.Register<scr_CalmFade>();
  registry.Register<scr_FadeGroup>();
  registry.Register<scr_ScreenAnchor>();
  registry.Register<scr_ViewCover>();
  registry.Register<SoundDelay>();
  registry.Register<SoundMessage>();
  registry.Register<scr_button>();
  registry.Register<scr_settings>();
  registry.Register<scr_SettingsButton>();
  registry.Register<scr_SettingsPrompt>();
  registry.Register<scr_GrownUpGate>();
  registry.Register<scr_TextField>();
  registry.Register<scr_musicHandler>();
  registry.Register<scr_windEffect>();
  registry.Register<scr_StreakDrift>();
  registry.Register<scr_menuPressSquash>();
  registry.Register<scr_Sunflowers>();
  registry.Register<scr_HiddenShip>();
  registry.Register<scr_HiddenRedWumble>();
  // The names these had before our own component classes took one style.
  registry.RegisterFormerName<scr_DeckBoard>("DeckBoard");
  // The class is already registered above under its present name, and this adds a second name for
  // the same class. Content that still says "DeckCover" depends on this line.
  registry.RegisterFormerName<scr_DeckCover>("DeckCover");
  registry.RegisterFormerName<scr_ScreenAnchor>("ScreenAnchor");
  registry.RegisterFormerName<scr_StreakDrift>("StreakDrift");
  registry.RegisterFormerName<scr_ViewCover>("ViewCover");
  // This pair differs only in the capital C, so it is easy to take for a repeat of the present
  // name.
  registry.RegisterFormerName<scr_CalmFade>("scr_calmFade");
#ifdef KC_HAVE_CARD_EDITOR
  // The class is declared only when this switch is set, so the line cannot move out of the guard.
  registry.Register<scr_CardEditor>();
#endif
#ifdef KC_HAVE_CORNER
  registry.Register<scr_Corner>();
  registry.Register<scr_CornerAccess>();
  registry.Register<scr_AccessPage>();
  registry.Register<scr_CornerStorage>();
  registry.Register<scr_CornerPacks>();
  registry.Register<scr_Recorder>();
#endif
}

}  // namespace kc
