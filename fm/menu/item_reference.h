// The "%I" parameter of command templates: "%I", a page letter A-J and an item letter
// A-Z stand for that user-menu item's command, which is itself a template (its own
// "%I" are expanded too, down to a small depth, so that an item naming itself, at
// once or through others, ends with an error instead of going on for ever). An item of
// a locked page is used only when the user opens the page with its password.
#pragma once

#include <functional>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How deep "%I" may lead from item to item.
inline constexpr int kItemReferenceDepth = 8;
// The longest text the items may grow a template to.
inline constexpr size_t kItemExpansionMost = 8192;
// The most items one template may look up through "%I", however deep.
inline constexpr int kItemReferencesMost = 100;

struct ItemExpansion {
  std::string text;   // the template with its "%I" replaced; empty after a failure
  std::string error;  // why it failed: empty when it did not
};

// Expands the "%I" parameters of `text` through `command`, which gives the command
// of page 1-10, item 1-26, or nullopt when it may not be used (the page stays locked).
// "%I" with letters outside the ranges stays as it is; "%%" is a plain "%".
ItemExpansion ExpandItemReferences(std::string_view text,
                                   const std::function<std::optional<std::string>(int page, int item)>& command);

// The same over the menu file, asking for the password of each locked page once; a
// failure is shown in a message box and gives nullopt (nothing is to be run).
std::optional<std::string> ExpandMenuItems(std::string_view text);
