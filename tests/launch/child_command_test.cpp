// From a launch's program path and command tail to what is executed.
#include "launch/child_command.h"

#include <gtest/gtest.h>

#include "support/board_fixture.h"

namespace kav::launch {
namespace {

TEST(CommandTail, SplitsAtBlanksAndQuotesGroup) {
  struct Case {
    std::string tail;
    std::vector<Text> arguments;
  };
  const Case cases[] = {
      {"", {}},
      {"a b  c", {"a", "b", "c"}},
      {"  lead trail  ", {"lead", "trail"}},
      {"a\tb", {"a", "b"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"\"open to the end", {"open to the end"}},
      // A backslash is a path separator, not an escape: a quote after it
      // still closes the group.
      {"\"C:\\X Y\\\" z", {"C:\\X Y\\", "z"}},
      {"-Ve C:\\FILES\\DEMO.ZIP", {"-Ve", "C:\\FILES\\DEMO.ZIP"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandTail(c.tail), c.arguments) << c.tail;
}

TEST(CommandTail, DosPathArgumentsAreTheOnesWithADriveOrABackslash) {
  struct Case {
    const char* argument;
    bool dosPath;
  };
  const Case cases[] = {
      {"C:\\FILES\\DEMO.ZIP", true},
      {"c:", true},
      {"SUB\\X.ZIP", true},
      {"\\ROOT", true},
      {"98127391.981", false},
      {"/REPORT", false},
      {"-Ve", false},
      {"KAV.LOG", false},
      {"1:x", false},
      {"http://x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDosPathArgument(c.argument), c.dosPath) << c.argument;
}

class ChildCommandTest : public testing::BoardFixture {};

TEST_F(ChildCommandTest, ProgramPathIsADosPathNeverLookedUpOnPath) {
  writeBytes("../UTIL/PKZIP.EXE", "x");
  struct Case {
    const char* programPath;
    DosError status;
    std::string program;
  };
  const Case cases[] = {
      {"C:\\UTIL\\PKZIP.EXE ", dos::ok, driveC + "/UTIL/PKZIP.EXE"},  // the template's blank
      {"c:\\util\\pkzip.exe", dos::ok, driveC + "/UTIL/PKZIP.EXE"},   // DOS names have no case
      {"\\UTIL\\PKZIP.EXE", dos::ok, driveC + "/UTIL/PKZIP.EXE"},     // root of the current drive
      {"UTS.EXE", dos::ok, board + "/UTS.EXE"},                       // the current directory
      {"sh", dos::ok, board + "/sh"},                                 // not /bin/sh
      {" ", dos::fileNotFound, ""},
      {"   ", dos::fileNotFound, ""},
      {"D:\\X.EXE", dos::pathNotFound, ""},  // drive D is not mapped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programPath);
    ChildCommand command = prepareChildCommand(c.programPath, "");
    EXPECT_EQ(command.status, c.status);
    if (c.status == dos::ok) {
      EXPECT_EQ(command.program, c.program);
    }
  }
}

TEST_F(ChildCommandTest, DosPathArgumentsBecomeHostPaths) {
  makeDirectories("../FILES");
  writeBytes("../FILES/demo.zip", "PK");
  ChildCommand command = prepareChildCommand(
      "C:\\UTIL\\PKZIP.EXE", "-Ve C:\\FILES\\DEMO.ZIP 98127391.981 /REPORT \\FILES\\NEW.ZIP SUB\\A E:\\Y \x82t\x82");
  ASSERT_EQ(command.status, dos::ok);
  const std::vector<std::string> expected = {
      "-Ve",
      driveC + "/FILES/demo.zip",  // the existing file's own spelling
      "98127391.981",
      "/REPORT",
      driveC + "/FILES/NEW.ZIP",
      board + "/SUB/A",
      "E:\\Y",              // an unmapped drive: passed as written
      "\xc3\xa9t\xc3\xa9",  // CP437 text reaches the host as UTF-8
  };
  EXPECT_EQ(command.arguments, expected);
}

TEST_F(ChildCommandTest, EmptyProgramPathMeansTheCommandInterpreter) {
  struct Case {
    const char* comspec;
    const char* shell;
    std::string program;
  };
  const Case cases[] = {
      {"/usr/bin/interp", "/bin/othersh", "/usr/bin/interp"},
      {"", "/bin/othersh", "/bin/othersh"},
      {"", "", "/bin/sh"},
      {"C:\\COMMAND.COM", "", driveC + "/COMMAND.COM"},  // spelled as a DOS path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comspec);
    setEnv("COMSPEC", c.comspec);
    setEnv("SHELL", c.shell);
    ChildCommand command = prepareChildCommand("", "x y");
    EXPECT_EQ(command.status, dos::ok);
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.arguments, (std::vector<std::string>{"x", "y"}));  // no "/C"
  }
}

}  // namespace
}  // namespace kav::launch
