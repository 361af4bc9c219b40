#include "platform/store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kc {
namespace {

std::string LastErrorText(const char* what) {
  return std::string(what) + ": " + std::error_code(errno, std::generic_category()).message();
}

// write() may accept fewer bytes than asked, or be interrupted by a signal.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes the rename itself durable. Some file systems refuse to sync a folder;
// the file's own data is already safe then, so that is not a failure.
void SyncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A write takes milliseconds; a temporary file this old belongs to a program
// that died during its save.
constexpr auto kStaleAfter = std::chrono::minutes(10);

void RemoveStaleTempFiles(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string prefix = fs::path(AtomicFileWriter::TempPrefixFor(path)).filename().string();
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0 || !it->is_regular_file(error)) continue;
    const auto written = it->last_write_time(error);
    if (!error && now - written > kStaleAfter) fs::remove(it->path(), error);
    error.clear();
  }
}

}  // namespace

bool AtomicFileWriter::Write(const std::string& path, std::string_view contents,
                             std::string& whyFailed) const {
  std::string tempPath = TempPrefixFor(path) + "XXXXXX";
  int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
  if (fd < 0) {
    whyFailed = LastErrorText("cannot create temporary file");
    return false;
  }
  // mkostemp makes the file readable by its owner only; a settings file is not secret.
  ::fchmod(fd, 0644);

  if (stopAt_ == StopPoint::BeforeRename) {
    // Left exactly as a crash would leave it: partly written, not renamed.
    WriteAll(fd, contents.substr(0, contents.size() / 2));
    ::close(fd);
    whyFailed = "write stopped before rename";
    return false;
  }

  bool ok = WriteAll(fd, contents);
  if (!ok) whyFailed = LastErrorText("cannot write temporary file");
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    whyFailed = LastErrorText("cannot flush temporary file");
  }
  // close() can report a delayed write error, so its result counts too.
  if (::close(fd) != 0 && ok) {
    ok = false;
    whyFailed = LastErrorText("cannot close temporary file");
  }
  if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
    ok = false;
    whyFailed = LastErrorText("cannot replace file");
  }
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolderOf(path);
  RemoveStaleTempFiles(path);
  return true;
}

}  // namespace kc
