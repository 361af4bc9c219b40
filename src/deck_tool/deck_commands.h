#pragma once
// The commands of kidcards-deck. Each prints one line per problem on standard
// error and returns the exit code: 0 when the deck is usable (or the command
// needs no deck), 1 when it is not or the command failed, 2 for a wrong command line.
#include <chrono>
#include <functional>
#include <string>

#include "own_decks/deck_lock.h"

namespace kc::deck_tool {

struct Places {
  std::string dataDir;    // the game's data folder; own decks are in its decks/
  std::string assetsDir;  // the game's assets, for its built-in decks and counter
  // How long a change waits for another program's change to the same deck.
  std::chrono::milliseconds lockWait = decks::kDeckLockWait;
};

// Runs one command after clearing what killed runs left in the data folder; an
// exception no command caught ends it with one line and exit code 1, never an abort.
int Run(const Places& places, const std::function<int()>& command);

struct ImportOptions {
  std::string folder, name, title;
  bool voice = true;
  bool strict = false;
};

struct CardOptions {
  std::string deck, picture, name, question, answerClip, questionClip;
  bool voice = true;
};

int Import(const Places& places, const ImportOptions& options);
int New(const Places& places, const std::string& name, const std::string& title, bool voice);
int Add(const Places& places, const CardOptions& options);
int RemoveCard(const Places& places, const std::string& deck, const std::string& card);
int List(const Places& places, const std::string& deck);
int Remove(const Places& places, const std::string& deck, bool yes);
int Check(const Places& places, const std::string& what);
int Export(const Places& places, const std::string& deck, const std::string& file);
int ImportPack(const Places& places, const std::string& file, const std::string& name);

}  // namespace kc::deck_tool
