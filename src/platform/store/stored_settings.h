#pragma once
// The platform's persistent key-value store of integers and strings.
//
// Everything lives in memory; the constructor reads "<dataDir>/settings.json"
// once and only Save() and SaveChanges() write it back (there is no save on
// destruction, so the engine decides when disk writes happen: at the end of every
// frame that changed a value, so a kill loses nothing). The file is a JSON object
// with one section per type:
//
//   {"ints": {"music": 1}, "strings": {"deck": "Animals"}}
//
// A key holds one value of one type: setting a string under an int's key
// replaces the int. Strings are UTF-8; any valid text round-trips, and bytes
// that are not valid UTF-8 are saved as U+FFFD rather than failing the save.
//
// Reading is forgiving, because a child's game must start whatever state the
// last run left behind. A missing file is an empty store. A damaged file keeps
// whatever entries are valid (none if it is not a JSON object) and logs one
// warning naming the file and the first problem. Sections may be omitted;
// anything else at the top level counts as damage. A file that could not be read
// or was damaged is never overwritten: the first Save() moves it aside to
// "settings.json.damaged-<UTC time>" (logging where it went), so whatever it
// held can still be recovered, and then writes the new file.
//
// Saves are atomic (see AtomicFileWriter) and create the data folder if needed.
//
// Trace events: "store" {"key", "value"} on every set, "save" after each
// successful write.
#include <map>
#include <string>
#include <variant>

#include "platform/store/atomic_file.h"

namespace kc {

class Log;
class Trace;

class StoredSettings {
 public:
  // `writer` is a seam for tests that simulate a crash during Save().
  StoredSettings(std::string dataDir, Log& log, Trace* trace,
                 AtomicFileWriter writer = AtomicFileWriter());

  // The default is returned when the key is absent or holds a string.
  int GetInt(const std::string& key, int defaultValue) const;
  void SetInt(const std::string& key, int value);

  // The default is returned when the key is absent or holds an int.
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;

  // Writes every value to disk. On failure logs an error naming the file,
  // keeps the previous file intact and returns false.
  bool Save();
  // Save(), if a set has changed a value since the last save was tried: many sets
  // between two calls make one write, and a failed save is not tried again (nor
  // logged again) until the next change.
  void SaveChanges();

  // Forgets every value and reads the file again, as the constructor does (another
  // window of the game wrote it).
  void Reload();

  const std::string& FilePath() const { return filePath_; }

 private:
  using Value = std::variant<int, std::string>;

  void Load();
  // Before the first save over a file that was not read cleanly.
  bool MoveDamagedFileAside();

  std::string dataDir_;
  std::string filePath_;
  Log& log_;
  Trace* trace_;
  AtomicFileWriter writer_;
  std::map<std::string, Value> values_;
  bool keepOldFile_ = false;  // the file on disk was damaged or could not be read
  bool changed_ = false;      // a set changed a value since the last save was tried
};

}  // namespace kc
