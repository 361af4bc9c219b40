#pragma once
// Replaces a file's contents so that a crash at any moment leaves either the
// old file or the new one on disk, never a mix: the bytes go to a temporary file
// of its own ("<path>.tmp-XXXXXX") in the same folder, are flushed to the
// device, and only then renamed over the real file (rename within one folder is
// atomic on POSIX file systems). Each write has its own temporary file, so two
// programs saving the same file at once never write into each other's. A
// temporary file left behind by a crash is harmless, and a later write removes
// it once it is clearly stale.
#include <string>
#include <string_view>

namespace kc {

class AtomicFileWriter {
 public:
  // Tests stop a write part-way to show what a crash at that moment leaves.
  enum class StopPoint {
    Never,
    // Half the bytes are in the temp file, which is neither synced nor renamed.
    BeforeRename,
  };

  explicit AtomicFileWriter(StopPoint stopAt = StopPoint::Never) : stopAt_(stopAt) {}

  // The folder must already exist. On failure returns false and puts the
  // reason in `whyFailed`; the real file is then untouched.
  bool Write(const std::string& path, std::string_view contents, std::string& whyFailed) const;

  // Temporary files of `path` start with this; mkstemp fills in the rest.
  static std::string TempPrefixFor(const std::string& path) { return path + ".tmp-"; }

 private:
  StopPoint stopAt_;
};

}  // namespace kc
