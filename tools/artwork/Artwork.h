#pragma once

#include <cstdint>
#include <vector>

#include "ArtworkFont.h"

// The editor's three bitmaps, each as straight 8-bit RGBA pixels, rows top to
// bottom. Editor pixels throughout: a range "x 178 to 191" covers the pixel
// columns 178 to 191, that is the continuous span 178.0 to 192.0.
struct ArtworkImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// bkg.png: 400 by 480, every pixel opaque; knob bodies, plates, meter panel,
// slots, scale and all printed captions, where the editor's controls sit.
ArtworkImage DrawBackground(const ArtworkFont& font);

// knob.png: 50 by 50; a translucent gold teardrop pointing up, columns 18 to 31,
// rows 0 to 18; transparent elsewhere.
ArtworkImage DrawKnobPointer();

// fader-handle.png: 86 by 31; a translucent gold arrow pointing left with a bar
// holding a translucent black window (columns 33 to 81, rows 6 to 24, round
// ends) round every text of the Threshold read-out.
ArtworkImage DrawFaderHandle();
