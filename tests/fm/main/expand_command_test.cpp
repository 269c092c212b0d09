// The parameters of a command template that ask (a drive, a choice, a text) or run at
// once, through dialogs that answer from a script and write down what was asked.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/dos_services.h"
#include "common/names.h"
#include "fm/main/expand_command.h"
#include "tests/home_sandbox.h"

namespace {

// Every question as one line: "L FH" (kinds), "M  Speed |Fast|Slow *0" (title, shown,
// preselected), "U Disk label?|WORK|8" (prompt, default, length), "S command",
// "! message"; the answers are taken in order, nullopt for ESC.
struct Script {
  // Answers are text whatever the dialog: a drive such as "D:", the zero-based number of an option
  // such as "1", or the words typed.
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> asked;

  // Takes the front answer off the queue. Once the queue is empty it gives nullopt, the same as a
  // scripted ESC, so a question the case did not foresee counts as cancelled and still shows as an
  // extra line in asked.
  std::optional<std::string> Next() {
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> a = answers.front();
    answers.pop_front();
    return a;
  }
  // The dialogs hold a pointer to this Script, so it must stay alive and in place for as long as
  // they are used; in the tests it is a local that outlives the call of ExpandCommands.
  TemplateDialogs Dialogs() {
    return {
        .chooseDrive = [this](std::string_view kinds) {
          // Written down before the answer is taken, so a question left with ESC is recorded too.
          asked.push_back("L " + std::string(kinds));
          return Next();
        },
        .chooseOption = [this](std::string_view title, const std::vector<std::string>& shown,
                               int preselected) -> std::optional<int> {
          // Each option adds "|" and its shown text, and the preselected index follows the "*":
          // for %MSpeed[a,*b,*c] the line is "M  Speed |a|b|c *2".
          std::string line = "M " + std::string(title);
          for (const std::string& s : shown) line += "|" + s;
          asked.push_back(line + " *" + std::to_string(preselected));
          std::optional<std::string> a = Next();
          if (!a) return std::nullopt;
          // The answer is an index into the options, not their text: "1" for [*Fast?/F,Slow?/S] is
          // Slow, which inserts "/S". An answer that is no number makes stoi throw.
          return std::stoi(*a);
        },
        .askText = [this](std::string_view prompt, std::string_view defaultText, int maxLength) {
          asked.push_back("U " + std::string(prompt) + "|" + std::string(defaultText) + "|" +
                          std::to_string(maxLength));
          return Next();
        },
        .runNow = [this](std::string_view command) { asked.push_back("S " + std::string(command)); },
        .syntaxError = [this](std::string_view message) { asked.push_back("! " + std::string(message)); },
    };
  }
};

// The line break goes in only once something stands before it. No commands at all give an empty
// text, which is how the cases with ESC say that nothing runs.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

TEST(ExpandCommands, ParametersThatAskOrRun) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  ASSERT_EQ(ChangeDir(HomeDir()), 0);
  struct Case {
    const char* what;
    const char* templateText;
    std::vector<std::string> names;
    // In the order the questions come, not the order of the parameters in the template. For "A
    // %U;B %M[x,y];C %L" the choice is asked first, then the drive, then the text, so the answers
    // are "1", "C:", "t".
    std::deque<std::optional<std::string>> answers;
    // Percent signs that come from an answer or a file name are doubled here: the typed "%S rm -r
    // x" is expected as "%%S rm -r x", and no "S" line appears in asked, so it did not run.
    const char* expected;  // the commands, one a line
    // The whole conversation, in order. It tells apart forms that give the same command: a bare %L
    // asks with the kinds FHC, while %L: asks with none. It also shows limits, such as the length
    // 300 cut to 200.
    std::vector<std::string> asked;
  } cases[] = {
      {"a bare %L offers every kind", "DIR %L", {}, {"D:"}, "DIR D:", {"L FHC"}},
      {"%LF: floppy drives only; the text after the colon stays", "COPY %F %LF:\\BAK", {"a.txt"}, {"A:"},
       "COPY a.txt A:\\BAK", {"L F"}},
      {"%LFH: floppies and hard disks", "X %Lfh:", {}, {"C:"}, "X C:", {"L FH"}},
      {"%LA: is all kinds", "X %LA:", {}, {"C:"}, "X C:", {"L FHC"}},
      {"%L: with nothing before the colon is all kinds", "X %L:\\", {}, {"C:"}, "X C:\\", {"L "}},
      {"the kinds are only those directly after %L", "XCOPY %L*.* C:\\BAK", {}, {"A:"}, "XCOPY A:*.* C:\\BAK",
       {"L FHC"}},
      {"a drive list left with ESC runs nothing", "DIR %L;ECHO after", {}, {std::nullopt}, "", {"L FHC"}},
      {"%M: Fast preselected, Slow chosen", "BACKUP %M[*Fast?/F,Slow?/S]", {}, {"1"}, "BACKUP /S",
       {"M |Fast|Slow *0"}},
      {"%M: ESC runs nothing", "BACKUP %M[*Fast?/F,Slow?/S]", {}, {std::nullopt}, "", {"M |Fast|Slow *0"}},
      {"%M: a title is shown with a blank on each side; the last * wins", "X %MSpeed[a,*b,*c] end", {}, {"0"},
       "X a end", {"M  Speed |a|b|c *2"}},
      {"%M: an option without ? is shown and inserted whole", "X %M[one,two]", {}, {"1"}, "X two",
       {"M |one|two *0"}},
      {"%M without [ is a syntax error that cuts the command", "ECHO %M oops", {}, {}, "ECHO ",
       {"! Syntax error in %M parameter!"}},
      {"%M without ]: the options run to the end, nothing repeats", "X %M[a,b", {}, {"1"}, "X b",
       {"M |a|b *0"}},
      {"%U twice without prompt asks once", "ECHO %U %U", {}, {"hi"}, "ECHO hi hi",
       {"U Enter user parameters.||200"}},
      {"%U#8 with prompt and default", "LABEL A: %U#8Disk label?WORK!", {}, {"DATA"}, "LABEL A: DATA",
       {"U Disk label?|WORK|8"}},
      {"%U##300 gives 200", "X %U##300Name?!", {}, {"n"}, "X n", {"U Name?||200"}},
      {"a prompt only starts directly after %U", "FIND %U *.?", {}, {"x"}, "FIND x *.?",
       {"U Enter user parameters.||200"}},
      {"a default is the word directly after the ?", "ECHO %UName? done!", {}, {"n"}, "ECHO n done!",
       {"U Name?||200"}},
      {"a prompted %U always asks; the bare one after it takes its answer", "X %UFirst?! %U", {}, {"one"},
       "X one one", {"U First?||200"}},
      {"%U left with ESC runs nothing", "X %U;Y", {}, {std::nullopt}, "", {"U Enter user parameters.||200"}},
      {"%S runs its command at once and is removed", "%SECHO first,COPY %F X", {"a.txt"}, {}, "COPY a.txt X",
       {"S ECHO first"}},
      {"%S without a comma is all of the rest", "ECHO %SCLS", {}, {}, "ECHO ", {"S CLS"}},
      {"only the template's first %S runs", "%SA,X;%SB,Y", {}, {}, "X\n%SB,Y", {"S A"}},
      // What a parameter inserts is never a parameter again.
      {"a typed answer holding parameters stays text", "ECHO %U", {}, {"%S rm -r x, %L %U"},
       "ECHO %%S rm -r x, %%L %%U", {"U Enter user parameters.||200"}},
      {"a typed ; is no second command", "ECHO %U", {}, {"a;b"}, "ECHO a;b", {"U Enter user parameters.||200"}},
      {"a file name holding parameters stays text", "ECHO %F", {"%s.%u"}, {}, "ECHO %%s.%%u", {}},
      // The template is cut into its commands before anything is inserted.
      {"commands of a template", "ECHO %F;DEL %F", {"a.txt"}, {}, "ECHO a.txt\nDEL a.txt", {}},
      {"a ; between quotes is part of its command", "ECHO \"a;b\";X", {}, {}, "ECHO \"a;b\"\nX", {}},
      {"the asking parameters go over every command in order", "A %U;B %M[x,y];C %L", {}, {"1", "C:", "t"},
       "A t\nB y\nC C:", {"M |x|y *0", "L FHC", "U Enter user parameters.||200"}},
      {"a global list's entry comes with its directory", "X %F %A %N %E", {"C:\\MY.DIR\\notes.txt"}, {},
       "X C:\\MY.DIR\\notes.txt C:\\MY.DIR\\notes.txt C:\\MY.DIR\\notes txt", {}},
      {"the tagged files of CTRL+E are each a word", "EDIT %F", {"a.txt", "b.txt", "c"}, {},
       "EDIT a.txt b.txt c.", {}},
  };
  for (Case& c : cases) {
    // A new script for every case, with its own copy of the answers, so that answers left over or
    // questions recorded in one case cannot reach the next.
    Script script{c.answers, {}};
    // Names without a directory, such as a.txt, are expected back without the "C:\" given here.
    const std::vector<std::string> commands = ExpandCommands(c.templateText, c.names, "C:\\", script.Dialogs());
    EXPECT_EQ(Joined(commands), c.expected) << c.what;
    // Comparing the full list also catches a question asked once too often: "ECHO %U %U" must
    // leave a single "U" line although the answer is inserted twice.
    EXPECT_EQ(script.asked, c.asked) << c.what;
  }
}

// A long name may hold ";" and blanks: inserted, it stays one word of one command.
TEST(ExpandCommands, InsertedLongNameNeverSplitsTheCommand) {
  NX_IN_HOME_SANDBOX();
  StartServices();
  ASSERT_EQ(ChangeDir(HomeDir()), 0);
  // The temporary stream closes at the end of this statement, so the file is written and there
  // before its short name is looked up.
  std::ofstream(nxtest::HomeSandbox() + "/a;DEL x.txt") << "x";
  // The expansion is handed the short name, and %W has to find the long one again from it.
  const std::string shortName = LastComponent(ShortPathOf(HomeDir() + "\\a;DEL x.txt"));
  ASSERT_FALSE(shortName.empty());
  Script script;
  // The ";" of the template still separates, so two commands come back; the one inside the name
  // does not make a third. The quotes keep the name, with its blank, one word.
  EXPECT_EQ(Joined(ExpandCommands("VIEW %W;ECHO done", {shortName}, "C:\\", script.Dialogs())),
            "VIEW \"a;DEL x.txt\"\nECHO done");
}

}  // namespace
