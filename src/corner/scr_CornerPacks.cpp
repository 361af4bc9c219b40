/*
 * Carries single decks out of and into the data folder as zip packs, through the platform's
 * PackExchange. Sharing is done within the tap: export, then offer. Adding is split in two: the
 * tap only opens the picker, and Update asks the exchange for a picked file and imports it when
 * there is one. Failures to pack or import are shown through the corner's ShowProblem.
 */
#include "corner/scr_CornerPacks.h"

#include <filesystem>

#include "corner/scr_Corner.h"
#include "own_decks/deck_folder.h"
#include "own_decks/deck_pack.h"
#include "own_decks/pack_import.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/store/pack_exchange.h"
#include "ui/scr_button.h"

KC_DEFINE_COMPONENT(scr_CornerPacks)

namespace fs = std::filesystem;

// Everything comes from the platform and the corner.
void scr_CornerPacks::Describe(kc::TypeBuilder<scr_CornerPacks>& /*t*/) {}

scr_Corner* scr_CornerPacks::Corner() { return GetObject().GetComponent<scr_Corner>(); }

// The folder above the own decks' folder: /data/decks gives /data. The path must not end in a
// slash, since parent_path would then take off only the slash.
std::string scr_CornerPacks::DataDir() const {
  return fs::path(GetEngine().GetAssets().OwnDecksFolder()).parent_path().string();
}

void scr_CornerPacks::Start() {
  const auto subscribe = [&](const char* child, void (scr_CornerPacks::*pressed)(scr_button&)) {
    if (auto* button = GetObject().ChildComponent<scr_button>(child))
      button->ButtonPressedEvent.Subscribe(*this, pressed);
  };
  subscribe("btn_Share", &scr_CornerPacks::SharePressed);
  subscribe("btn_AddFromFile", &scr_CornerPacks::AddFromFilePressed);
  // Run once here so that the buttons do not keep their authored visibility until the next Update.
  Update();
}

void scr_CornerPacks::Update() {
  kc::PackExchange* exchange = GetEngine().GetPackExchange();
  scr_Corner* corner = Corner();
  const bool cards = corner && corner->Showing() == scr_Corner::View::Cards;
  if (kc::SceneObject* share = GetObject().Child("btn_Share")) share->SetActive(exchange && cards);
  if (kc::SceneObject* add = GetObject().Child("btn_AddFromFile")) add->SetActive(exchange && !cards);
  if (!exchange) return;
  if (const std::string picked = exchange->TakePicked(); !picked.empty()) AddPicked(picked);
}

void scr_CornerPacks::SharePressed(scr_button& /*source*/) {
  kc::PackExchange* exchange = GetEngine().GetPackExchange();
  scr_Corner* corner = Corner();
  // TakesTaps is enough because sharing only reads the deck. AddFromFilePressed asks TakesChanges,
  // which also refuses while another window is changing the decks.
  if (!exchange || !corner || !corner->TakesTaps() || corner->Showing() != scr_Corner::View::Cards) return;
  const std::string deck = corner->DeckShown();
  std::error_code ec;
  fs::create_directories(kShareFolder, ec);
  const std::string pack = (fs::path(kShareFolder) / (deck + ".zip")).string();
  fs::remove(pack, ec);
  // An empty string means success. A deck folder named "animals" is packed to
  // /tmp/share/animals.zip and offered as animals.zip.
  if (std::string problem = kc::decks::ExportDeck(kc::decks::DeckFolder(DataDir(), deck), pack); !problem.empty()) {
    corner->ShowProblem("The deck could not be packed: " + problem);
    return;
  }
  corner->ShowProblem("");
  exchange->Offer(pack, deck + ".zip");
}

void scr_CornerPacks::AddFromFilePressed(scr_button& /*source*/) {
  kc::PackExchange* exchange = GetEngine().GetPackExchange();
  scr_Corner* corner = Corner();
  if (!exchange || !corner || !corner->TakesChanges() || corner->Showing() != scr_Corner::View::Decks) return;
  exchange->Pick();
}

void scr_CornerPacks::AddPicked(const std::string& pack) {
  scr_Corner* corner = Corner();
  if (!corner) return;
  // Asked again although the tap already did, because the state may have changed between opening
  // the picker and the file's arrival.
  if (!corner->TakesChanges()) {
    corner->ShowProblem("The deck was not added: your decks are being changed in another window.");
    return;
  }
  kc::decks::PackImportRequest request;
  request.dataDir = DataDir();
  request.assetsDir = GetEngine().GetAssets().Root();
  request.packFile = pack;
  request.firstFreeName = true;
  const kc::decks::PackImport imported = kc::decks::ImportPack(request);
  std::error_code ec;
  // The picked file is removed whether the import worked or not; nothing below needs it.
  fs::remove(pack, ec);
  if (!imported.ok) {
    for (const std::string& problem : imported.problems) GetEngine().GetLog().Warning("grown-ups' corner: " + problem);
    // The log gets every problem, this line only the last one. The fixed text keeps back() from
    // being called on an empty list.
    corner->ShowProblem("The file was not added: " +
                        (imported.problems.empty() ? std::string("it is not a deck") : imported.problems.back()));
    return;
  }
  corner->ShowProblem("");
  // The import did not go through the corner's DeckEditor, so the list must be read again to
  // contain the new deck.
  corner->Reshow();
}
