/*
 * Registers the component and names its two fields for authored data.
 */
#include "cards/scr_levelButton.h"

KC_DEFINE_COMPONENT(scr_levelButton)

void scr_levelButton::Describe(kc::TypeBuilder<scr_levelButton>& t) {
  t.Field("level", &scr_levelButton::level);
  t.Field("clip", &scr_levelButton::clip);
}
