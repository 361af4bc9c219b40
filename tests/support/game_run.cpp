/*
 * Runs a program through the system shell and collects its exit code and output. RunProgram joins
 * the folder change, the environment prefix and the quoted words into one command, sends stdout
 * and stderr to two files in the scratch folder, waits, and reads both back with ReadText.
 */
#include "support/game_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kc::test {

namespace fs = std::filesystem;

std::string ShellQuoted(const std::string& s) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote and
  // reopens them: it's becomes 'it'\''s'.
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<nlohmann::json> ReadTrace(const fs::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a bad line gives a discarded value, which is_object rejects.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object()) lines.push_back(std::move(j));
  }
  return lines;
}

ExecutableRun RunProgram(const std::vector<std::string>& args, const RunSetup& setup, const std::string& program) {
  const fs::path out = setup.scratch / "run-stdout.txt";
  const fs::path err = setup.scratch / "run-stderr.txt";
  std::string command;
  if (!setup.workingDir.empty()) command += "cd " + ShellQuoted(setup.workingDir.string()) + " && ";
  // Left unquoted so that the shell reads assignments here and not one word.
  if (!setup.environment.empty()) command += setup.environment + " ";
  command += ShellQuoted(program);
  for (const auto& a : args) command += " " + ShellQuoted(a);
  command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
  const int status = std::system(command.c_str());
  ExecutableRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

}  // namespace kc::test
