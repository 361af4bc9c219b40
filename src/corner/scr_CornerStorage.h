#pragma once
// The corner's line about where the decks are kept, on the corner's own scene
// object beside scr_Corner, for platforms with a DataStorage (the browser):
//  - its "StorageLine" child (a TextLabel) says, in this order of weight, why the
//    decks are not being kept ("This browser is not keeping your decks: ...", in
//    the "Problem" label's colour), that another window is changing them, or how
//    they are kept and the room used and left;
//  - opening the corner asks to be the window that changes the decks, and closing
//    it lets go; until this window has the decks the corner takes no changes;
//  - when the data folder was read again (another window wrote), the corner's lists
//    are read again.
// Without a DataStorage the line stays empty and the corner takes every change.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/math.h"

class scr_CornerStorage : public kc::Component {
  KC_COMPONENT(scr_CornerStorage)
 public:
  static void Describe(kc::TypeBuilder<scr_CornerStorage>& t);

  static constexpr const char* kElsewhere =
      "Your decks are being changed in another window. Close the corner there to change them here.";

  // This window may change the decks now.
  bool MayChange();
  const std::string& LineShown() const { return shown_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Show(const std::string& text, bool problem);

  int rereads_ = 0;
  bool mayChange_ = false;
  bool asked_ = false;
  std::string shown_;
  kc::Color lineColor_{};
  bool haveLineColor_ = false;
};
