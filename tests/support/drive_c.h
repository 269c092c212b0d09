// A temporary tree mapped as drive C:, which is then also the home directory: the test
// program lies outside every drive, so the system's files ("\NX4.CFG", "\NX4.LOG")
// live in the current drive's root.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/dos_services.h"
#include "tests/support/temp_tree.h"

namespace nxtest {

inline void MapDriveC(const TempTree& tree) {
  setenv("NX_DRIVES", ("C=" + tree.root()).c_str(), 1);
  unsetenv("NX_SESSION");
  StartServices();
}

class DriveCTest : public ::testing::Test {
 protected:
  void SetUp() override { MapDriveC(t); }
  void TearDown() override { unsetenv("NX_DRIVES"); }
  TempTree t;
};

}  // namespace nxtest
