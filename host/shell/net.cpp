// NET USE: connecting network drives for the session. The file manager's drive list
// connects a share with "NET USE * \\SERVER\C" and disconnects one with
// "NET USE N: /DELETE". Shares are host directories named in NX_SHARES
// ("\\SERVER\C=/srv/c;\\NAS\MUSIC=/mnt/music"); the drive letter lives in the DOS state
// of the session, so every program started afterwards sees it.
#include <cstdlib>
#include <optional>
#include <string>

#include "host/dosfs/dosfs.h"
#include "host/shell/commands.h"
#include "host/shell/line.h"

namespace shell {
namespace {

// One entry of NX_SHARES: the network name a user types and the host directory that stands behind
// it.
struct Share {
  std::string name;  // "\\SERVER\C", upper case
  std::string host;
};

// Parses NX_SHARES anew on each call, so nothing is cached; an unset variable gives an empty list.
std::vector<Share> ConfiguredShares() {
  std::vector<Share> shares;
  const char* value = std::getenv("NX_SHARES");
  std::string list = value ? value : "";
  size_t start = 0;
  // The test is "<=" so that the piece after the last ";" is read too; there `end` becomes the
  // size and `start` one more, which ends the loop.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const size_t eq = item.find('=');
    // The first "=" splits the entry, so a host path may hold "=" itself. Entries without "=", or
    // with nothing on one side of it, are skipped silently.
    if (eq != std::string::npos && eq > 0 && eq + 1 < item.size()) {
      shares.push_back({UpperAscii(item.substr(0, eq)), item.substr(eq + 1)});
    }
    start = end + 1;
  }
  return shares;
}

// Finds a share without regard to ASCII case or trailing backslashes: "\\server\c\" is looked up
// as "\\SERVER\C". With duplicate names the first entry wins.
std::optional<Share> ShareNamed(std::string_view name) {
  std::string wanted = UpperAscii(name);
  while (wanted.size() > 2 && wanted.back() == '\\') wanted.pop_back();
  for (const Share& share : ConfiguredShares()) {
    if (share.name == wanted) return share;
  }
  return std::nullopt;
}

// "N:" as typed; 0 for "*"; nullopt for anything else.
std::optional<char> LetterOf(std::string_view word) {
  // The zero is a value, distinct from nullopt, so callers must test both the optional and its
  // content.
  if (word == "*") return '\0';
  if (word.size() == 2 && word[1] == ':') {
    const char c = UpperAscii(word.substr(0, 1))[0];
    if (c >= 'A' && c <= 'Z') return c;
  }
  return std::nullopt;
}

// Prints the numbered error and gives the exit code 2 for the caller to return; a syntax error
// gives 1 instead.
int Failure(int number, std::string_view text) {
  SayError("System error " + std::to_string(number) + " has occurred.\r\n\r\n" + std::string(text));
  return 2;
}

int ListConnections() {
  SayLine("New connections will not be remembered.");
  SayLine("");
  int shown = 0;
  const std::vector<Share> shares = ConfiguredShares();
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (dosfs::DriveTypeOf(c) != dosfs::DriveType::Remote) continue;
    const std::string root = dosfs::DriveRoot(c).value_or("");
    // The host directory itself is shown when no configured share has exactly this root.
    std::string name = root;
    for (const Share& share : shares) {
      if (share.host == root) name = share.name;
    }
    if (shown++ == 0) SayLine("Status       Local     Remote");
    SayLine(std::string("OK           ") + c + ":        " + name);
  }
  if (shown == 0) SayLine("There are no entries in the list.");
  return 0;
}

}  // namespace

int NetCommand(std::string_view tail) {
  const std::vector<std::string> words = SplitArguments(tail);
  if (words.empty() || UpperAscii(words[0]) != "USE") {
    SayError("The syntax of this command is:\r\n\r\nNET USE [drive: | *] [\\\\computer\\share] [/DELETE]");
    return 1;
  }
  if (words.size() == 1) return ListConnections();
  const std::optional<char> letter = LetterOf(words[1]);
  const std::string last = UpperAscii(words.back());
  // Deleting needs a real letter. "NET USE * /DELETE" falls through and "/DELETE" is looked up as
  // a share name.
  if (words.size() == 3 && letter && *letter != 0 && (last == "/DELETE" || last == "/D")) {
    if (dosfs::DisconnectDrive(*letter) != 0) return Failure(2250, "The network connection could not be found.");
    SayLine(std::string(1, *letter) + ": was deleted successfully.");
    return 0;
  }
  // An empty tail has no words, so this call prints the syntax text and returns 1 without
  // recursing further.
  if (words.size() != 3 || !letter) return NetCommand("");
  const std::optional<Share> share = ShareNamed(words[2]);
  if (!share) return Failure(67, "The network name cannot be found.");
  char connected = 0;
  // For "*" the letter passed is 0, so the message must take the drive from `connected`.
  switch (dosfs::ConnectDrive(*letter, share->host, connected)) {
    case 0:
      SayLine("Drive " + std::string(1, connected) + ": is now connected to " + share->name + ".");
      SayLine("");
      SayLine("The command completed successfully.");
      return 0;
    case 85:
      return Failure(85, "The local device name is already in use.");
    case 87:
      return Failure(87, "There is no free drive letter.");
    default:
      return Failure(53, "The network path was not found.");
  }
}

}  // namespace shell
