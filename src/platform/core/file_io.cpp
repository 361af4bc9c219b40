/*
 * Reads and writes whole files through POSIX descriptors and turns failures into results with
 * readable text. A read opens the path first and then checks type and size on the open descriptor,
 * so the checks and the bytes concern the same file even if the path is changed meanwhile. The
 * byte limit is tested twice: on the reported size before reading, and on the count actually read
 * afterwards.
 */
#include "platform/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace kc {
namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string SizeText(std::size_t bytes) {
  // Only exact multiples get the larger unit: 64 << 20 gives "64 MiB", 1536 << 10 gives "1536
  // KiB", and 1536 stays "1536 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

FileRead Failed(std::string error) {
  FileRead result;
  result.error = std::move(error);
  return result;
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a pipe nobody writes to would otherwise wait forever. It
  // has no effect on reading a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // ENOTDIR means a middle part of the path is not a folder, so the file cannot exist either.
    if (error == ENOENT || error == ENOTDIR) {
      FileRead missing;
      missing.status = FileRead::Status::Missing;
      return missing;
    }
    return Failed(ErrnoText(error));
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) return Failed(ErrnoText(errno));
  if (!S_ISREG(info.st_mode)) return Failed(S_ISDIR(info.st_mode) ? "is a folder, not a file" : "not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return Failed("larger than " + SizeText(maxBytes));

  FileRead result;
  result.bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  // The file may grow while it is read; the limit holds all the same.
  while (true) {
    if (got == result.bytes.size()) {
      // The buffer may hold one byte more than the limit, which tells a full file from one too
      // large. With a limit of 100, a 100-byte file fills the buffer, which grows to 101; the next
      // read returns 0 and the file passes, but a 101st byte makes the check below refuse it.
      if (got >= maxBytes + 1) break;
      result.bytes.resize(std::min(maxBytes + 1, got + 4096));
    }
    const ssize_t n = ::read(fd, result.bytes.data() + got, result.bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed(ErrnoText(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) return Failed("larger than " + SizeText(maxBytes));
  result.bytes.resize(got);
  result.status = FileRead::Status::Read;
  return result;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrnoText(errno);
    return false;
  }
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrnoText(errno);
      ok = false;
    } else {
      // write() may take fewer bytes than asked, so the rest goes round again.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // close() can report a delayed write error (on network file systems, say).
  if (::close(fd) != 0 && ok) {
    error = ErrnoText(errno);
    ok = false;
  }
  return ok;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace kc
