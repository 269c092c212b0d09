// The environment editor's list, its answers and the "SET" lines it writes.
#include "fm/config/environment_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = EnvironmentEntry::Kind;

// Runs the editor's logic without a screen, on lists built from "NAME=value" strings.
// EnvironmentList makes the entries, EnvironmentEditOf tells what can be edited in one,
// ApplyEnvironmentAnswer takes a typed answer into it, and EnvironmentBatchText turns the changed
// entries into "SET" lines. The entries carry the changes from one call to the next, so a test
// that goes on with the same list gets the earlier edits in its later batch text too.
const std::string kPathHeader = std::string(22, '\xC4') + " PATH " + std::string(22, '\xC4');
// The rules on both sides fill each header to 50 characters; when they cannot be equal, the left
// one is longer by one: 14 + 23 + 13 here.
const std::string kVariablesHeader = std::string(14, '\xC4') + " ENVIRONMENT VARIABLES " + std::string(13, '\xC4');
const std::string kProgrammersHeader = std::string(13, '\xC4') + " PROGRAMMERS INFORMATION " + std::string(12, '\xC4');

std::vector<std::string> Texts(const std::vector<EnvironmentEntry>& entries) {
  std::vector<std::string> texts;
  for (const EnvironmentEntry& e : entries) texts.push_back(e.text);
  return texts;
}

// The entry whose text is `text`.
EnvironmentEntry& Find(std::vector<EnvironmentEntry>& entries, const std::string& text) {
  // The result refers into the list, so an answer applied to it shows in a later Batch of the same
  // list. The first match wins. Without a match the first entry is returned after the failure is
  // recorded, so the list must not be empty.
  for (EnvironmentEntry& e : entries)
    if (e.text == text) return e;
  ADD_FAILURE() << "no entry " << text;
  return entries.front();
}

// Gives only the message of a refusal. An empty result means the answer was not refused, whether
// or not it changed the entry; tests that need the difference call ApplyEnvironmentAnswer
// themselves.
std::string Answer(std::vector<EnvironmentEntry>& entries, const std::string& text, const std::string& answer) {
  std::string problem;
  ApplyEnvironmentAnswer(Find(entries, text), answer, problem);
  return problem;
}

// An empty result means that nothing has changed; a refused save is marked by its prefix, so the
// two cannot be confused.
std::string Batch(const std::vector<EnvironmentEntry>& entries) {
  std::string problem;
  const std::optional<std::string> text = EnvironmentBatchText(entries, problem);
  return text ? *text : "refused: " + problem;
}

// The name must match as a whole: "Path" is the path, "PATHEXT" is an ordinary variable.
// "C:\A;;C:\B;" gives four pieces, the second and the last empty. Both headers stand even with
// nothing under them, while the programmers' header comes only with figures to show.
TEST(EnvironmentList, PathPiecesThenVariablesUnderTheirHeaders) {
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::vector<std::string> programmer;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no CONFIG",
       {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL", "PROMPT=$P$G"},
       {},
       {kPathHeader, "C:\\DOS", "C:\\UTIL", kVariablesHeader, "COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G"}},
      {"CONFIG first and not a variable, PATH found in any case",
       {"TEMP=C:\\TMP", "config=WORK", "Path=C:\\BIN", "PATHEXT=.COM"},
       {},
       {"Configuration       : WORK", kPathHeader, "C:\\BIN", kVariablesHeader, "TEMP=C:\\TMP", "PATHEXT=.COM"}},
      {"empty pieces kept, the last one too",
       {"PATH=C:\\A;;C:\\B;"},
       {},
       {kPathHeader, "C:\\A", "", "C:\\B", "", kVariablesHeader}},
      {"no PATH; the DEMO figures last",
       {"X=1"},
       {"Open files           : 4"},
       {kPathHeader, kVariablesHeader, "X=1", kProgrammersHeader, "Open files           : 4"}},
      {"a string with no name is no entry", {"=C:=C:\\", "NONAME", "Y=2"}, {}, {kPathHeader, kVariablesHeader, "Y=2"}},
  };
  for (const Case& c : cases) {
    const std::vector<EnvironmentEntry> list = EnvironmentList(c.environment, c.programmer);
    EXPECT_EQ(Texts(list), c.expected) << c.what;
    for (const EnvironmentEntry& e : list) {
      // Only the pieces and the variables can be edited.
      const bool editable = e.kind != Kind::kFixed;
      EXPECT_EQ(EnvironmentEditOf(e).has_value(), editable) << c.what << ": " << e.text;
      if (!editable) EXPECT_FALSE(e.text.starts_with("PATH") && e.text != kPathHeader) << e.text;
    }
  }
  EXPECT_EQ(kPathHeader.size(), 50u);
  EXPECT_EQ(kVariablesHeader.size(), 50u);
  EXPECT_EQ(kProgrammersHeader.size(), 50u);
}

TEST(EnvironmentList, ShownCutAndFieldKeepTheWholeText) {
  const std::string sixty = "LONG=" + std::string(55, 'v');
  // Up to 44 characters are shown whole. From 45 on, the first 42 and " >" are shown, which again
  // makes 44.
  EXPECT_EQ(ShownEnvironmentEntry(sixty), sixty.substr(0, 42) + " >");
  EXPECT_EQ(ShownEnvironmentEntry(std::string(44, 'x')), std::string(44, 'x'));
  EXPECT_EQ(ShownEnvironmentEntry(std::string(45, 'x')), std::string(42, 'x') + " >");
  // The field never cuts what it is given, and leaves room to add to a long value.
  for (int length : {0, 59, 60, 61, 300}) {
    const int field = EnvironmentFieldLength(std::string(static_cast<size_t>(length), 'v'));
    EXPECT_GE(field, 60) << length;
    // A value of exactly 60 may just fill the field; from 61 on the field must be longer than the
    // value.
    if (length > 60) EXPECT_GT(field, length) << length;
  }
  EXPECT_EQ(EnvironmentFieldLength("short"), 60);
}

TEST(EnvironmentEdit, PromptsAndTheEditedPart) {
  // The headers count as entries: list[0] is the PATH header, list[1] its only piece, list[2] the
  // variables' header and list[3] NAME.
  const std::vector<EnvironmentEntry> list = EnvironmentList({"PATH=C:\\DOS", "NAME=a=b"});
  EXPECT_EQ(EnvironmentEditOf(list[1])->prompt, "Edit path");
  EXPECT_EQ(EnvironmentEditOf(list[1])->value, "C:\\DOS");
  // Split at the first "=": the value may hold more.
  EXPECT_EQ(EnvironmentEditOf(list[3])->prompt, "Edit value for NAME");
  EXPECT_EQ(EnvironmentEditOf(list[3])->value, "a=b");
}

TEST(EnvironmentBatch, EditedPathPieceWritesTheWholePathFirst) {
  std::vector<EnvironmentEntry> list = EnvironmentList({"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL"});
  EXPECT_EQ(Answer(list, "C:\\UTIL", "C:\\TOOLS"), "");
  // One edited piece writes the whole variable, so the untouched C:\DOS must be in the line too.
  EXPECT_EQ(Batch(list), "SET PATH=C:\\DOS;C:\\TOOLS\r\n");
  EXPECT_EQ(Answer(list, "COMSPEC=C:\\COMMAND.COM", "C:\\4DOS.COM"), "");
  // PATH comes first although COMSPEC stands before it in the environment.
  EXPECT_EQ(Batch(list), "SET PATH=C:\\DOS;C:\\TOOLS\r\nSET COMSPEC=C:\\4DOS.COM\r\n");
}

TEST(EnvironmentBatch, NoPieceLostBeyondThirty) {
  std::string path;
  for (int i = 1; i <= 40; ++i) path += (i > 1 ? ";" : "") + std::string("C:\\D") + std::to_string(i);
  path += ";;C:\\LAST;";
  std::vector<EnvironmentEntry> list = EnvironmentList({"PATH=" + path});
  ASSERT_EQ(list.size(), 40u + 3u + 2u);  // 40 pieces, an empty one, C:\LAST, an empty last, two headers
  EXPECT_EQ(Answer(list, "C:\\D35", "C:\\NEW35"), "");
  std::string expected = path;
  // "C:\D35" is 6 characters long and occurs once in the path. The empty piece and the closing ";"
  // stay in the expected text, so a dropped or merged piece would show.
  expected.replace(expected.find("C:\\D35"), 6, "C:\\NEW35");
  EXPECT_EQ(Batch(list), "SET PATH=" + expected + "\r\n");
}

TEST(EnvironmentBatch, LongValuesAndBlanksComeBackWhole) {
  const std::string longValue = std::string(100, 'L');
  std::vector<EnvironmentEntry> list =
      EnvironmentList({"LONG=" + longValue, "LEAD=   three blanks", "TRAIL=two  ", "OTHER=x"});
  // The input box gives the value back without its trailing blanks: still unchanged.
  for (const auto& [entry, answer] : {std::pair{"LONG=" + longValue, longValue}, {"LEAD=   three blanks", "   three blanks"},
                                      {"TRAIL=two  ", "two"}}) {
    std::string problem;
    // "two" against the stored "two  " counts as unchanged; otherwise pressing ENTER on an
    // untouched field would mark the variable for writing.
    EXPECT_EQ(ApplyEnvironmentAnswer(Find(list, entry), answer, problem), EnvironmentAnswer::kUnchanged) << entry;
  }
  EXPECT_EQ(Answer(list, "OTHER=x", "y"), "");
  EXPECT_EQ(Batch(list), "SET OTHER=y\r\n") << "unchanged entries are not written";
  // An edit keeps the whole value and its leading blanks.
  EXPECT_EQ(Answer(list, "LONG=" + longValue, longValue + "+"), "");
  EXPECT_EQ(Answer(list, "LEAD=   three blanks", "   four"), "");
  // The lines follow the order of the list, not of the edits: OTHER was changed first and is
  // written last.
  EXPECT_EQ(Batch(list), "SET LONG=" + longValue + "+\r\nSET LEAD=   four\r\nSET OTHER=y\r\n");
  // An emptied value removes the variable; an emptied piece stays an empty piece.
  std::vector<EnvironmentEntry> emptied = EnvironmentList({"PATH=C:\\A;C:\\B", "GONE=x"});
  EXPECT_EQ(Answer(emptied, "GONE=x", ""), "");
  EXPECT_EQ(Answer(emptied, "C:\\A", ""), "");
  // The emptied first piece keeps its separator, which leaves ";C:\B".
  EXPECT_EQ(Batch(emptied), "SET PATH=;C:\\B\r\nSET GONE=\r\n");
}

TEST(EnvironmentBatch, HostileTextStaysTextOrIsRefused) {
  std::vector<EnvironmentEntry> list =
      EnvironmentList({"LESSOPEN=| /usr/bin/lesspipe %s", "PATH=C:\\DOS", "RATE=1", "TAB=a\tb"});
  // A "%" is doubled; "&" means nothing to the interpreter.
  EXPECT_EQ(Answer(list, "RATE=1", "50% & %PATH% %1"), "");
  // Each of the four "%" is doubled, so the interpreter puts back a single one instead of
  // expanding %PATH% or %1. LESSOPEN holds a "|" and TAB a control character, yet neither stops
  // the save, because unchanged variables are not written.
  EXPECT_EQ(Batch(list), "SET RATE=50%% & %%PATH%% %%1\r\n") << "LESSOPEN is not written again";

  struct Case {
    const char* answer;
    const char* problem;
  };
  // A line break would end the SET line and make "DEL *.*" a command of its own; 1A hex is the
  // end-of-file mark of DOS text files.
  const Case refused[] = {
      {"a|b", "A batch line cannot set \"|\", \"<\" or \">\""},
      {"x>FILE", "A batch line cannot set \"|\", \"<\" or \">\""},
      {"<in", "A batch line cannot set \"|\", \"<\" or \">\""},
      {"line\r\nDEL *.*", "Control characters cannot be set"},
      {"end\x1a", "Control characters cannot be set"},
      {"del\x7f", "Control characters cannot be set"},
  };
  for (const Case& c : refused) {
    std::vector<EnvironmentEntry> fresh = EnvironmentList({"PATH=C:\\DOS", "NAME=old"});
    std::string problem;
    EXPECT_EQ(ApplyEnvironmentAnswer(Find(fresh, "NAME=old"), c.answer, problem), EnvironmentAnswer::kRefused) << c.answer;
    EXPECT_EQ(problem, c.problem) << c.answer;
    EXPECT_EQ(ApplyEnvironmentAnswer(Find(fresh, "C:\\DOS"), c.answer, problem), EnvironmentAnswer::kRefused) << c.answer;
    // Both a variable and a path piece were refused above; an empty batch text shows that neither
    // entry was marked as changed.
    EXPECT_EQ(Batch(fresh), "") << "nothing changed: " << c.answer;
  }
  // A PATH piece that no line can hold stops the save once another piece changed.
  std::vector<EnvironmentEntry> hostilePath = EnvironmentList({"PATH=C:\\A|B;C:\\C"});
  // The answer itself is accepted, as C:\D is fine. The refusal comes only with the batch text,
  // where the untouched C:\A|B has to go into the same PATH line, and the message then starts with
  // the variable's name.
  EXPECT_EQ(Answer(hostilePath, "C:\\C", "C:\\D"), "");
  EXPECT_EQ(Batch(hostilePath), "refused: PATH: A batch line cannot set \"|\", \"<\" or \">\"");
}

}  // namespace
