#pragma once

#include "aax/AAX_Interfaces.h"

class IGraphics;

// The editor's window inside an AAX host's view container, of the platform's
// kind: on Windows an IGraphicsWin child of the container's HWND
// (AaxEditorViewWin.cpp), on Linux an IGraphicsLinux child of the X11 window
// that our own host puts in the container (AaxEditorViewLinux.cpp). Editor
// graphics without a window of their own just open and close their loop.
// User-interface thread.

// Opens graphics in container's native view; true when the editor is open.
bool OpenAaxEditorView(IGraphics* graphics, AAX_IACFViewContainer* container);
// Closes what OpenAaxEditorView opened.
void CloseAaxEditorView(IGraphics* graphics);
// The host's periodic TimerWakeup while the view is open: whatever the window
// needs of it to run the editor loop.
void AaxEditorViewIdle(IGraphics* graphics);
