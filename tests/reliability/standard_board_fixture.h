// The fixture of the tests that run every command of the table
// (write_operations.h), one test per row: the standard board
// (reliability_board.h) on drive C, and its files as they stand at first.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>

#include "reliability_board.h"
#include "support/board_fixture.h"

namespace kav::reliability {

class StandardBoardFixture : public testing::BoardFixture, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    // The board lives in memory, where flushing to the disk costs nothing:
    // the crash matrix models kills, not power cuts, and the disk-full runs
    // mount a small real disk of their own.
    if (std::filesystem::is_directory("/dev/shm")) setEnv("TMPDIR", "/dev/shm");
    BoardFixture::SetUp();
    writeStandardBoard(driveC);
    standard = readTree(driveC);
  }

  FileTree standard;  // below drive C
};

}  // namespace kav::reliability
