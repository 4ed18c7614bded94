/*
 * Checks HostOptions::Parse, which turns the tool's argument list into a HostOptions value, or
 * returns false with a reason in error. The tests cover the defaults of a plain render, every
 * render option, and the other modes (demo signal, band table, compare, help). They also cover
 * values at the edge of what is accepted, and a table of refusals, each matched by a fragment of
 * its message. Split lets each case be written as one command line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "HostOptions.h"

namespace {

// Splits at runs of whitespace with no quoting, so a split case cannot hold a value with a space.
// The one such value, "Input Gain=-3.5", is given as a vector instead.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> args;
  std::istringstream in(line);
  for (std::string word; in >> word;) args.push_back(word);
  return args;
}

// A bare input and output alone give a render with these defaults.
TEST(HostOptionsTest, DefaultsOfAPlainRender) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(HostOptions::Parse({"in.wav", "out.wav"}, o, error)) << error;
  EXPECT_EQ(o.mode, HostOptions::Mode::kRender);
  EXPECT_EQ(o.inPath, "in.wav");
  EXPECT_EQ(o.outPath, "out.wav");
  EXPECT_EQ(o.blockSize, 512);
  EXPECT_FALSE(o.doubleSamples);
  EXPECT_FALSE(o.bypass);
  EXPECT_DOUBLE_EQ(o.tempoBpm, 120.0);
  EXPECT_EQ(o.outFormat, HostOptions::OutFormat::kFloat32);
  EXPECT_FALSE(o.outFormatGiven);  // the output's file type may pick another sample format
  EXPECT_TRUE(o.pluginPath.empty());
  EXPECT_TRUE(o.params.empty());
}

// Options may come before, between and after the paths. The first bare word is the input, and the
// next is the output, here found after --out-format f64. A later --set is still collected.
TEST(HostOptionsTest, EveryRenderOptionIsTaken) {
  HostOptions o;
  std::string error;
  const std::vector<std::string> args = {
      "a.wav",    "--plugin",        "x.vst3",     "--block",     "64",      "--double",
      "--set",    "Input Gain=-3.5", "--automate", "4=-20@1.25",  "--tempo", "97.5",
      "--bypass", "--state-in",      "s1",         "--state-out", "s2",      "--out-format",
      "f64",      "b.wav",           "--set",      "q=2"};
  ASSERT_TRUE(HostOptions::Parse(args, o, error)) << error;
  EXPECT_EQ(o.pluginPath, "x.vst3");
  EXPECT_EQ(o.blockSize, 64);
  EXPECT_TRUE(o.doubleSamples);
  EXPECT_TRUE(o.bypass);
  EXPECT_DOUBLE_EQ(o.tempoBpm, 97.5);
  EXPECT_EQ(o.stateIn, "s1");
  EXPECT_EQ(o.stateOut, "s2");
  EXPECT_EQ(o.outFormat, HostOptions::OutFormat::kFloat64);
  EXPECT_TRUE(o.outFormatGiven);
  EXPECT_EQ(o.inPath, "a.wav");
  EXPECT_EQ(o.outPath, "b.wav");
  // Parameter values keep command-line order; --set values carry no time.
  ASSERT_EQ(o.params.size(), 3u);
  EXPECT_EQ(o.params[0].name, "Input Gain");
  EXPECT_DOUBLE_EQ(o.params[0].plain, -3.5);
  // A negative seconds marks a --set value, so an --automate value at time 0 stays distinct from
  // it.
  EXPECT_LT(o.params[0].seconds, 0.0);
  EXPECT_EQ(o.params[1].name, "4");
  EXPECT_DOUBLE_EQ(o.params[1].plain, -20.0);
  EXPECT_DOUBLE_EQ(o.params[1].seconds, 1.25);
  EXPECT_EQ(o.params[2].name, "q");
  EXPECT_DOUBLE_EQ(o.params[2].plain, 2.0);
}

TEST(HostOptionsTest, OtherModes) {
  HostOptions o;
  std::string error;
  // One HostOptions is reused across these parses, and each check looks only at what its mode
  // sets.
  ASSERT_TRUE(HostOptions::Parse(Split("--make-demo-signal d.wav"), o, error)) << error;
  EXPECT_EQ(o.mode, HostOptions::Mode::kMakeDemoSignal);
  EXPECT_EQ(o.outPath, "d.wav");

  ASSERT_TRUE(HostOptions::Parse(Split("--band-table a.wav b.wav --freq 1000 --q 3 --block 128"), o, error))
      << error;
  EXPECT_EQ(o.mode, HostOptions::Mode::kBandTable);
  EXPECT_DOUBLE_EQ(o.bandHz, 1000.0);
  EXPECT_DOUBLE_EQ(o.bandQ, 3.0);
  EXPECT_EQ(o.blockSize, 128);

  ASSERT_TRUE(HostOptions::Parse(Split("--compare a.wav b.wav --tolerance 1e-9"), o, error)) << error;
  EXPECT_EQ(o.mode, HostOptions::Mode::kCompare);
  EXPECT_EQ(o.inPath, "a.wav");
  EXPECT_EQ(o.outPath, "b.wav");
  EXPECT_DOUBLE_EQ(o.tolerance, 1e-9);
  // This parse goes into the same object that held 1e-9, so a tolerance of 0 shows that Parse
  // starts from defaults and does not keep earlier values.
  ASSERT_TRUE(HostOptions::Parse(Split("--compare a.wav b.wav"), o, error)) << error;
  EXPECT_EQ(o.tolerance, 0.0);

  // --help is taken even after a path, and it switches the mode to help.
  ASSERT_TRUE(HostOptions::Parse(Split("in.wav --help"), o, error));
  EXPECT_EQ(o.mode, HostOptions::Mode::kHelp);
}

// Edge values that are still good.
TEST(HostOptionsTest, BoundaryValuesAreAccepted) {
  const char* const good[] = {
      "a b --block 1",
      "a b --block 65536",
      "a b --set Gain=-1e-3",
      "a b --automate Gain=3@0",
      "a b --automate a@b=1@2",  // the time starts after the last '@'
      "a b --tempo 0.5",
      "a b --set Frequency=1e-320",   // denormal: strtod's ERANGE, still a number
      "a b --set Gain=-1e-400",       // below the denormals: 0
      "a b --automate Gain=3@1e300",  // a time past any end is a warning of the render, not a syntax error
  };
  // A fresh HostOptions for each line, so nothing carries over between cases.
  for (const char* line : good) {
    HostOptions o;
    std::string error;
    EXPECT_TRUE(HostOptions::Parse(Split(line), o, error)) << line << ": " << error;
  }
}

TEST(HostOptionsTest, BadArgumentsAreRefusedWithAReason) {
  // The block range traced: 1 and 65536 pass in the good list, while 0, -4 and 65537 fail here.
  // 12x and 1.5 fail too, so the whole word must be an integer. A name ends at the first '=', so
  // Set=mode=1 leaves the value "mode=1", which is not a number. nan and inf are refused even
  // though strtod would read them. The empty line gives no words at all.
  const struct {
    const char* line;
    const char* reason;  // a part of the message
  } bad[] = {
      {"", "input and an output"},
      {"a", "input and an output"},
      {"a b c", "input and an output"},
      {"a b --block", "needs a value"},
      {"a b --block 0", "--block"},
      {"a b --block -4", "--block"},
      {"a b --block 65537", "--block"},
      {"a b --block 12x", "--block"},
      {"a b --block 1.5", "--block"},
      {"a b --block 64 --block 64", "twice"},
      {"a b --set Gain", "NAME=VALUE"},
      {"a b --set =3", "NAME=VALUE"},
      {"a b --set Gain=", "NAME=VALUE"},
      {"a b --set Set=mode=1", "NAME=VALUE"},  // the name ends at the first '='

      {"a b --set Gain=loud", "NAME=VALUE"},
      {"a b --set Gain=3dB", "NAME=VALUE"},
      {"a b --set Gain=nan", "NAME=VALUE"},
      {"a b --set Gain=inf", "NAME=VALUE"},
      {"a b --automate Gain=3", "SECONDS"},
      {"a b --automate Gain=3@", "SECONDS"},
      {"a b --automate Gain=3@-1", "SECONDS"},
      {"a b --automate Gain@1", "SECONDS"},
      {"a b --tempo 0", "--tempo"},
      {"a b --tempo -120", "--tempo"},
      {"a b --tempo fast", "--tempo"},
      {"a b --out-format f16", "f32 or f64"},
      {"a b --out-format F64", "f32 or f64"},
      {"a b --frobnicate", "unknown option"},
      {"a b --state-in x --state-in y", "twice"},
      {"a b --freq 1000", "--band-table"},
      {"--make-demo-signal", "one output file"},
      {"--make-demo-signal a b", "one output file"},
      {"--make-demo-signal a --double", "no other options"},
      {"--band-table a b", "--freq"},
      {"--band-table a b --freq 0", "--freq"},
      {"--band-table a b --freq 1000 --q 0", "--q"},
      {"--band-table a b --freq 1000 --double", "only --freq"},
      {"--band-table --make-demo-signal a b", "only one"},
      {"--compare a", "two files"},
      {"--compare a b --tolerance -1", "--tolerance"},
      {"--compare a b --double", "only --tolerance"},
      {"a b --tolerance 1", "--compare"},
  };
  for (const auto& c : bad) {
    HostOptions o;
    std::string error;
    // Each line must fail, and its message must contain the listed fragment, so a refusal for the
    // wrong reason is caught too.
    EXPECT_FALSE(HostOptions::Parse(Split(c.line), o, error)) << "accepted: " << c.line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
  }
}

}  // namespace
