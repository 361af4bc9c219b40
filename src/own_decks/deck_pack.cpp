/*
 * Packs a deck's folder into a zip with libzip and unpacks such a zip into a folder. ExportDeck
 * walks the folder and hands its plain files to an archive, which is written when it is closed.
 * The two unpacking functions only open the archive, one from a path and one from bytes in memory,
 * and pass it to Unpack. Unpack goes over the entries twice: the first pass judges them and
 * collects the refusals, and the second writes files only if there were none. A failure in the
 * second pass removes the folder.
 */
#include "own_decks/deck_pack.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include <zip.h>

#include "platform/assets/asset_path.h"
#include "platform/store/atomic_file.h"

namespace kc::decks {

namespace fs = std::filesystem;

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// The text is copied into a string before zip_error_fini frees what the error holds.
std::string ZipError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// The entry's Unix file type, when a Unix tool packed it.
bool IsLink(zip_t* zip, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return false;
  // Only a Unix tool's entry keeps a file mode in its attributes; for another system the upper
  // bits mean something else, so the entry is not taken for a link.
  if (system != ZIP_OPSYS_UNIX) return false;
  // The mode is in the upper 16 bits: a link's 0xA1FF0000 becomes 0xA1FF, octal 120777, which
  // S_ISLNK accepts.
  const mode_t mode = static_cast<mode_t>(attributes >> 16);
  return S_ISLNK(mode);
}

}  // namespace

std::string ExportDeck(const std::string& deckFolder, const std::string& packFile) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(deckFolder) / "deck.json", ec)) return deckFolder + ": no deck here to export";
  int code = 0;
  // libzip gathers the changes and writes packFile at zip_close, so a zip_discard before that
  // leaves an earlier pack as it was. ZIP_TRUNCATE starts from an empty archive instead of adding
  // to the old pack's entries.
  zip_t* zip = zip_open(packFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) return packFile + ": cannot be written: " + ZipError(code);
  for (auto it = fs::recursive_directory_iterator(deckFolder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Hidden entries are work in progress (the card editor's scratch folder, a
    // half-written temporary file), not part of the deck.
    const std::string entry = it->path().filename().string();
    if (entry.rfind('.', 0) == 0 || entry.find(AtomicFileWriter::TempPrefixFor("")) != std::string::npos) {
      // Skipping the folder's own entry would not keep the walk out of it, so the descent is
      // turned off as well.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // is_regular_file follows a link to its target, so links need the test of their own.
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;  // the game reads no links either
    // Names are stored relative to the deck's folder and with forward slashes, as in
    // pictures/cat.png, which is the form Unpack joins to its target folder.
    const std::string name = fs::relative(it->path(), deckFolder, ec).generic_string();
    zip_source_t* source = zip_source_file(zip, it->path().c_str(), 0, -1);
    if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // The source is the caller's until zip_file_add succeeds and the archive's afterwards, so it
      // is freed here only because the add failed.
      if (source) zip_source_free(source);
      const std::string problem = packFile + ": cannot add " + name + ": " + zip_strerror(zip);
      zip_discard(zip);
      return problem;
    }
  }
  // The added files are read and compressed in this call, so trouble reading them can also show up
  // here. A failed close leaves the archive open: its error is read first, then it must be
  // discarded.
  if (zip_close(zip) != 0) {
    const std::string problem = packFile + ": cannot be written: " + zip_strerror(zip);
    zip_discard(zip);
    return problem;
  }
  return "";
}

namespace {

UnpackResult Unpack(const Archive& zip, const std::string& packFile, const std::string& folder,
                    const PackLimits& limits) {
  UnpackResult result;
  auto refuse = [&](const std::string& problem) { result.problems.push_back(packFile + ": " + problem); };
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
    refuse("holds " + std::to_string(count) + " entries, more than the " + std::to_string(limits.maxEntries) +
           " a deck may have; nothing was unpacked");
    return result;
  }
  // Every entry is judged before anything is written.
  std::uint64_t total = 0;
  // A refused entry does not end the loop, so one run reports the first objection to each bad
  // entry.
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      refuse("entry " + std::to_string(i) + " cannot be read");
      continue;
    }
    const std::string name = st.name;
    // A zip marks a folder by a slash at the end of its name. The slash is cut off for the checks,
    // so pictures/ is judged as pictures.
    const bool folderEntry = !name.empty() && name.back() == '/';
    const std::string path = folderEntry ? name.substr(0, name.size() - 1) : name;
    if (path == "deck.json" && folderEntry) {
      refuse("entry " + QuotedPath(name) + " is a folder where the deck's file belongs; the pack is refused");
      continue;
    }
    if (!SafeRelativePath(path)) {
      refuse("entry " + QuotedPath(name) + " would be written outside the deck's folder; the pack is refused");
      continue;
    }
    if (path.front() == '.' || path.find("/.") != std::string::npos) {
      // An export leaves out hidden files (work in progress, the deck's lock).
      refuse("entry " + QuotedPath(name) + " is a hidden file; a pack holds none");
      continue;
    }
    if (IsLink(zip.get(), i)) {
      refuse("entry " + QuotedPath(name) + " is a link; a pack may hold only plain files");
      continue;
    }
    if (st.size > limits.maxEntryBytes) {
      refuse("entry " + QuotedPath(name) + " unpacks to " + std::to_string(st.size) + " bytes, more than " +
             std::to_string(limits.maxEntryBytes) + " a deck's file may have");
      continue;
    }
    // With the default limits, an entry of 2,097,152 bytes packed into 10,240 is above the free 1
    // MiB and above 10,240 * 100 = 1,024,000, so it is refused as 204 times its packed size. The
    // message divides by at least 1 because a packed size may be 0.
    if (st.size > limits.ratioFreeBytes && st.size > st.comp_size * limits.maxRatio) {
      refuse("entry " + QuotedPath(name) + " unpacks to " + std::to_string(st.size / std::max<zip_uint64_t>(1, st.comp_size)) +
             " times its packed size; a deck's pictures and sounds do not, so the pack is refused");
      continue;
    }
    // Only entries that passed are added, each at most maxEntryBytes; 2000 of 64 MiB come to about
    // 134 billion, far from overflowing 64 bits.
    total += st.size;
  }
  if (total > limits.maxTotalBytes)
    refuse("unpacks to " + std::to_string(total) + " bytes, more than the " + std::to_string(limits.maxTotalBytes) +
           " a deck may have");
  // Nothing has been created up to here, so a refusal leaves the disk as it was.
  if (!result.problems.empty()) return result;

  std::error_code ec;
  fs::create_directories(folder, ec);
  // For failures once the folder exists: it removes the folder with all it holds, which is why the
  // caller must give a new or empty one.
  auto fail = [&](const std::string& problem) {
    refuse(problem);
    fs::remove_all(folder, ec);
    return result;
  };
  const AtomicFileWriter writer;
  std::vector<char> buffer(1 << 16);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    zip_stat_index(zip.get(), i, 0, &st);
    const std::string name = st.name;
    const fs::path target = fs::path(folder) / name;
    if (name.back() == '/') {
      fs::create_directories(target, ec);
      continue;
    }
    // A pack need not have entries for its folders, or may list them after their files, so the
    // parent is made here too.
    fs::create_directories(target.parent_path(), ec);
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(zip.get(), i, 0), &zip_fclose);
    if (!in) return fail("entry " + QuotedPath(name) + " cannot be unpacked: " + zip_strerror(zip.get()));
    // The entry is gathered in memory before it is written, so maxEntryBytes also bounds the
    // memory one file takes.
    std::string bytes;
    for (;;) {
      // Reading goes on until 0 marks the end; a negative result is an error in the packed data.
      const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
      if (n < 0) return fail("entry " + QuotedPath(name) + " is damaged: " + zip_file_strerror(in.get()));
      if (n == 0) break;
      // The sizes in the directory were checked; the data may still claim less than it holds.
      if (bytes.size() + static_cast<std::uint64_t>(n) > st.size ||
          bytes.size() + static_cast<std::uint64_t>(n) > limits.maxEntryBytes)
        return fail("entry " + QuotedPath(name) + " holds more than its stated size; the pack is refused");
      bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    // Written whole and synced, as a deck's own files are, before the deck is moved into place.
    std::string why;
    if (!writer.Write(target.string(), bytes, why)) return fail(target.string() + ": cannot be written: " + why);
  }
  result.ok = true;
  return result;
}

}  // namespace

UnpackResult UnpackDeck(const std::string& packFile, const std::string& folder, const PackLimits& limits) {
  int code = 0;
  Archive zip(zip_open(packFile.c_str(), ZIP_RDONLY, &code), &zip_discard);
  if (!zip) {
    UnpackResult result;
    result.problems.push_back(packFile + ": not a deck pack (" + ZipError(code) +
                              "); a pack is the .zip file kidcards-deck export writes");
    return result;
  }
  return Unpack(zip, packFile, folder, limits);
}

UnpackResult UnpackDeckBytes(std::string_view bytes, const std::string& label, const std::string& folder,
                             const PackLimits& limits) {
  UnpackResult result;
  zip_error_t error;
  zip_error_init(&error);
  // The source reads the caller's bytes in place, and the archive frees it.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  // Opening takes over the source only when it succeeds; after a failure it is still this
  // function's to free.
  zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!opened) {
    if (source) zip_source_free(source);
    result.problems.push_back(label + ": not a deck pack (" + zip_error_strerror(&error) +
                              "); a pack is the .zip file kidcards-deck export writes");
    zip_error_fini(&error);
    return result;
  }
  zip_error_fini(&error);
  // The temporary Archive lives until Unpack returns, so the caller's bytes must stay valid for
  // the whole call but no longer.
  return Unpack(Archive(opened, &zip_discard), label, folder, limits);
}

}  // namespace kc::decks
