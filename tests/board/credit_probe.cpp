// Stands in for the board's credit program in tests: appends one line to
// CREDIT.LOG in its working directory, holding its own file name and its
// arguments separated by blanks ("UTS.EXE 5 -1 -120").
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string self = argc > 0 ? argv[0] : "";
  std::size_t slash = self.find_last_of('/');
  std::string line = slash == std::string::npos ? self : self.substr(slash + 1);
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  std::FILE* log = std::fopen("CREDIT.LOG", "a");
  if (!log) return 1;
  std::fprintf(log, "%s\n", line.c_str());
  return std::fclose(log) == 0 ? 0 : 1;
}
