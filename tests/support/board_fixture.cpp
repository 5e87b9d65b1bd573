/*
 * Gives each test a temporary board directory and puts the process back as it was afterwards.
 * SetUp resets the program-wide state, builds the directories, and points drive C and the current
 * directory at them; TearDown undoes this, closing the board's files before the directory goes.
 * The file helpers use the standard library directly, so they see the disk itself even while a
 * test has another file system installed in the program. Environment changes go through setEnv,
 * whose log of old values TearDown replays backwards.
 */
#include "support/board_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/board_lock.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/file_watch.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"

namespace kav::testing {
namespace fs = std::filesystem;

namespace {

std::string makeTempDirectory() {
  // mkdtemp fills in the X's within the string itself, so the pattern has to be a writable buffer,
  // and it creates the directory in the same step.
  std::string pattern = (fs::temp_directory_path() / "kav-test.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

std::vector<data::AreaNumber> areaIndexes(std::initializer_list<unsigned> indexes) {
  std::vector<data::AreaNumber> areas;
  for (unsigned index : indexes) areas.push_back(data::AreaNumber::fromIndex(index));
  return areas;
}

void resetProgramState() {
  platform::installFileSystem(nullptr);
  platform::setExitFunction({});
  platform::runExitHooks();  // what a test left behind must not run at the very end
  platform::forgetAllFileStates();
  platform::setOverwriteQuestion({});
  platform::setClock(nullptr);
  platform::setBoardLocking(platform::BoardLocking::none);
  platform::setLockWaitWatch({});
}

void BoardFixture::SetUp() {
  resetProgramState();
  root = makeTempDirectory();
  driveC = root + "/C";
  board = driveC + "/WWIV";
  fs::create_directories(board);
  // Drive C gets two entries in savedEnv_: its original value from this loop, then "unset" from
  // the next line. TearDown goes through the log backwards, so the original value is put back last
  // and stays.
  for (char d = 'A'; d <= 'Z'; ++d) setEnv(platform::driveVariable(d), "");
  setEnv("KAV_DRIVE_C", driveC);
  savedCurrentDirectory_ = platform::currentDirectory();
  platform::setCurrentDirectory(board);
}

void BoardFixture::TearDown() {
  list_->close();
  ownList_->close();
  bbs_->closeAreaList();
  own_->closeAreaList();
  resetProgramState();
  platform::setCurrentDirectory(savedCurrentDirectory_);
  for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
  savedEnv_.clear();
  std::error_code ignored;
  // A test may have taken rights away from the root directory, and remove_all could not empty it
  // then. The error code keeps both calls from throwing out of TearDown.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root, ignored);
}

std::string BoardFixture::hostPath(std::string_view relative) const { return board + "/" + std::string(relative); }

void BoardFixture::writeBytes(std::string_view relative, std::string_view bytes) const {
  fs::path path = hostPath(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string BoardFixture::readBytes(std::string_view relative) const {
  std::ifstream in(hostPath(relative), std::ios::binary);
  // A missing file reads as an empty string, just like an empty one; fileThere tells the two
  // apart.
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool BoardFixture::fileThere(std::string_view relative) const { return fs::is_regular_file(hostPath(relative)); }

void BoardFixture::makeDirectories(std::string_view relative) const { fs::create_directories(hostPath(relative)); }

// The assignment goes through the pointer, so a board handed over with useBoard is itself
// replaced, and references from bbs() still refer to the same object.
void BoardFixture::useDataDirectory(const std::string& dosDirectory) const {
  *bbs_ = data::Board(data::BbsConfig{dosDirectory});
}

void BoardFixture::writeAreaRecords(const std::vector<std::string>& records) const {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  writeBytes("DATA/DIRS.DAT", bytes);
  // The board is replaced only if its data directory differs. Closing before opening makes a
  // second call in the same test take up the new DIRS.DAT.
  if (bbs_->dataDir() != "DATA\\") useDataDirectory("DATA\\");
  bbs_->closeAreaList();
  bbs_->openAreaList();
}

std::string BoardFixture::dirs() const { return readBytes("DATA/DIRS.DAT"); }

std::string BoardFixture::areaRecordOnDisk(std::size_t index) const {
  // An index equal to the number of records gives an empty string; one further on makes substr
  // throw.
  return dirs().substr(index * kAreaRecord, kAreaRecord);
}

void BoardFixture::setEnv(const std::string& name, const std::string& value) {
  const char* old = std::getenv(name.c_str());
  savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  if (value.empty())
    ::unsetenv(name.c_str());
  else
    ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace kav::testing
