#include "AaxEditorView.h"
#include "IGraphics.h"
#include "IGraphicsWin.h"

bool OpenAaxEditorView(IGraphics* graphics, AAX_IACFViewContainer* container) {
  // A Windows host's container holds the parent HWND; any other kind shows no editor.
  if (auto* window = dynamic_cast<IGraphicsWin*>(graphics)) {
    if (container->GetType() != AAX_eViewContainer_Type_HWND) return false;
    return window->OpenWindow(container->GetPtr());
  }
  graphics->SetWindowOpen(true);
  return true;
}

void CloseAaxEditorView(IGraphics* graphics) {
  if (auto* window = dynamic_cast<IGraphicsWin*>(graphics)) {
    window->CloseWindow();
    return;
  }
  graphics->SetWindowOpen(false);
}

void AaxEditorViewIdle(IGraphics* graphics) {
  // The window runs the editor loop on its own 16 ms timer, in the host's message loop.
  if (dynamic_cast<IGraphicsWin*>(graphics)) return;
  graphics->Tick();
}
