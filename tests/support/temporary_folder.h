// A fresh, empty folder for a test, removed with everything in it at the end.
//
//   TemporaryFolder out("kav-install");   // $TMPDIR/kav-install.XXXXXX
//   std::string file = out / "kav.deb";
#pragma once

#include <string>
#include <string_view>

namespace kav::testing {

class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "kav-test");
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

 private:
  std::string path_;
};

}  // namespace kav::testing
