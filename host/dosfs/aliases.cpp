// 8.3 names for host names, and the DOS wildcard test.
//
// DOS sees every host entry under a short name. The rules, in order of strength:
//  1. a host name that is a valid upper-case 8.3 name is its own alias, always;
//  2. a name that becomes a valid 8.3 name when upper-cased ("readme.txt") takes that
//     upper-case form, unless another entry of the directory claims the same form
//     (an exact upper-case name, or another case variant): then rule 3 applies;
//  3. any other name gets "BAS~TTTT.EXT": up to three characters of its base, a tail
//     of four characters from a hash of the whole host name, up to three characters of
//     its extension. Tails come from the name alone, so an alias does not shift when
//     neighbours come and go. When two generated aliases meet, the older file keeps
//     its alias and the younger tries the hash's next variant; the choice is
//     remembered, so it holds when a file is later saved anew (and so is younger)
//     and when the other file has gone (its alias then stays free).
// Rule 2 is the one place where a new neighbour can change an alias: a file made
// under the exact upper-case name takes that name from a lower-case variant, which
// then gets a generated alias. Rule 1 must hold for the programs' own files.
// No alias begins with "." (the leading dots of Linux hidden files are dropped), and
// every alias names exactly one entry of its directory.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "host/dosfs/dosfs.h"
#include "host/dosfs/internal.h"

namespace dosfs {
namespace detail {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string DosName(std::string_view component) {
  std::string name = UpperAscii(component);
  if (name.size() > 1 && name.back() == '.' && name.find('.') == name.size() - 1) name.pop_back();
  return name;
}

namespace {

// Characters DOS allows in a name besides letters and digits. Bytes from 128 up are
// left out: host names are UTF-8, and their bytes mean nothing in code page 437.
bool IsNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

constexpr std::string_view kTailDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

uint64_t NameHash(std::string_view name, uint32_t probe) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  for (char c : name) mix(static_cast<uint8_t>(c));
  for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(probe >> (8 * i)));
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  return h;
}

// Up to `max` characters of a name part as DOS may write them: blanks and dots
// dropped, letters upper-cased, anything else (a UTF-8 character counting once) "_".
std::string CleanPart(std::string_view part, size_t max) {
  std::string out;
  for (size_t i = 0; i < part.size() && out.size() < max; ++i) {
    unsigned char c = static_cast<unsigned char>(part[i]);
    if (c == ' ' || c == '.') continue;
    if (c >= 0x80 && c < 0xC0) continue;  // continuation of a UTF-8 character
    char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    out += IsNameChar(u) ? u : '_';
  }
  return out;
}

}  // namespace

std::string GeneratedAlias(std::string_view name, uint32_t probe) {
  std::string_view rest = name;
  while (!rest.empty() && rest[0] == '.') rest.remove_prefix(1);
  size_t dot = rest.rfind('.');
  std::string basis = CleanPart(rest.substr(0, dot), 3);
  std::string ext = dot == std::string_view::npos ? "" : CleanPart(rest.substr(dot + 1), 3);
  if (basis.empty()) basis = "_";
  uint64_t h = NameHash(name, probe);
  std::string alias = basis + "~";
  for (int i = 0; i < 4; ++i) alias += kTailDigits[(h >> (5 * i)) & 31];
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

std::string FirstChoiceAlias(std::string_view name, const AliasChoices& remembered) {
  auto kept = remembered.find(std::string(name));
  return GeneratedAlias(name, kept != remembered.end() && kept->second < kMaxProbes ? kept->second : 0);
}

std::string PadPattern(std::string_view component) {
  if (component == "." || component == "..") return Padded83(component);
  std::string padded(11, ' ');
  size_t dot = component.find('.');
  auto fill = [&padded](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size(); ++i) {
      if (part[i] == '*') {
        for (size_t k = i; k < width; ++k) padded[at + k] = '?';
        return true;
      }
      if (i >= width) return false;
      char c = part[i];
      padded[at + i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return true;
  };
  bool ok = fill(component.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) ok = fill(component.substr(dot + 1), 8, 3) && ok;
  // A part too long for 8.3 matches nothing rather than being cut to another name.
  return ok ? padded : std::string();
}

namespace {

// The 11 characters of an alias's padded form, written into `padded` (a search matches
// every entry of a directory, so without a string of its own).
void PadInto(std::string_view alias, char* padded) {
  std::fill_n(padded, 11, ' ');
  // The directory's own entries are stored as DOS stores them: the dots, then blanks.
  if (alias == "." || alias == "..") {
    std::copy(alias.begin(), alias.end(), padded);
    return;
  }
  size_t dot = alias.find('.');
  std::string_view base = alias.substr(0, dot);
  for (size_t i = 0; i < base.size() && i < 8; ++i) padded[i] = base[i];
  if (dot != std::string_view::npos) {
    std::string_view ext = alias.substr(dot + 1);
    for (size_t i = 0; i < ext.size() && i < 3; ++i) padded[8 + i] = ext[i];
  }
}

}  // namespace

std::string Padded83(std::string_view alias) {
  std::string padded(11, ' ');
  PadInto(alias, padded.data());
  return padded;
}

bool MatchPadded(std::string_view pattern11, std::string_view alias) {
  if (pattern11.size() != 11) return false;
  char padded[11];
  PadInto(alias, padded);
  for (size_t i = 0; i < 11; ++i)
    if (pattern11[i] != '?' && pattern11[i] != padded[i]) return false;
  return true;
}

}  // namespace detail

bool IsValid83(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base)
    if (!detail::IsNameChar(c)) return false;
  for (char c : ext)
    if (!detail::IsNameChar(c)) return false;
  return true;
}

std::vector<std::string> ComputeAliases(const std::vector<std::string>& names,
                                        const std::function<uint64_t(size_t)>& age,
                                        const AliasMemory& memory, bool* met) {
  using detail::UpperAscii;
  if (met) *met = false;
  const size_t n = names.size();
  std::vector<std::string> aliases(n);
  std::vector<bool> generated(n, false);
  // The maps below look at the texts in `aliases` and `names`, which stay where they
  // are; an alias is rewritten only after its entry has left the map that sees it.

  // Rules 1 and 2: who claims each upper-case 8.3 form.
  struct Claim {
    int exact = -1;
    int variants = 0;
  };
  std::unordered_map<std::string_view, Claim> claims;
  for (size_t i = 0; i < n; ++i) {
    // No name longer than "NAMENAME.EXT" is a valid 8.3 name in any case.
    if (names[i].size() > 12 || !IsValid83(aliases[i] = UpperAscii(names[i]))) {
      aliases[i].clear();
      generated[i] = true;
      continue;
    }
    Claim& claim = claims[aliases[i]];
    if (aliases[i] == names[i]) claim.exact = static_cast<int>(i);
    else ++claim.variants;
  }
  std::unordered_set<std::string_view> taken;
  for (size_t i = 0; i < n; ++i) {
    if (generated[i]) continue;
    const Claim& claim = claims[aliases[i]];
    bool keeps = claim.exact == static_cast<int>(i) || (claim.exact < 0 && claim.variants == 1);
    if (keeps) taken.insert(aliases[i]);
    else generated[i] = true;
  }
  // Rule 3: a name takes the variant remembered for it, else the first one. The memory
  // is read wherever a generated alias is given, so that a name that once lost a
  // contest keeps its variant after the winner has gone: a listing, a tag file or a
  // running command may still hold that alias, and it must never pass to a neighbour.
  bool anyGenerated = std::find(generated.begin(), generated.end(), true) != generated.end();
  AliasChoices remembered = anyGenerated && memory.recall ? memory.recall() : AliasChoices{};
  // The same, for looking each name up (a directory has many names, few remembered).
  const std::unordered_map<std::string_view, uint32_t> recalled(remembered.begin(), remembered.end());
  for (size_t i = 0; i < n; ++i) {
    if (!generated[i]) continue;
    uint32_t probe = 0;
    if (!recalled.empty()) {
      auto kept = recalled.find(names[i]);
      if (kept != recalled.end() && kept->second < detail::kMaxProbes) probe = kept->second;
    }
    aliases[i] = detail::GeneratedAlias(names[i], probe);
  }

  // First choices; most names end here.
  constexpr size_t kSeveral = SIZE_MAX;
  std::unordered_map<std::string_view, size_t> wanted;  // the one who wants it, or kSeveral
  wanted.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (!generated[i]) continue;
    auto [at, fresh] = wanted.try_emplace(aliases[i], i);
    if (!fresh) at->second = kSeveral;
  }
  auto uncontested = [&](size_t i) { return wanted.find(aliases[i])->second == i && !taken.count(aliases[i]); };
  std::vector<size_t> contested;
  for (size_t i = 0; i < n; ++i)
    if (generated[i] && !uncontested(i)) contested.push_back(i);
  if (contested.empty()) return aliases;
  if (met) *met = true;
  std::unordered_map<std::string_view, size_t> settled;  // first choices nobody contests
  for (size_t i = 0; i < n; ++i)
    if (generated[i] && uncontested(i)) settled.emplace(aliases[i], i);

  // The contested names take aliases as remembered, then oldest first, each the first
  // variant still free, as if the files had been named one after the other. A settled
  // name whose alias a contested name before it reaches joins the contest.
  std::vector<int8_t> isRemembered(n, -1);  // asked once per name, as ages are
  auto rememberedOf = [&](size_t i) {
    if (isRemembered[i] < 0) isRemembered[i] = remembered.count(names[i]) ? 1 : 0;
    return isRemembered[i] == 1;
  };
  std::vector<std::optional<uint64_t>> ages(n);
  auto ageOf = [&](size_t i) {
    if (!ages[i]) ages[i] = age(i);
    return *ages[i];
  };
  auto before = [&](size_t a, size_t b) {
    bool ra = rememberedOf(a), rb = rememberedOf(b);
    if (ra != rb) return ra;
    uint64_t x = ageOf(a), y = ageOf(b);
    return x != y ? x < y : names[a] < names[b];
  };
  std::vector<uint32_t> variant(n, 0);
  for (;;) {
    std::sort(contested.begin(), contested.end(), before);
    std::unordered_set<std::string> used;
    bool joined = false;
    for (size_t i : contested) {
      auto kept = remembered.find(names[i]);
      std::string choice;
      for (uint32_t k = 0; k <= detail::kMaxProbes && choice.empty(); ++k) {
        // The remembered variant first, then the others in order.
        uint32_t probe = kept == remembered.end() ? k : k == 0 ? kept->second : k - 1;
        if (k > 0 && kept != remembered.end() && probe == kept->second) continue;
        if (probe >= detail::kMaxProbes) continue;
        std::string alias = detail::GeneratedAlias(names[i], probe);
        if (taken.count(alias) || used.count(alias)) continue;
        auto holder = settled.find(alias);
        if (holder != settled.end() && holder->second != i) {
          if (before(holder->second, i)) continue;
          contested.push_back(holder->second);
          settled.erase(holder);
          joined = true;
          break;
        }
        choice = alias;
        variant[i] = probe;
      }
      if (joined) break;
      used.insert(choice);
      aliases[i] = choice;  // empty: no free variant, the entry stays unseen by DOS
    }
    if (!joined) break;
  }

  if (memory.keep) {
    // What is remembered of names still here stays; the contest's outcome is added.
    AliasChoices choices;
    if (!recalled.empty())
      for (const std::string& name : names)
        if (auto kept = recalled.find(name); kept != recalled.end()) choices.emplace(name, kept->second);
    for (size_t i : contested)
      if (!aliases[i].empty()) choices[names[i]] = variant[i];
    if (choices != remembered) memory.keep(choices);
  }
  return aliases;
}

}  // namespace dosfs
