#include "kavcfg/kavcfg_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kav::test {
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

KavcfgRun runKavcfg(const std::string& directory, const std::string& input,
                    const std::string& shellPrefix) {
  const std::string inputPath = directory + "/../kavcfg-input";
  const std::string outputPath = directory + "/../kavcfg-output";
  std::ofstream(inputPath, std::ios::binary) << input;

  std::string command = "cd " + shellQuoted(directory) + " && " + shellPrefix + " exec " +
                        shellQuoted(KAVCFG_PATH) + " <" + shellQuoted(inputPath) + " >" +
                        shellQuoted(outputPath) + " 2>&1";
  int raw = std::system(command.c_str());

  KavcfgRun run;
  if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  std::ifstream in(outputPath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

}  // namespace kav::test
