/*
 * The constructor looks for a mixing period the user has set and, if there is none, writes a small
 * configuration to a temporary file and points ALSOFT_CONF at it; the destructor undoes both.
 * file_ links the two: it stays empty on each early return, so the destructor then touches
 * nothing. The search takes its paths from environment variables and scans the files that open,
 * line by line, for a period_size key.
 */
#include "platform/backend/sdl/openal_period.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kc::sdl {

namespace {

// isspace and tolower must not be given a negative char, hence the casts to unsigned char here and
// below.
std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool UserConfiguredPeriod() {
  const char* own = std::getenv("ALSOFT_CONF");
  if (own && *own) return true;
  for (const std::string& path : OpenAlConfigFiles([](const char* name) { return std::getenv(name); })) {
    std::ifstream in(path);
    if (in && SetsPeriodSize(in)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> OpenAlConfigFiles(const EnvironmentLookup& environment) {
  auto value = [&](const char* name) -> std::string {
    const char* v = environment(name);
    return v ? v : "";
  };
  std::vector<std::string> files{"/etc/openal/alsoft.conf"};
  // XDG_CONFIG_DIRS lists the most important folder first; it is read last.
  std::string dirs = value("XDG_CONFIG_DIRS");
  if (dirs.empty()) dirs = "/etc/xdg";
  std::vector<std::string> listed;
  for (std::size_t start = 0; start <= dirs.size();) {
    // Where no colon is left, min turns npos into the end of the text, so start then passes it and
    // the loop ends. Empty entries are skipped: "/a::/b" lists just /a and /b.
    const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
    if (colon > start) listed.push_back(dirs.substr(start, colon - start) + "/alsoft.conf");
    start = colon + 1;
  }
  files.insert(files.end(), listed.rbegin(), listed.rend());
  const std::string home = value("HOME");
  if (!home.empty()) files.push_back(home + "/.alsoftrc");
  const std::string configHome = value("XDG_CONFIG_HOME");
  if (!configHome.empty()) {
    files.push_back(configHome + "/alsoft.conf");
  } else if (!home.empty()) {
    files.push_back(home + "/.config/alsoft.conf");
  }
  return files;
}

bool SetsPeriodSize(std::istream& config) {
  std::string line;
  while (std::getline(config, line)) {
    // Without a '#' find gives npos and substr keeps the whole line; "# period_size = 256" is cut
    // to nothing and does not count.
    line = Trimmed(line.substr(0, line.find('#')));
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos && EqualsIgnoringCase(Trimmed(line.substr(0, equals)), "period_size")) return true;
  }
  return false;
}

std::string ShortPeriodConfig() { return "[general]\nperiod_size = " + std::to_string(kShortPeriodFrames) + "\n"; }

ShortMixingPeriod::ShortMixingPeriod() {
  if (UserConfiguredPeriod()) return;
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "kidcards-openal-XXXXXX").string();
  if (ec) return;
  // mkstemp creates the file and replaces the X's in place, so pattern names the real file from
  // here on.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return;
  const std::string text = ShortPeriodConfig();
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  // A short write counts as a failure too: the file is removed and file_ stays empty, so Applied()
  // is false.
  if (!written || setenv("ALSOFT_CONF", pattern.c_str(), 1) != 0) {
    std::remove(pattern.c_str());
    return;
  }
  file_ = pattern;
}

ShortMixingPeriod::~ShortMixingPeriod() {
  if (!Applied()) return;
  unsetenv("ALSOFT_CONF");
  std::remove(file_.c_str());
}

}  // namespace kc::sdl
