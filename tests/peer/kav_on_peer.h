// kav on a board the board's own programs made: run as a job, or its
// screens in a real terminal (tmux), and what the board's repair tool says
// afterwards.  For the test programs of this folder, which define KAV_PATH.
//
//   ProgramRun run = kavJob(board, {"check", "--json"});
//   e2e::TmuxSession t(kavScreens(board));
//   ... leaveKav(t);                       // from the area level
//   expectNothingToRepair(board);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/support/tmux_session.h"
#include "support/peer_board.h"

namespace kav::testing {

// kav's environment on the board: UTF-8 on the terminal, and KAV_BOARD as
// `statedBoard` says (empty: not set, the files tell).
inline std::vector<std::pair<std::string, std::string>> kavEnvironment(const std::string& statedBoard = "") {
  return {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"KAV_BOARD", statedBoard}};
}

inline ProgramRun kavJob(const PeerBoard& board, std::vector<std::string> arguments,
                         const std::string& statedBoard = "") {
  return runProgram(KAV_PATH, board.directory(),
                    {.environment = kavEnvironment(statedBoard), .arguments = std::move(arguments)});
}

inline e2e::TmuxOptions kavScreens(const PeerBoard& board) {
  return {.command = {KAV_PATH}, .environment = kavEnvironment(), .workDir = board.directory()};
}

// From the area level: Esc, and Y to the leaving question; kav ends well.
inline void leaveKav(e2e::TmuxSession& t) {
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), 0);
}

inline void leaveKavFromTheFileLevel(e2e::TmuxSession& t) {
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  leaveKav(t);
}

inline void expectNothingToRepair(const PeerBoard& board) {
  PeerFixReport fix = board.fixDryRun();
  EXPECT_EQ(fix.findings, std::vector<std::string>{}) << fix.output;
}

}  // namespace kav::testing
