// kidcards-deck: makes, checks and passes on the decks parents and teachers make
// of their own photos. See docs/decks.md.
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/app_setup.h"
#include "app/asset_search.h"
#include "deck_tool/deck_commands.h"

// Describes the whole command line first; app.parse then fills the variables below and runs the
// chosen command's callback, which leaves its exit code in code. The options and callbacks hold
// references to these locals, so the locals must stay in scope until parsing is over.
int main(int argc, char** argv) {
  using namespace kc::deck_tool;
  CLI::App app{"Makes picture card decks of your own photos for kidcards."};
  // Exactly one command must be given; a bare call is a parse error and ends in exit code 2.
  app.require_subcommand(1);
  app.fallthrough();  // --data-dir and --assets may follow the command too
  Places places;
  places.dataDir = kc::app::DefaultDataDir();
  // The game's own content, found as the game finds it (beside the program, or
  // under share/kidcards once installed): own decks may not take a built-in name.
  std::string searchError;
  places.assetsDir = kc::app::FindAssetsDir(kc::app::ExecutableDir(argv[0]), searchError);
  // With nothing found, an assets folder in the current directory is assumed, which --assets can
  // still replace.
  if (places.assetsDir.empty()) places.assetsDir = "assets";
  // The defaults are already in places here, so the help text can show them, and parsing
  // overwrites them only when the option is given.
  app.add_option("--data-dir", places.dataDir, "The game's data folder, where own decks live (default: " +
                                                   places.dataDir + ")");
  app.add_option("--assets", places.assetsDir, "The game's assets folder (default: the game's own: " + places.assetsDir + ")");
  int code = 0;

  ImportOptions import;
  auto* importCmd = app.add_subcommand("import", "Make a deck of a folder of photos (and its cards.csv)");
  importCmd->add_option("FOLDER", import.folder, "The folder of pictures")->required();
  importCmd->add_option("--name", import.name, "The deck's name (default: made from the title)");
  importCmd->add_option("--title", import.title, "The title on the deck's tile (default: the folder's name)");
  // The flag turns a setting off: voice starts true, and the callback sets it to false when the
  // flag is present.
  importCmd->add_flag("--no-voice", [&](std::int64_t) { import.voice = false; },
                      "Speak nothing that has no recording");
  importCmd->add_flag("--strict", import.strict,
                      "Make no deck when a picture cannot be made into a card (by default it is skipped)");
  // Runs during app.parse, once the command's options are filled in, so the inner function sees
  // their final values.
  importCmd->callback([&] { code = Run(places, [&] { return Import(places, import); }); });

  // name is shared by the commands from here on that take a deck's name on its own, which works
  // because one command runs per call. It starts empty, and list and import-pack rely on that when
  // no name is given.
  std::string name, title;
  auto* newCmd = app.add_subcommand("new", "Make an empty deck to add cards to");
  newCmd->add_option("NAME", name, "The deck's name")->required();
  newCmd->add_option("--title", title, "The title on the deck's tile (default: the name)");
  bool newVoice = true;
  newCmd->add_flag("--no-voice", [&](std::int64_t) { newVoice = false; }, "Do not speak the title on the tile");
  newCmd->callback([&] { code = Run(places, [&] { return New(places, name, title, newVoice); }); });

  CardOptions card;
  auto* addCmd = app.add_subcommand("add", "Add a card to a deck");
  addCmd->add_option("NAME", card.deck, "The deck")->required();
  addCmd->add_option("PICTURE", card.picture, "The card's picture (PNG or JPEG)")->required();
  // The optional texts stay empty when left out, and Add reads empty as "not given": the name then
  // comes from the picture's file.
  addCmd->add_option("--card-name", card.name, "The card's name (default: from the picture's file name)");
  addCmd->add_option("--question", card.question, "The question (default: \"What is this?\")");
  addCmd->add_option("--answer-clip", card.answerClip, "A recording of the name (WAV, Ogg Vorbis or MP3)");
  addCmd->add_option("--question-clip", card.questionClip, "A recording of the question");
  addCmd->add_flag("--no-voice", [&](std::int64_t) { card.voice = false; }, "Speak nothing that has no recording");
  addCmd->callback([&] { code = Run(places, [&] { return Add(places, card); }); });

  // Kept apart from name, which holds the deck's name in the same command.
  std::string cardName;
  auto* removeCardCmd = app.add_subcommand("remove-card", "Take a card out of a deck");
  removeCardCmd->add_option("NAME", name, "The deck")->required();
  removeCardCmd->add_option("CARD", cardName, "The card's name")->required();
  removeCardCmd->callback([&] { code = Run(places, [&] { return RemoveCard(places, name, cardName); }); });

  auto* listCmd = app.add_subcommand("list", "List the own decks, or the cards of one");
  // Not required: without it List gets an empty name and shows the decks instead of one deck's
  // cards.
  listCmd->add_option("NAME", name, "A deck whose cards to list");
  listCmd->callback([&] { code = Run(places, [&] { return List(places, name); }); });

  // While this is false, Remove asks on standard input, so a script with no one to answer needs
  // --yes.
  bool yes = false;
  auto* removeCmd = app.add_subcommand("remove", "Delete an own deck");
  removeCmd->add_option("NAME", name, "The deck")->required();
  removeCmd->add_flag("--yes", yes, "Do not ask first");
  removeCmd->callback([&] { code = Run(places, [&] { return Remove(places, name, yes); }); });

  // Passed on as typed; Check works out whether it is a name or a path.
  std::string what;
  auto* checkCmd = app.add_subcommand("check", "Check a deck as the game would");
  checkCmd->add_option("DECK", what, "An own deck's name, a deck folder or its deck.json")->required();
  checkCmd->callback([&] { code = Run(places, [&] { return Check(places, what); }); });

  // The pack's path for both directions: export writes to it, import-pack reads from it.
  std::string file;
  auto* exportCmd = app.add_subcommand("export", "Write a deck to one file to pass on");
  exportCmd->add_option("NAME", name, "The deck")->required();
  exportCmd->add_option("FILE", file, "The pack to write (.zip)")->required();
  exportCmd->callback([&] { code = Run(places, [&] { return Export(places, name, file); }); });

  auto* packCmd = app.add_subcommand("import-pack", "Add a deck someone exported");
  packCmd->add_option("FILE", file, "The pack (.zip)")->required();
  packCmd->add_option("--name", name, "The name to give the deck (default: its own)");
  packCmd->callback([&] { code = Run(places, [&] { return ImportPack(places, file, name); }); });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A call for help also arrives as a ParseError, for which exit prints the help and returns 0.
    // CLI11's various error codes all become 2, which keeps a wrong command line apart from the 1
    // of a failed command.
    return app.exit(e) == 0 ? 0 : 2;
  }
  return code;
}
