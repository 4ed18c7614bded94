/*
 * Runs the snapshot program through the shell with a command line, checks its exit status, then
 * loads the PNG it wrote with cairo and samples fixed pixels: the depth of each meter's dark band
 * in one column, and the centres of the switches against the accent colour.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EditorFixture.h"

// Runs the built tp_snapshot program as a user would and reads back its PNG.
using namespace editor_test;

namespace {

// Standard error is discarded; a run that does not end through a normal exit gives -1, so it can
// never match the expected codes 0, 1 or 2.
int RunSnapshot(const std::string& args) {
  const std::string cmd = std::string(TP_SNAPSHOT_EXE) + " " + args + " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Uses TMPDIR only when it is set and not empty, else /tmp; each test passes its own name so the
// files do not collide.
std::string TempPng(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/tp_snapshot_test_" + name + ".png";
}

// Counts from the meter's top row (50) over its 256 rows and stops at the first pixel with any
// channel of 100 or more; unlike the meter test's helper it does not check that no dark rows
// follow.
int DarkRowsFromTop(cairo_surface_t* s, int x) {
  int dark = 0;
  for (int y = 50; y < 306; ++y) {
    const Rgb p = PixelAt(s, x, y);
    if (std::max({p.r, p.g, p.b}) >= 100) break;
    ++dark;
  }
  return dark;
}

}  // namespace

TEST(SnapshotTool, WritesTheEditorWithSettingsAndMeterLevels) {
  const std::string out = TempPng("levels");
  // Removes any file from an earlier run so an old PNG cannot make the test pass.
  std::remove(out.c_str());
  ASSERT_EQ(RunSnapshot(out + " --set Auto_threshold=1 --set \"set mode=1\" --meters 1,0.5,0.1 --ticks 4"),
            0);
  cairo_surface_t* s = cairo_image_surface_create_from_png(out.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 400);
  EXPECT_EQ(cairo_image_surface_get_height(s), 480);
  // The meters show exactly the levels given: 0, 6.02 and 20 dB down.
  EXPECT_EQ(DarkRowsFromTop(s, 185), 0);
  // A level of 0.5 is 6.02 dB down: 6.02 x 256 / 48 = 32.1, cut to 32 rows.
  EXPECT_EQ(DarkRowsFromTop(s, 208), 32);
  // A level of 0.1 is 20 dB down: 20 x 256 / 48 = 106.7, cut to 106 rows.
  EXPECT_EQ(DarkRowsFromTop(s, 273), 106);
  // Both switches that were turned on show their dot; Auto speed (on by default) too.
  const Rgb accent{255, 255, 205, 67};
  EXPECT_LE(PixelAt(s, 324, 331).MaxDiff(accent), 1);
  EXPECT_LE(PixelAt(s, 112, 337).MaxDiff(accent), 1);
  EXPECT_LE(PixelAt(s, 335, 392).MaxDiff(accent), 1);
  cairo_surface_destroy(s);
  std::remove(out.c_str());
}

TEST(SnapshotTool, RefusesABadCommandLine) {
  const std::string out = TempPng("refused");
  const char* bad[] = {"",
                       "--set Frequency=1000",
                       " --set Nothing=1",
                       " --set Frequency",
                       " --set Frequency=abc",
                       " --meters 1,2",
                       " --meters 1,2,x",
                       " --ticks 0",
                       " --bogus"};
  for (const char* args : bad) {
    std::string line = args;
    // Entries that start with a space get the output path in front, so they test a bad option
    // after a good path; the empty line and the one without a leading space test a missing output
    // path.
    if (!line.empty() && line[0] == ' ') line = out + line;
    EXPECT_EQ(RunSnapshot(line), 2) << "'" << line << "'";
  }
  // A path that cannot be written is a different failure: exit code 1, not the 2 of a bad command
  // line.
  EXPECT_EQ(RunSnapshot("/nonexistent-dir/x.png"), 1);
}
