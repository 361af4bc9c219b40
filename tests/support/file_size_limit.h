#pragma once
// A full disk, for as long as the object lives: no file of this process may grow
// past `bytes` (RLIMIT_FSIZE), so a write beyond fails with EFBIG as it would with
// ENOSPC, its signal ignored. Works as root too, where a read-only folder does not.
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace kc::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldSignal_;
};

}  // namespace kc::test
