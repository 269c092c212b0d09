// Every key of the main loop's dispatch table has a row, and every row a handler: a
// command not built yet is a row whose handler says so, never a key that falls through.
// The keys are written out here as the user's manual of the loop lists them, so that a
// row lost or a key mistyped in the table shows.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "fm/main/commands.h"
#include "fm/main/dispatch.h"

namespace {

// The keys in the table's order, translated keys (FROMARC+, TOARC+) included.
const std::vector<std::string> kKeys = {
    "SHIFT+TAB", "CTRL+DOWN", "CTRL+UP", "F10",
    // The user menu's hot keys.
    "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F11", "F12",
    "ALT+F1", "ALT+F2", "ALT+F3", "ALT+F4", "ALT+F5", "ALT+F6", "ALT+F7", "ALT+F8", "ALT+F9", "ALT+F10",
    "ALT+F11", "ALT+F12",
    "CTRL+F1", "CTRL+F2", "CTRL+F3", "CTRL+F4", "CTRL+F5", "CTRL+F6", "CTRL+F7", "CTRL+F8", "CTRL+F9",
    "CTRL+F10", "CTRL+F11", "CTRL+F12",
    "SHIFT+F1", "SHIFT+F2", "SHIFT+F3", "SHIFT+F4", "SHIFT+F5", "SHIFT+F6", "SHIFT+F7", "SHIFT+F8",
    "SHIFT+F9", "SHIFT+F10", "SHIFT+F11", "SHIFT+F12",
    "TAB", "LEFT", "RIGHT", "UP", "DOWN", "PGUP", "PGDN", "HOME", "END", "SPACE",
    "CTRL+ENTER", "SHIFT+ENTER", "A", "CTRL+A", "ALT+A", "B", "CTRL+B", "ALT+B",
    "C", "CTRL+C", "M", "CTRL+M", "R", "CTRL+R",
    "TOARC+C", "TOARC+CTRL+C", "FROMARC+C", "FROMARC+CTRL+C", "FROMARC+D", "FROMARC+DEL", "FROMARC+CTRL+D",
    "ALT+C", "D", "DEL", "CTRL+D", "CTRL+DEL", "INS", "ALT+D",
    "E", "ALT+E", "V", "ALT+V", "P", "ALT+P", "FROMARC+V", "CTRL+E", "CTRL+ALT+E",
    "F", "ALT+F", "CTRL+F", "G", "ALT+G", "CTRL+G", "F1", "I", "CTRL+I", "ALT+I",
    "K", "ALT+K", "CTRL+K", "L", "ALT+L", "+", "-", "ALT++", "ALT+-", "CTRL+L", "ALT+M", "CTRL+N",
    "O", "CTRL+O", "ALT+O", "CTRL+P", "Q", "ALT+Q", "S", "ALT+S", "CTRL+S", "CTRL+ALT+S",
    "T", "SHIFT+DOWN", "SHIFT+UP",
    "ALT+R", "CTRL+T", "CTRL+U", "ALT+T", "ALT+U", "CTRL+ALT+R", "CTRL+ALT+T", "CTRL+ALT+U",
    "X", "ALT+X", "H", "CTRL+X", "ALT+Z", "ENTER", "CTRL+HOME", "ESC", "SHIFT+HOME",
};

TEST(DispatchCoverage, EveryKeyHasARowWithAHandler) {
  for (const std::string& key : kKeys) {
    const DispatchRow* row = RowOfKey(key);
    ASSERT_NE(row, nullptr) << key << " has no row";
    EXPECT_NE(row->handler, nullptr) << key;
    EXPECT_FALSE(row->title.empty()) << key;
  }
}

TEST(DispatchCoverage, TheTableNamesNoOtherKey) {
  const std::set<std::string> listed(kKeys.begin(), kKeys.end());
  EXPECT_EQ(listed.size(), kKeys.size()) << "a key is listed twice above";
  for (const DispatchRow& row : DispatchTable()) {
    for (const std::string& key : row.keys) EXPECT_TRUE(listed.contains(key)) << key << " is in no list";
  }
}

// The keys whose command is still to come: allowed, and listed so that they are known.
TEST(DispatchCoverage, ListsTheCommandsNotAvailable) {
  int rows = 0;
  std::cout << "Commands not available yet:\n";
  for (const DispatchRow& row : DispatchTable()) {
    if (row.handler != CommandNotAvailable) continue;
    ++rows;
    std::cout << "  " << row.title << ":";
    for (const std::string& key : row.keys) std::cout << " " << key;
    std::cout << "\n";
    // What the user is told names the command of the key.
    EXPECT_EQ(NotAvailableText(row.keys.front()), std::string(row.title) + " is not available yet");
  }
  std::cout << rows << " of " << DispatchTable().size() << " rows\n";
}

}  // namespace
