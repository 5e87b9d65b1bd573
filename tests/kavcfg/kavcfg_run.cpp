/*
 * Runs the kavcfg program through the shell and hands back its exit status and combined output.
 * Both entry points share one helper that builds a single command line, with standard input coming
 * from a file or from a pipe. The input and output files lie next to the given directory under
 * fixed names, so runs that share a parent directory must not overlap.
 */
#include "kavcfg/kavcfg_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kav::test {
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote cannot be escaped between single quotes, so close, escape and reopen: a'b
    // becomes 'a'\''b'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

namespace {

// Runs kavcfg in `directory`, its input from `inputRedirection` (" <file")
// or, when `pipeProducer` is given, from that shell command through a pipe;
// `shellPrefix` runs first in the same shell.
KavcfgRun runWithInput(const std::string& directory, const std::string& shellPrefix,
                       const std::string& inputRedirection, const std::string& pipeProducer) {
  const std::string outputPath = directory + "/../kavcfg-output";
  std::string command = "cd " + shellQuoted(directory) + " && " + shellPrefix;
  if (!pipeProducer.empty()) command += " { " + pipeProducer + "; } |";
  command += " exec " + shellQuoted(KAVCFG_PATH) + inputRedirection + " >" + shellQuoted(outputPath) + " 2>&1";
  int raw = std::system(command.c_str());

  KavcfgRun run;
  if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  std::ifstream in(outputPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

}  // namespace

KavcfgRun runKavcfg(const std::string& directory, const std::string& input, const std::string& shellPrefix) {
  const std::string inputPath = directory + "/../kavcfg-input";
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the shell opens it.
  std::ofstream(inputPath, std::ios::binary) << input;
  return runWithInput(directory, shellPrefix, " <" + shellQuoted(inputPath), "");
}

KavcfgRun runKavcfgPiped(const std::string& directory, const std::string& producer) {
  return runWithInput(directory, "", "", producer);
}

}  // namespace kav::test
