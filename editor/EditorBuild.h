#pragma once
class IGraphics;
class IPlugBase;
struct EditorMeterIndices {
  int inputL = -1;
  int inputR = -1;
  int detector = -1;
};
IGraphics* CreateEditor(IPlugBase* plug, int width, int height, int frameRate);
IGraphics* BuildEditor(IPlugBase* plug, EditorMeterIndices* meters);
