#pragma once
// The corner's way to pass decks on, on the corner's own scene object beside
// scr_Corner, for platforms with a PackExchange (the browser): in a deck's card list
// "Share" ("btn_Share") makes the deck's pack (the file kidcards-deck export writes)
// and offers it; in the list of decks "Add a deck from a file" ("btn_AddFromFile")
// opens the file picker and adds the picked pack with every check of import-pack,
// all or nothing. A refusal shows in the corner's "Problem" line. Without a
// PackExchange both buttons stay hidden.
#include <string>

#include "platform/core/component.h"
#include "platform/core/component_type.h"

class scr_button;
class scr_Corner;

class scr_CornerPacks : public kc::Component {
  KC_COMPONENT(scr_CornerPacks)
 public:
  static void Describe(kc::TypeBuilder<scr_CornerPacks>& t);

  // Where packs are made before they are offered.
  static constexpr const char* kShareFolder = "/tmp/share";

  void Start() override;
  void Update() override;

  void SharePressed(scr_button& source);
  void AddFromFilePressed(scr_button& source);

 private:
  scr_Corner* Corner();
  void AddPicked(const std::string& pack);
  std::string DataDir() const;
};
