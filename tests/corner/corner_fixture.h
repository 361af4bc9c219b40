#pragma once
// The grown-ups' corner cloned from the shipped template over a real data folder,
// on the step the corner's tests share, with the taps, typing and look-ups they use.
#include <string>
#include <vector>

#include "corner/scr_Corner.h"
#include "own_decks/deck_editor.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace kc::test {

class CornerFixture : public EngineTest {
 protected:
  CornerFixture();

  // Clones the corner template and runs the frame that lays it out.
  scr_Corner& Open();

  std::string DataDir() const { return data.Path().string(); }
  decks::DeckEditor Editor() const { return decks::DeckEditor(DataDir(), KC_ASSETS_DIR); }
  // A deck with cards made straight through the editor, without recordings.
  std::string DeckWithCards(const std::string& title, const std::vector<std::string>& names);
  // A deck without cards, written as the editor writes one but without its spoken
  // title, for tests that need many decks on the list and none of them heard.
  void SilentDeck(const std::string& name, const std::string& title);

  // Taps the first active object of that name, as a script's tap-object does.
  void Tap(const std::string& name);
  void Type(const std::string& text, bool enter = true);
  bool Shown(const std::string& name);
  // The text of the corner's child of that name, or "<no label>".
  std::string TextOf(const std::string& child);

  Camera* camera = nullptr;
  scr_Corner* corner = nullptr;
};

}  // namespace kc::test
