// tp_artwork OUTDIR [FONT]: draws bkg.png, knob.png and fader-handle.png into
// OUTDIR with the committed Open Sans Regular (or FONT), printing where the
// printed texts' ink fell. Exit status 0 on success.
#include <cstdio>
#include <string>

#include "Artwork.h"
#include "PngFile.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTDIR [FONT]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const ArtworkFont font(argc == 3 ? argv[2] : TP_ARTWORK_FONT);
  if (!font.Ok()) {
    std::fprintf(stderr, "tp_artwork: cannot load the font\n");
    return 1;
  }
  const struct {
    const char* name;
    ArtworkImage image;
  } outputs[] = {{"bkg.png", DrawBackground(font)},
                 {"knob.png", DrawKnobPointer()},
                 {"fader-handle.png", DrawFaderHandle()}};
  for (const auto& o : outputs) {
    const std::string path = dir + "/" + o.name;
    if (!WriteRgbaPng(path, o.image.width, o.image.height, o.image.rgba)) {
      std::fprintf(stderr, "tp_artwork: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s (%d x %d)\n", path.c_str(), o.image.width, o.image.height);
  }
  return 0;
}
