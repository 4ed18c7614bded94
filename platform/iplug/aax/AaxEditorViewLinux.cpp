#include <cstdint>

#include "AaxEditorView.h"
#include "IGraphics.h"
#include "IGraphicsLinux.h"

bool OpenAaxEditorView(IGraphics* graphics, AAX_IACFViewContainer* container) {
  // Our host's convention on Linux: the container's pointer is the parent X11 window's ID.
  if (auto* window = dynamic_cast<IGraphicsLinux*>(graphics)) {
    const auto parent = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(container->GetPtr()));
    return window->OpenWindow(parent);
  }
  graphics->SetWindowOpen(true);
  return true;
}

void CloseAaxEditorView(IGraphics* graphics) {
  if (auto* window = dynamic_cast<IGraphicsLinux*>(graphics)) {
    window->CloseWindow();
    return;
  }
  graphics->SetWindowOpen(false);
}

void AaxEditorViewIdle(IGraphics* graphics) {
  // The window's events and one tick of the editor loop, shown in the window.
  if (auto* window = dynamic_cast<IGraphicsLinux*>(graphics)) {
    window->TimerTick();
    return;
  }
  graphics->Tick();
}
