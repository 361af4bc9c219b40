/*
 * Judges cards and whole decks by gathering findings, each a level and a phrase, and reading the
 * verdict off the list: a card plays when none of its findings is an Error. CardFindings does the
 * testing for both CardIsPlayable and CheckDeck, so the two agree as long as they are given the
 * same number of clips. What a counting card can count comes from one walk over its count object,
 * which MarkerPositions, CountPositions and CountTo build on. Nothing here changes a card or keeps
 * state between calls.
 */
#include "cards/playable_cards.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_path.h"
#include "platform/core/scene_object.h"

namespace {

struct Finding {
  kc::LogLevel level;
  // Completes a line that already names the file and the card, so it reads on from there: "has no
  // picture".
  std::string what;
};

// Names and paths come from hand-written files; quoted as JSON they cannot
// break the log line.
// A name too long for a card is cut short here too, so it cannot flood the log.
std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 60;
  // The cut counts bytes and may split a multi-byte character; the replace handler below then
  // writes a replacement character, where the default handler would throw.
  const std::string shown = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
  return nlohmann::json(shown).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A parent is added before its own children, which gives the counting order. An inactive object
// takes its whole subtree out with it, and the flag of the object first passed in is never looked
// at.
void CollectPositions(const kc::SceneObject& parent, std::vector<kc::SceneObject*>& found) {
  for (kc::SceneObject* child : parent.Children()) {
    if (!child->ActiveSelf()) continue;
    found.push_back(child);
    CollectPositions(*child, found);
  }
}

// Counting needs all of: positions, number clips and the answer it ends on. The
// counter itself checks none of them.
void CheckCounting(const LevelEntry& card, int numberClips, std::vector<Finding>& findings) {
  // The chain goes from the most basic gap to the mildest and reports only the first that applies.
  // The answer clip is tested apart from it, so a card can get both findings.
  const kc::SceneObject* countObject = card.countObject.Get();
  if (!countObject) {
    findings.push_back({kc::LogLevel::Error, "is a counting card without a count object"});
  } else if (const int positions = CountPositions(card); positions == 0) {
    findings.push_back({kc::LogLevel::Error, "its count object " + Quoted(countObject->Name()) +
                                                 " has no marker positions (active objects below its root)"});
  } else if (numberClips <= 0) {
    findings.push_back({kc::LogLevel::Error, "is a counting card, but the counter has no number clips"});
  } else if (positions > numberClips) {
    // Only a warning, since the count merely ends early: 7 positions with 5 clips count to 5.
    findings.push_back({kc::LogLevel::Warning, "has " + std::to_string(positions) +
                                                   " marker positions but the counter has only " +
                                                   std::to_string(numberClips) + " number clips: it counts to " +
                                                   std::to_string(numberClips)});
  }
  // A card without questions is passed over here because CardFindings reports that itself.
  if (!card.questions.empty() && !card.questions[0].answer)
    findings.push_back({kc::LogLevel::Error, "is a counting card without an answer clip in question 0 (the count "
                                             "ends with it)"});
}

// What is missing from one card, in the words the author needs to mend it. Only
// question 0 is looked at: play never uses the others.
std::vector<Finding> CardFindings(const LevelEntry& card, int numberClips) {
  std::vector<Finding> findings;
  if (const std::string why = TextProblem(card.cardName, kMaxCardNameChars); !why.empty())
    findings.push_back({kc::LogLevel::Error, "field \"cardName\" " + why});
  // Guards the access to question 0; the missing question gets its own finding below.
  if (!card.questions.empty())
    if (const std::string why = TextProblem(card.questions[0].question, kMaxQuestionChars); !why.empty())
      findings.push_back({kc::LogLevel::Error, "question 0 field \"question\" " + why});
  if (card.questions.empty()) findings.push_back({kc::LogLevel::Error, "has no question"});
  if (!card.sprite) findings.push_back({kc::LogLevel::Error, "has no picture"});
  if (card.useCountdown) CheckCounting(card, numberClips, findings);
  if (!card.questions.empty()) {
    const Question& first = card.questions[0];
    if (!first.voice)
      findings.push_back({kc::LogLevel::Warning,
                          card.reverseCard ? "question 0 has no voice clip (spoken when the card arrives and when "
                                             "it is tapped)"
                                           : "question 0 has no voice clip (spoken when the card arrives and when "
                                             "the question is tapped)"});
    // For a counting card the missing answer is already an Error from CheckCounting, so it is not
    // reported twice.
    if (!first.answer && !card.useCountdown)
      findings.push_back({kc::LogLevel::Warning, card.reverseCard
                                                     ? "question 0 has no answer clip (spoken when the question "
                                                       "is tapped)"
                                                     : "question 0 has no answer clip (spoken when the card is "
                                                       "tapped)"});
  }
  return findings;
}

bool HasError(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.level == kc::LogLevel::Error; });
}

// "decks/animals.json" -> "animals": the name the resource folder finds it by;
// an own deck is found by its folder's name ("own:grandma/deck.json" -> "grandma").
std::string FileStem(const std::string& file) {
  // Tried first, because the plain path rule would turn "own:grandma/deck.json" into "deck".
  std::string ownDeck, inside;
  if (kc::SplitOwnDeckPath(file, ownDeck, inside)) return ownDeck;
  const std::size_t slash = file.find_last_of('/');
  std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
  // Only the last extension goes: "decks/a.b.json" gives "a.b".
  const std::size_t dot = stem.find_last_of('.');
  return dot == std::string::npos ? stem : stem.substr(0, dot);
}

}  // namespace

std::string TextProblem(std::string_view text, std::size_t maxChars) {
  static const char kControl[] = "holds a control character (such as a NUL byte, a tab or a line break)";
  std::size_t chars = 0;
  // Each round takes one whole character: chars grows by one while i moves past all its bytes.
  for (std::size_t i = 0; i < text.size(); ++chars) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (c < 0x20 || c == 0x7F) return kControl;
    // The lead byte tells how many bytes follow. 0xC0, 0xC1, anything above 0xF4 and a stray
    // continuation byte fall through to the last branch.
    if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else if (c >= 0x80) return "is not UTF-8 text";
    // Catches a sequence cut off by the end of the text, and so keeps every text[i + k] below in
    // range.
    if (i + extra >= text.size() && extra > 0) return "is not UTF-8 text";
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return "is not UTF-8 text";
    // C1 controls (U+0080 to U+009F) are as invisible as the C0 ones.
    if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return kControl;
    i += extra + 1;
  }
  // Comes last, so broken text is reported as broken whatever its length. Exactly maxChars
  // characters still fit.
  if (chars > maxChars)
    return "is " + std::to_string(chars) + " characters long; at most " + std::to_string(maxChars) + " fit";
  return "";
}

std::vector<kc::SceneObject*> MarkerPositions(const kc::SceneObject& countObject) {
  std::vector<kc::SceneObject*> positions;
  CollectPositions(countObject, positions);
  return positions;
}

// Walks the hierarchy anew at each call, so the result follows objects being switched on or off.
int CountPositions(const LevelEntry& card) {
  const kc::SceneObject* countObject = card.countObject.Get();
  return countObject ? static_cast<int>(MarkerPositions(*countObject).size()) : 0;
}

// With 7 positions, 5 clips give 5 and 10 clips give 7; a negative clip number gives 0.
int CountTo(const LevelEntry& card, int numberClips) {
  if (!card.useCountdown) return 0;
  return std::max(0, std::min(CountPositions(card), numberClips));
}

// Warnings do not count against the card.
bool CardIsPlayable(const LevelEntry& card, int numberClips) { return !HasError(CardFindings(card, numberClips)); }

std::vector<DeckProblem> CheckDeck(const scr_level& deck, const std::string& deckFile, int numberClips) {
  std::vector<DeckProblem> problems;
  bool anyPlayable = false;
  // The index reported is the card's place in the deck, with unplayable cards counted too, so it
  // matches the author's list.
  for (int i = 0; i < deck.EntrySize(); ++i) {
    const LevelEntry& card = deck.entries[static_cast<std::size_t>(i)];
    const std::vector<Finding> findings = CardFindings(card, numberClips);
    anyPlayable = anyPlayable || !HasError(findings);
    for (const Finding& f : findings)
      problems.push_back({f.level, deckFile + ": card " + std::to_string(i) + " " + Quoted(card.cardName) + ": " +
                                       f.what});
  }
  // The two deck errors exclude each other: an empty deck gets only the first.
  if (deck.entries.empty()) {
    problems.push_back({kc::LogLevel::Error, deckFile + ": the deck has no cards"});
  } else if (!anyPlayable) {
    problems.push_back({kc::LogLevel::Error, deckFile + ": no card of the deck can be played"});
  }
  // A category button stores the name of the deck's root, and the resource folder
  // finds decks by file name: when the two differ, the button leads nowhere.
  const std::string& rootName = deck.GetObject().Name();
  const std::string fileName = FileStem(deckFile);
  if (rootName != fileName)
    problems.push_back({kc::LogLevel::Warning, deckFile + ": the deck's root is named " + Quoted(rootName) +
                                                   ", not " + Quoted(fileName) +
                                                   " like its file; a category button stores the root's name and "
                                                   "would find no deck by it"});
  return problems;
}
