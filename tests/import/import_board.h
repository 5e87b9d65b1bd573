// A board for the import job: area 0 "Uploads" (list DATA\UP.DIR, files in
// C:\FILES\UP\) and area 1 "Games" (DATA\GAMES.DIR, C:\FILES\GAMES\), the
// clock at noon on 26 December 2026, and archives written into the area's
// directory under the lower-case names a copy from DOS gives them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/area_list.h"
#include "data/open_list.h"
#include "import/import_job.h"
#include "platform/clock.h"
#include "settings/settings.h"
#include "support/board_lists.h"
#include "tools/zip_writer.h"

namespace kav::importjob {

class ImportBoard : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    platform::setClock(&clock_);
    makeDirectories("../FILES/UP");
    makeDirectories("../FILES/GAMES");
  }
  void TearDown() override {
    platform::setClock(nullptr);
    BoardListsFixture::TearDown();
  }

  void makeBoard(std::uint16_t maxFiles = 0) {
    makeAreas({{.name = "Uploads", .fileName = "UP", .path = "C:\\FILES\\UP\\", .maxFiles = maxFiles},
               {.name = "Games", .fileName = "GAMES", .path = "C:\\FILES\\GAMES\\", .maxFiles = 0}});
  }

  // A file of the Uploads area's directory.
  void upFile(const std::string& name, const std::string& bytes) const { writeBytes("../FILES/UP/" + name, bytes); }
  std::string upPath(const std::string& name) const { return hostPath("../FILES/UP/" + name); }

  // A ZIP holding a program and, when given, a FILE_ID.DIZ.
  static std::string zipWithDiz(const std::string& diz, const std::string& member = "FILE_ID.DIZ") {
    std::vector<tools::ZipMember> members = {{"PROGRAM.EXE", std::string(300, 'p')}};
    if (!diz.empty() || member != "FILE_ID.DIZ") members.push_back({member, diz});
    return tools::makeZip(members);
  }

  ImportReport import(ImportOptions options = {}) {
    settings_ = settings::defaultSettings();
    if (!options.settings) options.settings = &settings_;
    return runImport(bbs(), data::AreaNumber::fromIndex(0), options);
  }

  static std::string tenLines() {
    std::string text;
    for (int i = 1; i <= 10; ++i) text += "Line " + std::to_string(i) + " of the description\r\n";
    return text;
  }

  platform::FakeClock clock_{platform::LocalTime{2026, 12, 26, 12, 0, 0}};
  settings::Settings settings_;
};

}  // namespace kav::importjob
