// How the interpreter reads a command line: "%" marks, pipes, redirections, words.
#include <gtest/gtest.h>

#include "host/shell/line.h"

namespace shell {
namespace {

// Takes a command line through the steps that turn text into something to run: "%" marks are
// expanded, pipes and redirections are split off, and the command word is parted from its tail,
// which is then cut into arguments or batch parameters. Each function is tested alone on literal
// text, and only QuoteArgument is checked through two of the others. This lookup stands in for the
// environment, so the results do not depend on the host; nullopt means the variable is not set.
std::optional<std::string> Env(std::string_view name) {
  if (name == "PATH") return std::string("C:\\BIN");
  if (name == "EMPTY") return std::string("");
  return std::nullopt;
}

TEST(ExpandPercents, DosRules) {
  // Index 0 is the batch file's own name, so %1 is params[1]. The quotes belong to the parameter
  // and are put into the line with it.
  std::vector<std::string> params{"RUN.BAT", "one", "\"two words\""};
  struct Case {
    const char* line;
    const char* expected;
  } cases[] = {
      {"echo %1 %2", "echo one \"two words\""},
      {"echo %0", "echo RUN.BAT"},
      {"echo [%3][%9]", "echo [][]"},  // beyond the last parameter: empty
      {"echo 100%%", "echo 100%"},
      {"echo %%1", "echo %1"},          // "%%" is taken first
      {"echo %PATH%;X", "echo C:\\BIN;X"},
      {"echo [%UNSET%]", "echo []"},
      {"echo 50% off", "echo 50 off"},   // no closing "%": dropped
      {"echo 50% and 20% on", "echo 50 on"},  // " and 20" is a (missing) variable
      {"echo end%", "echo end"},
      {"echo %%%1%%", "echo %one%"},
  };
  // The scan goes left to right: in "%%%1%%" the first pair gives "%", then %1 gives "one", then
  // the last pair gives "%".
  for (const Case& c : cases) EXPECT_EQ(ExpandPercents(c.line, params, Env), c.expected) << c.line;
}

TEST(SplitPipeline, RedirectionsAndPipes) {
  auto one = SplitPipeline("echo hello > out.txt");
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].text, "echo hello ");  // as DOS: the blank before ">" stays
  ASSERT_EQ((*one)[0].redirects.size(), 1u);
  EXPECT_EQ((*one)[0].redirects[0].target, "out.txt");
  EXPECT_EQ((*one)[0].redirects[0].fd, 1);
  EXPECT_FALSE((*one)[0].redirects[0].append);

  // No blanks are needed around the marks: ">>" both ends the name in.txt and starts the next
  // redirection.
  auto both = SplitPipeline("sort <in.txt>>\"my out.txt\" | find \"a|b\"");
  ASSERT_TRUE(both);
  ASSERT_EQ(both->size(), 2u);
  EXPECT_EQ((*both)[0].text, "sort   ");  // a name ended by the next mark leaves a blank
  // Redirections keep the order in which they were written, input first here.
  ASSERT_EQ((*both)[0].redirects.size(), 2u);
  EXPECT_EQ((*both)[0].redirects[0].fd, 0);
  EXPECT_EQ((*both)[0].redirects[0].target, "in.txt");
  EXPECT_TRUE((*both)[0].redirects[1].append);
  EXPECT_EQ((*both)[0].redirects[1].target, "my out.txt");
  // The blank after the pipe is dropped, unlike the one before a mark.
  EXPECT_EQ((*both)[1].text, "find \"a|b\"");  // quoted marks are text
  EXPECT_TRUE((*both)[1].redirects.empty());

  // A mark without a file name or a pipe with an empty side makes the whole line fail; "||" counts
  // as two pipes with nothing between them.
  for (const char* bad : {"echo >", "echo > | x", "| more", "dir |", "a || b"}) {
    EXPECT_FALSE(SplitPipeline(bad)) << bad;
  }
}

// Quotes may open and close inside a word without ending it, and a doubled quote within them is
// one literal quote. An empty pair still yields a word, which is how an empty argument survives.
TEST(SplitArguments, QuotesGroupAndGo) {
  struct Case {
    const char* tail;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"\"two words\" x", {"two words", "x"}},
      {"pre\"fix mid\"post", {"prefix midpost"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a;b&c$d`e", {"a;b&c$d`e"}},  // no host shell: these are plain characters
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitArguments(c.tail), c.words) << c.tail;
}

TEST(QuoteArgument, RoundTripsThroughSplit) {
  for (std::string word : {"plain", "two words", "semi;colon", "pipe|gt>lt<", "quote\"inside", "",
                           "amp&dollar$`tick`", "100%"}) {
    std::string quoted = QuoteArgument(word);
    std::vector<std::string> back = SplitArguments(quoted);
    // The empty word is the case to watch: left unquoted, it would come back as no word at all.
    ASSERT_EQ(back.size(), 1u) << quoted;
    EXPECT_EQ(back[0], word);
    // A quoted word must also pass the pipeline splitter, where a bare "|", ">" or "<" would cut
    // the line.
    auto segments = SplitPipeline("cmd " + quoted);
    ASSERT_TRUE(segments) << quoted;
    EXPECT_EQ(segments->size(), 1u) << quoted;
    EXPECT_TRUE((*segments)[0].redirects.empty()) << quoted;
  }
}

// Commas, semicolons and equals signs separate like blanks, and a run of them gives no empty
// parameter. Unlike SplitArguments, the quotes stay on the word.
TEST(SplitBatchParameters, DosSeparators) {
  EXPECT_EQ(SplitBatchParameters("a,b;c=d e"), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(SplitBatchParameters(" \"x y\",z "), (std::vector<std::string>{"\"x y\"", "z"}));
  EXPECT_TRUE(SplitBatchParameters("  ,; ").empty());
}

// An internal name is split off without a blank only when a mark such as ".", "\" or "/" follows
// it. Names match in either case, but the word comes back as typed, and a glued mark stays at the
// start of the tail.
TEST(SplitCommand, InternalNamesGlued) {
  std::vector<std::string_view> names{"CD", "ECHO", "DIR"};
  struct Case {
    const char* line;
    const char* word;
    const char* tail;
  } cases[] = {
      {"cd..", "cd", ".."},
      {"CD\\WORK", "CD", "\\WORK"},
      {"echo.", "echo", "."},
      {"ECHO.hello there", "ECHO", ".hello there"},
      {"dir/w", "dir", "/w"},
      {"  ls -l  x", "ls", "-l  x"},
      {"\"C:\\MY PROGS\\RUN.EXE\" a", "C:\\MY PROGS\\RUN.EXE", "a"},
      {"CDROM.EXE x", "CDROM.EXE", "x"},  // not CD: no mark after the name
      {"\"cd..\"", "cd..", ""},            // quoted: a program's name
  };
  for (const Case& c : cases) {
    CommandParts parts = SplitCommand(c.line, names);
    EXPECT_EQ(parts.word, c.word) << c.line;
    EXPECT_EQ(parts.tail, c.tail) << c.line;
  }
}

}  // namespace
}  // namespace shell
