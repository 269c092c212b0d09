// Sound events: what each configured value comes to, and what really runs, through a
// stand-in sound command that records its arguments and working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/dos_services.h"
#include "fm/config/sound_events.h"
#include "fm/panes/pane.h"
#include "tests/support/drive_c.h"

namespace {

using Kind = SoundPlan::Kind;

class SoundEvents : public nxtest::DriveCTest {
 protected:
  void SetUp() override {
    DriveCTest::SetUp();
    SetCommandLine("RUN");
    unsetenv("NX_DOS_VERSION");
    gPanes = PaneState{};
    gPanes.pane[1].directory = "C:\\OTHER";
    // The stand-in player: one line for its working directory, one per argument.
    t.write("TOOLS/record",
            "#!/bin/sh\n{ echo \"cwd=$PWD\"; for a in \"$@\"; do echo \"arg=$a\"; done; echo end; } >> " +
                t.path("record.log") + "\necho output that goes nowhere\n");
    chmod(t.path("TOOLS/record").c_str(), 0755);
    t.write("SOUNDS/BELL.WAV", "RIFF");
    t.write("WORK/CHIME.WAV", "RIFF");
    t.mkdir("OTHER");
    setenv("NX_SHELL", NX_BIN_BUILD "/nx", 1);
    // Where nx keeps the DOS state that a child program takes over.
    setenv("NX_SESSION", t.path("session").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("NX_SHELL");
    unsetenv("NX_SESSION");
    unsetenv("NX_DOS_VERSION");
    SetCommandLine("");
    DriveCTest::TearDown();
  }
  void Configure(const std::string& sounds) { t.write("NX4.CFG", "[General]\r\n\r\n[Sounds]\r\n" + sounds); }
  std::vector<std::string> Recorded() {
    std::ifstream in(t.path("record.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(t.path("record.log").c_str());
    return lines;
  }
};

TEST_F(SoundEvents, ValuesComeToTheirCommandLines) {
  struct Case {
    const char* sounds;  // the section's lines after "Sounds Enabled=1"
    Kind kind;
    const char* commandLine;
  } cases[] = {
      {"Sound Command=C:\\TOOLS\\RECORD /Q\r\nSound on Exit=BELL.WAV\r\n", Kind::kCommand,
       "C:\\TOOLS\\RECORD /Q \\SOUNDS\\BELL.WAV > NUL"},
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=C:\\WORK\\CHIME.WAV\r\n", Kind::kCommand,
       "C:\\TOOLS\\RECORD C:\\WORK\\CHIME.WAV > NUL"},
      // "@": the command alone; without "\" it is taken from the SOUNDS folder.
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=@C:\\TOOLS\\RECORD A B\r\n", Kind::kCommand,
       "C:\\TOOLS\\RECORD A B > NUL"},
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=@PLAYIT\r\n", Kind::kCommand,
       "\\SOUNDS\\PLAYIT > NUL"},
      {"Sound on Exit=@C:\\TOOLS\\RECORD X\r\n", Kind::kCommand, "C:\\TOOLS\\RECORD X > NUL"},
      // Templates: "%O" is the other pane's directory.
      {"Sound Command=C:\\TOOLS\\RECORD %O\r\nSound on Exit=BELL.WAV\r\n", Kind::kCommand,
       "C:\\TOOLS\\RECORD C:\\OTHER\\ \\SOUNDS\\BELL.WAV > NUL"},
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=NO SOUND\r\n", Kind::kSilent, ""},
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=no sound\r\n", Kind::kCommand,
       "C:\\TOOLS\\RECORD \\SOUNDS\\no sound > NUL"},
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=INTERNAL BEEPER\r\n", Kind::kBeeper, ""},
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=\r\n", Kind::kBeeper, ""},
      {"Sound Command=C:\\TOOLS\\RECORD\r\n", Kind::kBeeper, ""},  // the key missing
      {"Sound Command=C:\\TOOLS\\RECORD\r\nSound on Exit=@\r\n", Kind::kBeeper, ""},
      // No player: a file event beeps rather than run the sound file as a program.
      {"Sound on Exit=BELL.WAV\r\n", Kind::kBeeper, ""},
      {"Sound on Exit=C:\\WORK\\CHIME.WAV\r\n", Kind::kBeeper, ""},
  };
  for (const Case& c : cases) {
    Configure(std::string("Sounds Enabled=1\r\n") + c.sounds);
    SoundPlan plan = PlanSound("Sound on Exit");
    EXPECT_EQ(plan.kind, c.kind) << c.sounds;
    EXPECT_EQ(plan.commandLine, c.commandLine) << c.sounds;
  }
}

TEST_F(SoundEvents, EnabledWindowsNosoundAndNoshell) {
  const std::string player = "Sound Command=C:\\TOOLS\\RECORD\r\n";
  struct Case {
    const char* enabled;
    const char* dosVersion;  // 7.10 runs Windows in enhanced mode, 6.22 plain DOS
    const char* commandLine;
    const char* event;
    Kind kind;
  } cases[] = {
      {"0", "7.10", "RUN", "BELL.WAV", Kind::kSilent},
      {"0", "7.10", "RUN", "INTERNAL BEEPER", Kind::kSilent},
      {"", "7.10", "RUN", "BELL.WAV", Kind::kSilent},  // missing reads as 0
      {"1", "7.10", "RUN", "BELL.WAV", Kind::kCommand},
      {"2", "7.10", "RUN", "BELL.WAV", Kind::kSilent},
      {"2", "7.10", "RUN", "INTERNAL BEEPER", Kind::kSilent},
      {"2", "6.22", "RUN", "BELL.WAV", Kind::kCommand},
      {"1", "7.10", "RUN NOSOUND", "BELL.WAV", Kind::kSilent},
      {"1", "7.10", "RUN NOSOUND", "INTERNAL BEEPER", Kind::kSilent},
      {"1", "7.10", "RUN NOSHELL", "BELL.WAV", Kind::kSilent},
      {"1", "7.10", "RUN NOSHELL", "@C:\\TOOLS\\RECORD", Kind::kSilent},
      {"1", "7.10", "RUN NOSHELL", "INTERNAL BEEPER", Kind::kBeeper},
  };
  for (const Case& c : cases) {
    Configure(std::string("Sounds Enabled=") + c.enabled + "\r\n" + player + "Sound on Yes=" + c.event + "\r\n");
    setenv("NX_DOS_VERSION", c.dosVersion, 1);
    SetCommandLine(c.commandLine);
    EXPECT_EQ(PlanSound("Sound on Yes").kind, c.kind)
        << c.enabled << " " << c.dosVersion << " " << c.commandLine << " " << c.event;
  }
}

TEST_F(SoundEvents, TheStandInPlayerGetsTheFileInTheCurrentDirectory) {
  Configure(
      "Sounds Enabled=1\r\n"
      "Sound Command=C:\\TOOLS\\RECORD /V\r\n"
      "Sound on Startup=BELL.WAV\r\n"
      "Sound After Copy=C:\\WORK\\CHIME.WAV\r\n"
      "Sound on Exit=@C:\\TOOLS\\RECORD \"TWO WORDS\" 3\r\n"
      "Sound on Yes=NO SOUND\r\n");
  std::string work = "C:\\WORK";
  ASSERT_EQ(EnterDirectory(work), 0);
  struct Case {
    const char* event;
    std::vector<std::string> lines;
  } cases[] = {
      {"Sound on Startup", {"cwd=" + t.path("WORK"), "arg=/V", "arg=" + t.path("SOUNDS/BELL.WAV"), "end"}},
      {"Sound After Copy", {"cwd=" + t.path("WORK"), "arg=/V", "arg=" + t.path("WORK/CHIME.WAV"), "end"}},
      {"Sound on Exit", {"cwd=" + t.path("WORK"), "arg=TWO WORDS", "arg=3", "end"}},
      {"Sound on Yes", {}},
  };
  for (const Case& c : cases) {
    PlaySound(c.event);
    EXPECT_EQ(Recorded(), c.lines) << c.event;
  }
  // The player's output went to NUL, not into a file of that name.
  EXPECT_FALSE(t.exists("WORK/NUL"));
  EXPECT_EQ(CurrentDirOf("C"), "\\WORK");
}


// The samples of a WAV file as sox decodes them (-1 to 1).
std::vector<double> SoxSamples(const std::string& wav) {
  std::vector<double> samples;
  FILE* pipe = popen(("sox '" + wav + "' -t dat - 2>/dev/null").c_str(), "r");
  if (!pipe) return samples;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    double time = 0, value = 0;
    if (line[0] != ';' && std::sscanf(line, "%lf %lf", &time, &value) == 2) samples.push_back(value);
  }
  pclose(pipe);
  return samples;
}

// The strongest frequency of a stretch of the file, from sox's spectrum.
double SoxPeakHz(const std::string& wav, double from, double seconds) {
  std::ostringstream command;
  command << "sox '" << wav << "' -n trim " << from << " " << seconds << " stat -freq 2>&1";
  FILE* pipe = popen(command.str().c_str(), "r");
  if (!pipe) return 0;
  double best = 0, bestHz = 0;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    double hz = 0, power = 0;
    char extra = 0;
    if (std::sscanf(line, "%lf %lf %c", &hz, &power, &extra) == 2 && hz > 0 && power > best) {
      best = power;
      bestHz = hz;
    }
  }
  pclose(pipe);
  return bestHz;
}

struct ToneRun {
  double hz = 0, seconds = 0, start = 0;
};

// Cuts the samples into runs of steady pitch at their rising crossings of the middle.
std::vector<ToneRun> ToneRuns(const std::vector<double>& samples, double rate) {
  std::vector<size_t> rises;
  bool low = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] < -0.25) low = true;
    if (low && samples[i] > 0.25) {
      low = false;
      rises.push_back(i);
    }
  }
  std::vector<ToneRun> runs;
  size_t begin = 0;
  for (size_t i = 1; i <= rises.size(); ++i) {
    double first = i > begin + 1 ? double(rises[begin + 1] - rises[begin]) : 0;
    bool ends = i == rises.size() ||
                (i > begin + 1 && std::abs(double(rises[i] - rises[i - 1]) - first) > 0.1 * first);
    if (!ends) continue;
    double period = double(rises[i - 1] - rises[begin]) / double(i - 1 - begin);
    double end = i == rises.size() ? rises[i - 1] + period : rises[i];
    // The run begins half a period before its first rise from a low half.
    runs.push_back({rate / period, (end - rises[begin]) / rate, rises[begin] / rate});
    begin = i;
  }
  return runs;
}

TEST_F(SoundEvents, TheBeeperPlaysThreeTonesOfTwoTicks) {
  // Nothing set for the event: the beeper, captured through the speaker's stand-in.
  Configure("Sounds Enabled=1\r\nSound Command=C:\\TOOLS\\RECORD\r\n");
  const std::string wav = t.path("beep.wav");
  setenv("NX_SOUND_OUT", wav.c_str(), 1);
  PlaySound("Sound on Startup");
  unsetenv("NX_SOUND_OUT");
  EXPECT_TRUE(Recorded().empty());

  std::vector<double> samples = SoxSamples(wav);
  ASSERT_GT(samples.size(), 10000u) << "no capture (is sox installed?)";
  std::vector<ToneRun> runs = ToneRuns(samples, 44100);
  ASSERT_EQ(runs.size(), 3u);
  const double kTwoTicks = 2 * 65536 / 1193182.0;  // 2/18.2 s
  const double hz[] = {600, 400, 600};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(runs[i].hz, hz[i], hz[i] * 0.01) << i;
    // Within a period: the crossings only tell a length to one.
    EXPECT_NEAR(runs[i].seconds, kTwoTicks, 1 / hz[i]) << i;
    EXPECT_NEAR(SoxPeakHz(wav, runs[i].start + 0.005, 0.09), hz[i], 11) << i;
  }
}

}  // namespace
