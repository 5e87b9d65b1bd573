#include "fuzz_board.h"

#include <stdio.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/file_watch.h"
#include "platform/io_errors.h"

namespace kav::fuzz {
namespace fs = std::filesystem;

namespace {

struct Exit {
  int status;
};

void putStateBack() {
  platform::installFileSystem(nullptr);
  platform::setExitFunction({});
  platform::runExitHooks();
  platform::forgetAllFileStates();
}

// What program code prints to standard error goes to memory while it runs:
// thousands of "Runtime error" lines a second would drown the fuzzer's own
// report, and the line is checked anyway.  The sanitizers and libFuzzer
// write to the file descriptor, not through this stream, so a finding is
// still seen.
class CapturedStandardError {
 public:
  CapturedStandardError() : saved_(stderr) {
    FILE* memory = open_memstream(&buffer_, &size_);
    if (memory) stderr = memory;
  }
  ~CapturedStandardError() { text(); }

  std::string text() {
    if (stderr != saved_) {
      std::fclose(stderr);
      stderr = saved_;
    }
    std::string out(buffer_ ? buffer_ : "", size_);
    std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    return out;
  }

 private:
  FILE* saved_;
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

void require(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "finding: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

bool isInside(const std::string& directory, const std::string& path) {
  if (directory == "/") return !path.empty() && path[0] == '/';
  return path == directory || (path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
                               path[directory.size()] == '/');
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// One temporary directory for the process, made on first use and removed at
// its end; each board starts it afresh.  The drive variable is set once:
// setenv() keeps what it is given, which would look like a leak on every
// input.  (Never freed, so that the removal at exit can still name it.)
const std::string& processRoot() {
  static const std::string* root = [] {
    std::string pattern = (fs::temp_directory_path() / "kav-fuzz.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    for (char d = 'A'; d <= 'Z'; ++d) ::unsetenv(platform::driveVariable(d).c_str());
    ::setenv("KAV_DRIVE_C", (pattern + "/C").c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(processRoot(), ignored);
    });
    return new std::string(pattern);
  }();
  return *root;
}

}  // namespace

FuzzBoard::FuzzBoard() : root(processRoot()), driveC(root + "/C"), board(driveC + "/WWIV") {
  putStateBack();
  clear();
  fs::create_directories(board);
  platform::setCurrentDirectory(board);
}

FuzzBoard::~FuzzBoard() {
  putStateBack();
  clear();
}

void FuzzBoard::clear() const {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(root, ignored)) fs::remove_all(entry.path(), ignored);
}

std::string FuzzBoard::hostPath(std::string_view relative) const { return board + "/" + std::string(relative); }

void FuzzBoard::write(std::string_view relative, std::string_view bytes) const {
  fs::path path = hostPath(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string FuzzBoard::read(std::string_view relative) const {
  std::ifstream in(hostPath(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> FuzzBoard::files() const {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    if (entry.is_directory()) {
      out[path + "/"] = "";
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    out[path] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

void FuzzBoard::remember() { remembered_ = files(); }

bool FuzzBoard::unchanged() const { return files() == remembered_; }

ProgramEnd FuzzBoard::run(const std::function<void()>& body) const {
  ProgramEnd end;
  platform::setExitFunction([](int status) { throw Exit{status}; });
  CapturedStandardError captured;
  try {
    body();
  } catch (const Exit& exit) {
    end.ended = true;
    end.status = exit.status;
  }
  end.standardError = captured.text();
  platform::setExitFunction({});
  if (end.ended && end.status != 1) {
    const std::string line = "Runtime error " + std::to_string(end.status) + ":";
    require(end.standardError.rfind(line, 0) == 0, "a strict end without its runtime error line: " + end.standardError);
  }
  return end;
}

}  // namespace kav::fuzz
