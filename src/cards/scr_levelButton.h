#pragma once
// Sits on a category button of the category screen: the deck the button starts
// and the spoken name of its category. It does nothing by itself; the category
// screen reads both when the button is chosen.
#include "cards/scr_level.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/field_codec.h"
#include "platform/core/ref.h"

class scr_levelButton : public kc::Component {
  KC_COMPONENT(scr_levelButton)
 public:
  static void Describe(kc::TypeBuilder<scr_levelButton>& t);

  // The deck template's scr_level; its object's name is the deck's name.
  kc::Ref<scr_level> level;
  kc::ClipPtr clip;
};
