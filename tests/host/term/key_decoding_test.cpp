// Byte sequences of the three keyboard encodings a terminal may use, against the key
// names a PC gives for the same chords.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keyboard.h"
#include "host/term/input_decoder.h"

namespace {

struct Decoded {
  std::vector<std::string> names;
  std::vector<uint8_t> characters;
  uint8_t held = 0;
};

ShiftState StateOf(uint8_t f) {
  ShiftState s;
  s.leftShift = f & term::kLeftShift;
  s.rightShift = f & term::kRightShift;
  s.leftCtrl = f & term::kLeftCtrl;
  s.rightCtrl = f & term::kRightCtrl;
  s.leftAlt = f & term::kLeftAlt;
  s.rightAlt = f & term::kRightAlt;
  return s;
}

Decoded Decode(const std::string& bytes, bool protocol = false) {
  term::InputDecoder d;
  d.keyboardProtocol = protocol;
  std::vector<term::InputEvent> events;
  term::DecodeInput(d, bytes, events);
  term::ResolvePending(d, events);
  Decoded out;
  for (const auto& e : events) {
    if (auto k = term::ToKeyEvent(e, d.held)) {
      out.names.push_back(KeyName(k->ascii, k->scan, StateOf(k->shifts)));
      out.characters.push_back(k->ascii);
    }
  }
  out.held = d.held;
  return out;
}

struct Case {
  const char* bytes;
  const char* name;
};

void ExpectNames(const std::vector<Case>& cases, bool protocol) {
  for (const auto& c : cases) {
    Decoded d = Decode(c.bytes, protocol);
    std::string shown;
    for (char ch : std::string(c.bytes)) shown += ch == 0x1b ? std::string("\\e") : std::string(1, ch);
    ASSERT_EQ(d.names.size(), 1u) << shown;
    EXPECT_EQ(d.names[0], c.name) << shown;
  }
}

// The chords of the dispatch tables as an xterm-compatible terminal sends them
// without any keyboard mode asked for.
TEST(KeyDecoding, LegacySequences) {
  ExpectNames({
      {"\x1b[3;2~", "SHIFT+DEL"},   {"\x1b[15;5~", "CTRL+F5"},  {"\x1b[21;3~", "ALT+F10"},
      {"\x1b[23~", "F11"},          {"\x1b[24~", "F12"},        {"\x1b[Z", "SHIFT+TAB"},
      {"\n", "CTRL+ENTER"},         {"\x1b[1;5H", "CTRL+HOME"}, {"\x1b[6;5~", "CTRL+DOWN"},
      {"\x1b[5;5~", "CTRL+PGUP"},   {"\x1b[1;2H", "SHIFT+HOME"}, {"\x1b[1;2B", "SHIFT+DOWN"},
      {"\x1b[1;6D", "SHIFT+CTRL+LEFT"}, {"\x1b[1;5C", "CTRL+RIGHT"}, {"\x1b[2;2~", "SHIFT+INS"},
      {"\x1b[2;5~", "CTRL+INS"},    {"\x1b[3;5~", "CTRL+DEL"},  {"\x1b[1;2F", "SHIFT+END"},
      {"\x1bOP", "F1"},             {"\x1b[1;3P", "ALT+F1"},    {"\x1b[1;2Q", "SHIFT+F2"},
      {"\x1b[20;3~", "ALT+F9"},     {"\x1b[11~", "F1"},         {"\x1b[[E", "F5"},
      {"\x1b[2~", "INS"},           {"\x1b[3~", "DEL"},         {"\x1b[H", "HOME"},
      {"\x1b[F", "END"},            {"\x1b[1~", "HOME"},        {"\x1b[4~", "END"},
      {"\x1b[5~", "PGUP"},          {"\x1b[6~", "PGDN"},        {"\x1b[A", "UP"},
      {"\x1bOB", "DOWN"},           {"\x1b[C", "RIGHT"},        {"\x1b[D", "LEFT"},
      {"\x1b[E", "MIDDLE"},         {"\x1bOk", "PLUS"},         {"\x1bOm", "MINUS"},
      {"\x1bOj", "MULTIPLY"},       {"\x1bOo", "DIVIDE"},       {"\x1bOM", "ENTER"},
      {"\x1bOw", "7"},              {"\x1bOn", "."},            {"\x1b", "ESC"},
      {"\r", "ENTER"},              {"\t", "TAB"},              {"\x7f", "BACKSPACE"},
      {" ", "SPACE"},               {"a", "A"},                 {"A", "SHIFT+A"},
      {"%", "SHIFT+5"},             {"+", "SHIFT+="},           {"5", "5"},
      {"-", "-"},                   {"/", "/"},                 {"\x1b\r", "ALT+ENTER"},
      {"\x1b" "5", "ALT+5"},        {"\x1b-", "ALT+-"},         {"\x1b\x05", "CTRL+ALT+E"},
      {"\x1bZ", "SHIFT+ALT+Z"},     {"\x1b[1;3A", "ALT+UP"},    {"\x1b[6;3~", "ALT+PGDN"},
  }, false);
  for (char c = 'a'; c <= 'z'; ++c) {
    std::string upper(1, static_cast<char>(c - 'a' + 'A'));
    ExpectNames({{(std::string("\x1b") + c).c_str(), ("ALT+" + upper).c_str()}}, false);
    // CTRL+H, CTRL+I, CTRL+J and CTRL+M share their bytes with BACKSPACE, TAB and the
    // two ENTERs; the README lists them as chords to type through a keyboard mode.
    if (c == 'h' || c == 'i' || c == 'j' || c == 'm') continue;
    std::string ctrl(1, static_cast<char>(c - 'a' + 1));
    ExpectNames({{ctrl.c_str(), ("CTRL+" + upper).c_str()}}, false);
  }
}

// modifyOtherKeys, in xterm's form (CSI 27 ; m ; code ~) and in the form tmux sends
// with its extended-keys option (CSI code ; m u).
TEST(KeyDecoding, ModifyOtherKeys) {
  ExpectNames({
      {"\x1b[27;5;13~", "CTRL+ENTER"},   {"\x1b[13;5u", "CTRL+ENTER"},
      {"\x1b[27;2;13~", "SHIFT+ENTER"},  {"\x1b[13;2u", "SHIFT+ENTER"},
      {"\x1b[27;6;67~", "SHIFT+CTRL+C"}, {"\x1b[67;6u", "SHIFT+CTRL+C"},
      {"\x1b[27;6;99~", "SHIFT+CTRL+C"}, {"\x1b[9;2u", "SHIFT+TAB"},
      {"\x1b[27;2;9~", "SHIFT+TAB"},     {"\x1b[15;5~", "CTRL+F5"},
      {"\x1b[3;2~", "SHIFT+DEL"},        {"\x1b[1;5H", "CTRL+HOME"},
      {"\x1bq", "ALT+Q"},                {"\x1b[27;5;109~", "CTRL+M"},
      {"\x1b[109;5u", "CTRL+M"},         {"\x1b[27;5;105~", "CTRL+I"},
      {"\x1b[27;5;104~", "CTRL+H"},      {"\x1b[27;7;13~", "CTRL+ALT+ENTER"},
      {"\x1b[27;3;113~", "ALT+Q"},       {"\x1b[27;5;99~", "CTRL+C"},
      {"\x1b[27;7;101~", "CTRL+ALT+E"},  {"\x1b[27;7;115~", "CTRL+ALT+S"},
      {"\x1b[21;3~", "ALT+F10"},         {"\x1b[6;5~", "CTRL+DOWN"},
  }, false);
}

// The progressive keyboard protocol with every key reported as an escape code.
TEST(KeyDecoding, ProgressiveProtocol) {
  ExpectNames({
      {"\x1b[3;2~", "SHIFT+DEL"},      {"\x1b[15;5~", "CTRL+F5"},    {"\x1b[21;3~", "ALT+F10"},
      {"\x1b[23~", "F11"},             {"\x1b[24~", "F12"},          {"\x1b[9;2u", "SHIFT+TAB"},
      {"\x1b[13;5u", "CTRL+ENTER"},    {"\x1b[13;2u", "SHIFT+ENTER"}, {"\x1b[1;5H", "CTRL+HOME"},
      {"\x1b[113;3u", "ALT+Q"},        {"\x1b[113;5u", "CTRL+Q"},    {"\x1b[99;6u", "SHIFT+CTRL+C"},
      {"\x1b[6;5~", "CTRL+DOWN"},      {"\x1b[57413u", "PLUS"},      {"\x1b[57412u", "MINUS"},
      {"\x1b[57411u", "MULTIPLY"},     {"\x1b[57410u", "DIVIDE"},    {"\x1b[57414u", "ENTER"},
      {"\x1b[57414;5u", "CTRL+"},      {"\x1b[57410;3u", "ALT+DIVIDE"}, {"\x1b[57427u", "MIDDLE"},
      {"\x1b[57406u", "7"},            {"\x1b[57423u", "HOME"},      {"\x1b[97u", "A"},
      {"\x1b[97:65;2;65u", "SHIFT+A"}, {"\x1b[53:37;2;37u", "SHIFT+5"}, {"\x1b[27u", "ESC"},
      {"\x1b[127u", "BACKSPACE"},      {"\x1b[9u", "TAB"},           {"\x1b[105;5u", "CTRL+I"},
      {"\x1b[109;5u", "CTRL+M"},       {"\x1b[13;7u", "CTRL+ALT+ENTER"}, {"\x1b[9;5u", "CTRL+"},
      {"\x1b[1;5P", "CTRL+F1"},        {"\x1b[13~", "F3"},           {"\x1b[1;2S", "SHIFT+F4"},
      {"\x1b[246::59;1;246u", ";"},
  }, true);
  // A key's release is no keystroke.
  EXPECT_TRUE(Decode("\x1b[97;1:3u", true).names.empty());
  // A key of another layout is named by its US position and types its own character.
  EXPECT_EQ(Decode("\x1b[246::59;1;246u", true).characters, std::vector<uint8_t>{0x94});
}

TEST(KeyDecoding, HeldModifiersOfTheProgressiveProtocol) {
  term::InputDecoder d;
  d.keyboardProtocol = true;
  std::vector<term::InputEvent> events;
  term::DecodeInput(d, "\x1b[57441;2u\x1b[57448;6u", events);  // left SHIFT, right CTRL down
  EXPECT_EQ(d.held, term::kLeftShift | term::kRightCtrl);
  // A key while both are held carries their sides.
  events.clear();
  term::DecodeInput(d, "\x1b[99;6u", events);
  ASSERT_EQ(events.size(), 1u);
  auto k = term::ToKeyEvent(events[0], d.held);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->shifts, term::kLeftShift | term::kRightCtrl);
  term::DecodeInput(d, "\x1b[57441;6:3u", events);  // SHIFT let go
  EXPECT_EQ(d.held, term::kRightCtrl);
  // A report without CTRL in its modifiers means CTRL is up, release seen or not.
  term::DecodeInput(d, "\x1b[97;1u", events);
  EXPECT_EQ(d.held, 0);
}

TEST(KeyDecoding, SequencesSplitAcrossReads) {
  term::InputDecoder d;
  std::vector<term::InputEvent> events;
  term::DecodeInput(d, "\x1b[1", events);
  EXPECT_TRUE(events.empty());
  term::DecodeInput(d, "5;5~\xc3", events);  // CTRL+F5, then half of a UTF-8 "é"
  ASSERT_EQ(events.size(), 1u);
  term::DecodeInput(d, "\xa9", events);
  ASSERT_EQ(events.size(), 2u);
  auto k = term::ToKeyEvent(events[1], 0);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->ascii, 0x82);  // é in code page 437
}

TEST(KeyDecoding, MouseReportsAndAnswersAreNoKeys) {
  term::InputDecoder d;
  std::vector<term::InputEvent> events;
  term::DecodeInput(d, "\x1b[<0;40;11M\x1b[<0;40;11m\x1b[<35;1;1M\x1b[?31u\x1b[?62;22c\x1b[<2;80;25M", events);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].kind, term::InputEvent::Kind::Mouse);
  EXPECT_TRUE(events[0].press);
  EXPECT_EQ(events[0].column, 39);
  EXPECT_EQ(events[0].row, 10);
  EXPECT_FALSE(events[1].press);
  EXPECT_FALSE(events[2].press);  // a move
  EXPECT_EQ(events[3].kind, term::InputEvent::Kind::Reply);
  EXPECT_EQ(events[4].kind, term::InputEvent::Kind::Reply);
  EXPECT_TRUE(d.keyboardProtocol);
  EXPECT_EQ(events[5].button, 2);
}

// A terminal delivers what was typed ahead in one read: every key of it comes out, in
// order, however the bytes are split between reads.
TEST(KeyDecoding, BurstsKeepEveryKeyInOrder) {
  std::string tenDowns;
  for (int i = 0; i < 10; ++i) tenDowns += "\x1b[B";
  const std::string burst = tenDowns + "PRUNE\r\x1b[1;5A\x1bq";
  std::vector<std::string> expected(10, "DOWN");
  for (const char* name : {"SHIFT+P", "SHIFT+R", "SHIFT+U", "SHIFT+N", "SHIFT+E", "ENTER", "CTRL+UP", "ALT+Q"})
    expected.push_back(name);
  EXPECT_EQ(Decode(burst).names, expected);
  for (size_t split = 0; split <= burst.size(); ++split) {
    term::InputDecoder d;
    std::vector<term::InputEvent> events;
    term::DecodeInput(d, burst.substr(0, split), events);
    term::DecodeInput(d, burst.substr(split), events);
    term::ResolvePending(d, events);
    std::vector<std::string> names;
    for (const auto& e : events)
      if (auto k = term::ToKeyEvent(e, 0)) names.push_back(KeyName(k->ascii, k->scan, StateOf(k->shifts)));
    EXPECT_EQ(names, expected) << "split at " << split;
  }
}

// A bracketed paste is one event with its text, never keys: line breaks, tabs, ESC and
// the other control characters are removed, so nothing in it presses a key; keys
// around it stay keys. Characters code page 437 lacks keep their bytes in the <hex>
// form the long-name functions read back.
TEST(KeyDecoding, BracketedPaste) {
  struct PasteCase {
    std::string bytes;
    std::string text;  // the one paste event's text
    std::vector<std::string> keysAround;
  };
  const std::vector<PasteCase> cases = {
      {"\x1b[200~C:\\TMP\\A.TXT\x1b[201~", "C:\\TMP\\A.TXT", {}},
      {"\x1b[Bx\x1b[200~ab\r\ncd\tq\x1b[Ae\x7f\x01\x1b[201~\x1b[A", "abcdq[Ae", {"DOWN", "X", "UP"}},
      {"\x1b[200~caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80\xff!\x1b[201~", "caf\x82 <e697a5><f09f9880><ff>!", {}},
      {"\x1b[200~\x1b[200~x\x1b[201~", "[200~x", {}},
  };
  for (const PasteCase& c : cases) {
    // Whole, and split at every byte (the end mark too).
    for (size_t split = 0; split <= c.bytes.size(); ++split) {
      term::InputDecoder d;
      std::vector<term::InputEvent> events;
      term::DecodeInput(d, c.bytes.substr(0, split), events);
      term::DecodeInput(d, c.bytes.substr(split), events);
      term::ResolvePending(d, events);
      std::vector<std::string> texts, keys;
      for (const auto& e : events) {
        if (e.kind == term::InputEvent::Kind::Paste) texts.push_back(e.text);
        if (auto k = term::ToKeyEvent(e, 0)) keys.push_back(KeyName(k->ascii, k->scan, StateOf(k->shifts)));
      }
      EXPECT_EQ(texts, std::vector<std::string>{c.text}) << "split at " << split;
      EXPECT_EQ(keys, c.keysAround) << "split at " << split;
      EXPECT_FALSE(d.inPaste);
    }
  }
  // A paste whose end never comes ends with what came when the terminal goes quiet;
  // one longer than the limit keeps the limit's worth.
  term::InputDecoder d;
  std::vector<term::InputEvent> events;
  term::DecodeInput(d, "\x1b[200~half", events);
  EXPECT_TRUE(events.empty());
  term::ResolvePending(d, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "half");
  events.clear();
  term::DecodeInput(d, "\x1b[200~" + std::string(term::kPasteLimit + 100, 'x') + "\x1b[201~", events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text.size(), term::kPasteLimit);
  // Each character arrives as a marked keystroke of the key that types it.
  term::KeyEvent a = term::PastedKey('a');
  EXPECT_TRUE(a.pasted);
  EXPECT_EQ(KeyName(a.ascii, a.scan, StateOf(a.shifts)), "A");
  EXPECT_EQ(a.ascii, 'a');
  EXPECT_EQ(term::PastedKey(0x82).scan, term::kOtherCharScan);
}

// SGR mouse reports: presses, releases and moves of the buttons, and the wheel as
// notches up and down (sideways and released wheel reports mean nothing).
TEST(KeyDecoding, MouseWheel) {
  term::InputDecoder d;
  std::vector<term::InputEvent> events;
  term::DecodeInput(d, "\x1b[<64;10;5M\x1b[<65;70;20M\x1b[<65;70;20m\x1b[<66;1;1M\x1b[<69;3;3M\x1b[<0;2;2M", events);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].wheel, -1);
  EXPECT_EQ(events[0].column, 9);
  EXPECT_EQ(events[0].row, 4);
  EXPECT_FALSE(events[0].press);
  EXPECT_EQ(events[1].wheel, 1);
  EXPECT_EQ(events[1].column, 69);
  EXPECT_EQ(events[2].wheel, 1);  // with SHIFT (4) still a notch down
  EXPECT_EQ(events[3].wheel, 0);
  EXPECT_TRUE(events[3].press);
}

// The standard keyboard services drop the enhanced keyboard's new codes and give the
// grey keys their old ones.
TEST(KeyDecoding, StandardServices) {
  struct StdCase {
    const char* bytes;
    const char* name;  // empty: the key does not arrive
  };
  for (const StdCase& c : std::vector<StdCase>{{"\x1b[23~", ""}, {"\x1b[1;5A", ""}, {"\x1b[6;5~", "CTRL+DOWN"},
                                               {"\x1bOM", "ENTER"}, {"\x1bOo", "/"}, {"\x1b[A", "UP"},
                                               {"\x1b[9;5u", ""}, {"\x1b[H", "HOME"}}) {
    term::InputDecoder d;
    std::vector<term::InputEvent> events;
    term::DecodeInput(d, c.bytes, events);
    ASSERT_EQ(events.size(), 1u) << c.name;
    auto k = term::ToKeyEvent(events[0], 0);
    ASSERT_TRUE(k);
    auto s = term::AsStandardKey(*k);
    EXPECT_EQ(s ? KeyName(s->ascii, s->scan, StateOf(s->shifts)) : "", c.name);
  }
}

}  // namespace
