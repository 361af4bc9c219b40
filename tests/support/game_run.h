#pragma once
// Running the built kidcards executable from a test: shell quoting, the run itself
// with its exit code and what it printed, and reading back the trace it wrote.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kc::test {

// `s` as one word for /bin/sh, whatever it holds.
std::string ShellQuoted(const std::string& s);

// The whole file; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

// Every JSON object line of a trace file, in order; lines that are not are skipped.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& path);

struct ExecutableRun {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

struct RunSetup {
  // Where the run's stdout and stderr are kept; must exist.
  std::filesystem::path scratch;
  // Working folder of the run; empty keeps the test's own.
  std::filesystem::path workingDir;
  // Prefixed to the command: "NAME=value ..." or an `env` invocation.
  std::string environment;
};

// Runs `program` (default: the built game) with `args` and waits for it.
ExecutableRun RunProgram(const std::vector<std::string>& args, const RunSetup& setup,
                         const std::string& program = KC_EXECUTABLE);

}  // namespace kc::test
