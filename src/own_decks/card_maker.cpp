/*
 * Turns a card's source into a picture, up to two sound clips and the JSON entry that points to
 * them. A caller takes a stem from UniqueStem first and passes it to MakeCard, which builds the
 * file names from it; two cards sharing a stem in one folder would overwrite each other. MakeCard
 * gathers problems instead of stopping at the first, and fills the entry only once the picture and
 * both clips have succeeded. Paths in the entry are relative to the deck folder.
 */
#include "own_decks/card_maker.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "cards/playable_cards.h"
#include "own_decks/card_picture.h"
#include "own_decks/card_sound.h"
#include "own_decks/deck_file.h"
#include "own_decks/deck_folder.h"
#include "own_decks/offline_voice.h"

namespace kc::decks {

namespace fs = std::filesystem;

namespace {

// "cards.csv line 3: " before a problem, or nothing when the problem names the file itself.
std::string Before(const std::string& where) { return where.empty() ? "" : where + ": "; }

// A recording converted, or else the text spoken; "" when the card stays silent there.
bool MakeClip(const std::string& recording, const std::string& text, const CardOptions& options,
              const std::string& deckFolder, const std::string& relative, const std::string& where,
              std::string& written, std::vector<std::string>& problems) {
  Samples sound;
  std::string error;
  // A recording that cannot be read fails the clip; it is not replaced by speech.
  if (!recording.empty()) {
    if (!ReadRecording(recording, sound, error)) {
      problems.push_back(Before(where) + recording + " " + error);
      return false;
    }
  } else if (options.voice) {
    sound = Speak(text);
  }
  // No samples, as when the voice is off, counts as success: `written` stays as it was, which
  // tells MakeCard to leave the clip out.
  if (sound.mono.empty()) return true;
  if (!WriteCardClip(sound, (fs::path(deckFolder) / relative).string(), error, options.writer)) {
    problems.push_back(Before(where) + error);
    return false;
  }
  written = relative;
  return true;
}

}  // namespace

std::string UniqueStem(const std::string& name, std::vector<std::string>& taken) {
  std::string base = NameFrom(name);
  if (base.empty()) base = "card";
  std::string stem = base;
  // With "cat" and "cat-2" taken, another "cat" tries both and becomes "cat-3".
  for (int n = 2; std::find(taken.begin(), taken.end(), stem) != taken.end(); ++n) stem = base + "-" + std::to_string(n);
  taken.push_back(stem);
  return stem;
}

bool MakeCard(const CardSource& source, const std::string& deckFolder, std::size_t index, const std::string& stem,
              const CardOptions& options, nlohmann::json& entry, std::vector<std::string>& problems) {
  bool texts = true;
  // Both texts are checked before giving up, so one call can report both.
  for (const auto& [field, text, most] : {std::tuple{"name", &source.name, kMaxCardNameChars},
                                          std::tuple{"question", &source.question, kMaxQuestionChars}})
    if (const std::string why = TextProblem(*text, most); !why.empty()) {
      problems.push_back(Before(source.where.empty() ? source.picture : source.where) + "the card's " + field + " " + why);
      texts = false;
    }
  if (!texts) return false;
  std::error_code ec;
  // Existing folders are no error here, so later cards pass straight through.
  fs::create_directories(fs::path(deckFolder) / "pictures", ec);
  fs::create_directories(fs::path(deckFolder) / "sounds", ec);
  const std::string picture = "pictures/" + stem + ".png";
  std::string error;
  bool ok = true;
  if (!MakeCardPicture(source.picture, (fs::path(deckFolder) / picture).string(), error, options.writer)) {
    problems.push_back(Before(source.where) + source.picture + " " + error);
    ok = false;
  }
  std::string answer, voice;
  // The call stands left of `&& ok` so that it runs even after a failure; swapped, its problems
  // would go unreported.
  ok = MakeClip(source.answerRecording, source.name, options, deckFolder, "sounds/" + stem + "_answer.ogg",
                source.where, answer, problems) && ok;
  ok = MakeClip(source.questionRecording, source.question, options, deckFolder, "sounds/" + stem + "_question.ogg",
                source.where, voice, problems) && ok;
  if (!ok) return false;
  nlohmann::json question = {{"question", source.question}};
  // A silent clip gets no key at all, rather than an empty path.
  if (!voice.empty()) question["voice"] = voice;
  if (!answer.empty()) question["answer"] = answer;
  entry = {{"cardName", source.name},
           {"sprite", {{"image", picture}, {"pixelsPerUnit", kCardPixelsPerUnit}}},
           {"backgroundColor", CardColour(index)},
           {"questions", {question}}};
  return true;
}

bool MakeCoverClip(const std::string& title, const std::string& deckFolder, std::string& relativePath,
                   std::string& error, const std::string& stem, const AtomicFileWriter& writer) {
  const Samples spoken = Speak(title);
  // Without speech this returns false and leaves `error` untouched, unlike a failed write.
  // `relativePath` is set before writing, so use it only on true.
  if (spoken.mono.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(deckFolder) / "sounds", ec);
  relativePath = "sounds/" + stem + ".ogg";
  return WriteCardClip(spoken, (fs::path(deckFolder) / relativePath).string(), error, writer);
}

}  // namespace kc::decks
