// Finding a file's archive type and turning a template into the program to
// run and its command tail.
#include "launch/archive_types.h"

#include <gtest/gtest.h>

namespace kav::launch {
namespace {

// The default table (ZIP 1, LZH 2, ARJ 3), with changes.
settings::Settings table(std::initializer_list<std::pair<unsigned, const char*>> extensions = {}) {
  settings::Settings s = settings::defaultSettings();
  for (const auto& [type, extension] : extensions) s.archiveTypes[type - 1].extension = extension;
  return s;
}

TEST(FindArchiveType, ByTheExtensionAfterTheFirstDot) {
  struct Case {
    const char* name;
    settings::Settings settings;
    ArchiveMatch expected;
  };
  const Case cases[] = {
      {"FOO.ZIP", table(), {true, 1}},
      {"foo.zip", table(), {true, 1}},  // the name's extension is upper-cased
      {"DEMO.LZH", table(), {true, 2}},
      {"DEMO.ARJ", table(), {true, 3}},
      {"A.B.ZIP", table(), {false, 0}},  // the extension is "B.ZIP"
      {"A.B.ZIP", table({{7, "B.Z"}}), {false, 0}},
      {"README.TXT", table(), {false, 0}},
      {"README", table(), {false, 0}},
      {"README.", table(), {false, 0}},  // an empty extension matches no entry, not even an empty one
      {".ZIP", table(), {true, 1}},
      {"FOO.ZIP", table({{1, "zip"}}), {false, 0}},             // entries are compared as stored
      {"FOO.ZIP", table({{2, "ZIP"}, {5, "ZIP"}}), {true, 5}},  // the higher-numbered entry wins
      {"FOO.ZIP", table({{10, "ZIP"}}), {true, 10}},
      {"FOO.ZI", table(), {false, 0}},
      {"FOO.ZIPX", table(), {false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveMatch match = findArchiveType(c.name, c.settings);
    EXPECT_EQ(match.found, c.expected.found);
    EXPECT_EQ(match.type, c.expected.type);
  }
}

TEST(ExpandTemplate, PlaceholdersInTheOrderThreeOneTwo) {
  settings::Settings s = settings::defaultSettings();
  s.archiveTypes[3].extension = "PAK";
  s.archiveTypes[3].packerPath = "C:\\%2\\PAK.EXE";        // an earlier value is searched for a later placeholder
  s.archiveTypes[3].unpackerPath = "C:\\%1%2\\UNPAK.EXE";  // a value is not searched for its own
  const Text demo = "C:\\FILES\\DEMO.ZIP";
  struct Case {
    const char* commandTemplate;
    Text path;
    unsigned type;
    Text expected;
  };
  const Case cases[] = {
      {"%1 -Ve %3", demo, 1, "C:\\UTIL\\PKZIP.EXE -Ve C:\\FILES\\DEMO.ZIP"},
      {"%1 -Z %3", demo, 1, "C:\\UTIL\\PKZIP.EXE -Z C:\\FILES\\DEMO.ZIP"},
      {kUnpackTemplate, demo, 1, "C:\\UTIL\\PKUNZIP.EXE C:\\FILES\\DEMO.ZIP 98127391.981"},
      {"%1 L %3", "C:\\FILES\\DEMO.LZH", 2, "C:\\UTIL\\LHA.EXE L C:\\FILES\\DEMO.LZH"},
      {"%2 -v %3", demo, 1, "C:\\UTIL\\PKUNZIP.EXE -v C:\\FILES\\DEMO.ZIP"},  // %2 in a list template
      {"%1 %3 %3", demo, 1, "C:\\UTIL\\PKZIP.EXE C:\\FILES\\DEMO.ZIP C:\\FILES\\DEMO.ZIP"},
      {"%1 -Ve %3", "C:\\UP%1\\X.ZIP", 1, "C:\\UTIL\\PKZIP.EXE -Ve C:\\UPC:\\UTIL\\PKZIP.EXE\\X.ZIP"},
      {"%1 -Ve %3", "C:\\UP%3\\X.ZIP", 1, "C:\\UTIL\\PKZIP.EXE -Ve C:\\UP%3\\X.ZIP"},
      {"%1", demo, 4, "C:\\C:\\%1%2\\UNPAK.EXE\\PAK.EXE"},
      {"%2", demo, 4, "C:\\%1%2\\UNPAK.EXE"},
      {"%1 -Ve %3", demo, 0, " -Ve C:\\FILES\\DEMO.ZIP"},  // no type: empty program paths
      {"%1 -Ve %3", demo, 11, " -Ve C:\\FILES\\DEMO.ZIP"},
      {"%4 %% 100%", demo, 1, "%4 %% 100%"},
      {"", demo, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandTemplate);
    EXPECT_EQ(expandTemplate(c.commandTemplate, c.path, c.type, s), c.expected);
  }
}

TEST(ExpandTemplate, NeverLongerThan255) {
  const settings::Settings s = settings::defaultSettings();
  const Text path = "C:\\" + Text(150, 'D') + "\\X.ZIP";
  const Text full = "C:\\UTIL\\PKZIP.EXE " + path + " " + path;
  EXPECT_EQ(expandTemplate("%1 %3 %3", path, 1, s), full.substr(0, 255));
  // Cut while a later placeholder is still to come: what fell off is gone.
  EXPECT_EQ(expandTemplate("%3 %3 %1", path, 1, s), (path + " " + path).substr(0, 255));
  EXPECT_EQ(expandTemplate(Text(300, 'x'), path, 1, s), Text(255, 'x'));
}

TEST(SplitCommand, AtTheFirstBlank) {
  struct Case {
    Text command;
    Text programPath;
    Text commandTail;
  };
  const Case cases[] = {
      {"C:\\UTIL\\PKZIP.EXE -Ve C:\\FILES\\DEMO.ZIP", "C:\\UTIL\\PKZIP.EXE ", "-Ve C:\\FILES\\DEMO.ZIP"},
      {"C:\\UTIL\\PKUNZIP.EXE C:\\FILES\\DEMO.ZIP 98127391.981", "C:\\UTIL\\PKUNZIP.EXE ",
       "C:\\FILES\\DEMO.ZIP 98127391.981"},
      {"P.EXE  two", "P.EXE ", " two"},  // the tail is kept as it is
      {"P.EXE ", "P.EXE ", ""},
      {"C:\\FILES\\DEMO.ZIP", "", "C:\\FILES\\DEMO.ZIP"},  // no blank: the command interpreter
      {"", "", ""},
      {" -Ve C:\\FILES\\DEMO.ZIP", " ", "-Ve C:\\FILES\\DEMO.ZIP"},  // names no program
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SplitCommand split = splitCommand(c.command);
    EXPECT_EQ(split.programPath, c.programPath);
    EXPECT_EQ(split.commandTail, c.commandTail);
  }
}

}  // namespace
}  // namespace kav::launch
