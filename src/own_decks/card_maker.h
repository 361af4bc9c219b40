#pragma once
// Makes one card of an own deck: its picture and clips written into the deck's
// folder in the game's formats, and its entry for deck.json.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/atomic_file.h"

namespace kc::decks {

inline constexpr const char* kDefaultQuestion = "What is this?";

struct CardSource {
  std::string name;               // shown and, without a recording, spoken
  std::string picture;            // PNG or JPEG on disk
  std::string question = kDefaultQuestion;
  std::string answerRecording;    // optional recordings on disk
  std::string questionRecording;
  std::string where;              // "cards.csv line 3" before each problem; empty: the file names the card
};

struct CardOptions {
  bool voice = true;  // speak what has no recording with the offline voice
  // Every picture and clip is written whole and synced before deck.json may name it.
  AtomicFileWriter writer;
};

// A file stem made from the card's name that is not among `taken` (which it extends).
std::string UniqueStem(const std::string& name, std::vector<std::string>& taken);

// Writes the card's files into `deckFolder` (pictures/<stem>.png, sounds/<stem>_*.ogg).
// A name or question a card cannot show (too long, a control character, not
// UTF-8) is refused with the field named, before any file is written.
// On failure adds one line per problem to `problems` and returns false. Cards may be
// made on several threads at once.
bool MakeCard(const CardSource& source, const std::string& deckFolder, std::size_t index, const std::string& stem,
              const CardOptions& options, nlohmann::json& entry, std::vector<std::string>& problems);

// The spoken deck title for the board tile ("sounds/<stem>.ogg"), by the offline
// voice; false without a voice.
bool MakeCoverClip(const std::string& title, const std::string& deckFolder, std::string& relativePath,
                   std::string& error, const std::string& stem = "cover",
                   const AtomicFileWriter& writer = AtomicFileWriter());

}  // namespace kc::decks
