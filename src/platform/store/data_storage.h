#pragma once
// Where the data folder (the settings and the own decks) is kept, where that place
// has more to say than a file system does: in the browser, whether it keeps the
// folder at all, whether it may clear it, how much room there is, and which of the
// game's windows may change the decks (Engine::SetDataStorage; none on the desktop,
// where the files are the system's to keep).
#include <string>

namespace kc {

class DataStorage {
 public:
  enum class Editing {
    None,       // not asked for
    Asking,     // asked for, no answer yet
    Here,       // this window changes the decks
    Elsewhere,  // another window does; this one waits its turn
  };

  virtual ~DataStorage() = default;

  // How the decks are kept and the room used and left, in a parent's words; empty
  // while not known.
  virtual std::string Line() = 0;
  // Why the decks are not being kept now, in a parent's words; empty while they are.
  virtual std::string Problem() = 0;

  // This window asks to be the one that changes the decks, until LeaveEditing().
  virtual void AskToEdit() = 0;
  virtual void LeaveEditing() = 0;
  virtual Editing EditingState() = 0;

  // Goes up each time the data folder was read again because another window
  // changed it: what was read from it before (the settings, the decks) is old.
  virtual int Rereads() = 0;
};

}  // namespace kc
