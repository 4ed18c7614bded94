#pragma once

class IGraphics;
class IPlugBase;

// List positions of the three level meters, as the editor build placed them.
struct EditorMeterIndices {
  int inputL = -1;
  int inputR = -1;
  int detector = -1;
};

// Creates the editor graphics (width x height pixels; a frame rate of 0 or
// less means 60 per second) and the shared cairo canvas, which the plug-in
// keeps (IPlugBase::CairoCanvas) with this module's resources as its resource
// handle. Host's control thread, inside the plug-in constructor, before any
// control is made.
IGraphics* CreateEditor(IPlugBase* plug, int width, int height, int frameRate);

// Builds the whole 400 x 480 editor for plug: the backdrop (index 0), five
// knobs each followed by its value read-out (1 to 10), the switches Auto
// threshold, Set mode and Auto speed (11 to 13), the Threshold fader (14)
// carrying the Threshold read-out (15), the meters input left, input right
// and detector (16 to 18, reported in meters) and the version label (19).
// The caller owns the result until it hands it to IPlugBase::BindEditor. A
// build that fails (no memory) frees what it made and the failure passes on.
// Host's control thread, inside the plug-in constructor.
IGraphics* BuildEditor(IPlugBase* plug, EditorMeterIndices* meters);
