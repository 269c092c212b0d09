/*
 * Replaces each "%I" reference in a command template by the command of the menu item it names,
 * going down into that command as well. All levels of Expand append to one output text and count
 * down one budget, so the limits on length and lookups hold for the whole expansion.
 * ExpandItemReferences drops the half-built text on a failure. ExpandMenuItems supplies the lookup
 * over the menu file and shows the error.
 */
#include "fm/menu/item_reference.h"

#include <map>

#include "common/keyboard.h"
#include "common/windows.h"
#include "fm/menu/menu_file.h"
#include "fm/menu/run_menu.h"

namespace {

using Lookup = std::function<std::optional<std::string>(int page, int item)>;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Expands `text` at `depth`; false with `error` set on a failure. `budget` counts down
// the items still to be looked up.
bool Expand(std::string_view text, const Lookup& command, int depth, int& budget, std::string& out,
            std::string& error) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both characters are copied because the result is still a template. Skipping the second keeps
    // "%%IAB" from being read as a reference.
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      out += "%%";
      ++i;
      continue;
    }
    // The page letter must be a capital, the other two letters may be small: "%iAb" is a
    // reference, "%Iab" stays as text.
    const bool reference = c == '%' && i + 3 < text.size() && Upper(text[i + 1]) == 'I' && text[i + 2] >= 'A' &&
                           text[i + 2] <= 'J' && Upper(text[i + 3]) >= 'A' && Upper(text[i + 3]) <= 'Z';
    if (!reference) {
      out += c;
      continue;
    }
    const std::string name = "%I" + std::string(1, text[i + 2]) + Upper(text[i + 3]);
    // The template itself is depth 0, so an item that names itself is inserted eight times before
    // the error.
    if (depth >= kItemReferenceDepth) {
      error = "Menu item " + name + " leads back to itself through %I";
      return false;
    }
    // Items naming others many times over would take for ever even when they insert
    // little.
    if (--budget < 0) {
      error = "Menu item " + name + " names too many items through %I";
      return false;
    }
    // Letters become numbers from 1: "%ICB" asks for page 3, item 2.
    const std::optional<std::string> inserted = command(text[i + 2] - 'A' + 1, Upper(text[i + 3]) - 'A' + 1);
    if (!inserted) {
      error = "Menu item " + name + " is on a locked page";
      return false;
    }
    if (!Expand(*inserted, command, depth + 1, budget, out, error)) return false;
    // Items naming others many times over would grow without measure.
    if (out.size() > kItemExpansionMost) {
      error = "The command of menu item " + name + " grows too long through %I";
      return false;
    }
    i += 3;
  }
  return true;
}

}  // namespace

ItemExpansion ExpandItemReferences(std::string_view text, const Lookup& command) {
  ItemExpansion result;
  // The hundredth lookup still passes; the next one takes the budget below zero and fails.
  int budget = kItemReferencesMost;
  if (!Expand(text, command, 0, budget, result.text, result.error)) result.text.clear();
  return result;
}

std::optional<std::string> ExpandMenuItems(std::string_view text) {
  if (text.find("%I") == std::string_view::npos && text.find("%i") == std::string_view::npos) {
    return std::string(text);
  }
  std::map<int, bool> opened;
  const ItemExpansion expansion = ExpandItemReferences(text, [&](int page, int item) -> std::optional<std::string> {
    // The answer for a page is kept, so a second item of the same page does not ask for the
    // password again.
    auto [at, fresh] = opened.try_emplace(page, false);
    if (fresh) at->second = OpenPage(page);
    if (!at->second) return std::nullopt;
    // The lookup counts pages from 1, ItemCommand from 0.
    return ItemCommand(page - 1, item);
  });
  // The error text decides, since an empty expansion can be a valid result.
  if (expansion.error.empty()) return expansion.text;
  MessageBox(expansion.error, 2);
  GetKey(-1);
  RestoreScreen(1);
  return std::nullopt;
}
