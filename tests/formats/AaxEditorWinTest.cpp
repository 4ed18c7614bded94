// The Windows AAX module's editor as a Windows AAX host shows it: the GUI
// object of create procedure 1, given a view container that holds a window of
// the host's (an HWND), drawn by the host's message loop, read back from the
// screen and clicked with synthetic input. Everything goes through the
// module's exports and the interfaces they hand out. Runs under wine with a
// (virtual) X server.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "AaxModuleHost.h"
#include "IGraphics.h"
#include "TarlixPlumo.h"

namespace {

using namespace tp_test::aaxhost;

constexpr int kWidth = 400, kHeight = 480;
// The Set mode switch (parameter 5, host identifier "6") and its centre, in editor pixels.
constexpr int kSetModeX = 112, kSetModeY = 337;

// Runs the host's message loop for about ms milliseconds, with the GUI's
// TimerWakeup every 16 ms as a host's idle timer gives it.
void Pump(AAX_IACFEffectGUI* gui, int ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  ULONGLONG nextWakeup = 0;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (GetTickCount64() >= nextWakeup) {
      gui->TimerWakeup();
      nextWakeup = GetTickCount64() + 16;
    }
    Sleep(5);
  }
}

// The window pixels of hwnd, 0x00RRGGBB per pixel, rows top to bottom.
std::vector<uint32_t> ReadWindow(HWND hwnd) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<uint32_t> pixels;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels.assign(p, p + kWidth * kHeight);
    for (uint32_t& px : pixels) px &= 0xFFFFFFu;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(hwnd, screen);
  return pixels;
}

// The editor of a plug-in object of this program as the AAX start-up leaves
// it (no parameter values delivered), drawn off-screen in full: the snapshot
// the window must show.
std::vector<uint32_t> OffscreenSnapshot() {
  TarlixPlumo* plug = CreatePluginInstance();
  IGraphics* graphics = plug->EditorGraphics();
  graphics->SetWindowOpen(true);
  graphics->PaintArea(IRECT(0, 0, kWidth, kHeight));
  cairo_surface_t* surface = graphics->BackingSurface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth * kHeight));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels[static_cast<size_t>(y * kWidth + x)] =
          reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
  graphics->SetWindowOpen(false);
  delete plug;
  return pixels;
}

// The host's own top-level window, its client area the editor's size, at the screen's corner.
HWND HostWindow() {
  static const wchar_t* kClass = L"TarlixPlumoAaxTestHost";
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    registered = RegisterClassW(&wc) != 0;
  }
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClass, L"host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(hwnd);
  return hwnd;
}

// A left click at editor pixel (x, y) of the view's window, through the system's input queue.
void ClickAt(AAX_IACFEffectGUI* gui, HWND view, int x, int y) {
  POINT p{x, y};
  ClientToScreen(view, &p);
  SetCursorPos(p.x, p.y);
  Pump(gui, 50);
  INPUT input[2]{};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// The GUI object from the module's create procedure 1, with the host's reference.
AAX_IACFEffectGUI_V2* MakeGui() {
  using CreateProc = IACFUnknown* (*)();
  auto create = reinterpret_cast<CreateProc>(Module().Effect()->ProcPtr(kAAX_ProcPtrID_Create_EffectGUI));
  IACFUnknown* object = create ? create() : nullptr;
  void* out = nullptr;
  if (!object || object->QueryInterface(IID_IAAXEffectGUIV2, &out) != ACF_OK) return nullptr;
  return static_cast<AAX_IACFEffectGUI_V2*>(out);
}

TEST(AaxEditorWindows, OpensInTheHostsWindowShowsTheEditorAndTakesAClick) {
  // wine draws windows on an X server; without one (and unless one is required) there is nothing to test.
  if (!std::getenv("DISPLAY") && !std::getenv("TP_REQUIRE_DISPLAY")) GTEST_SKIP() << "no X server for wine";
  ASSERT_NE(Module().Effect(), nullptr);
  AaxInstance instance;
  ASSERT_TRUE(MakeInstance(instance));
  AAX_IACFEffectGUI_V2* gui = MakeGui();
  ASSERT_NE(gui, nullptr);
  ASSERT_EQ(gui->Initialize(instance.Controller()), AAX_SUCCESS);
  AAX_Point size{0.0f, 0.0f};
  ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.horz, static_cast<float>(kWidth));
  EXPECT_EQ(size.vert, static_cast<float>(kHeight));

  // A container without a window shows nothing.
  auto* empty = new HostViewContainer(nullptr);
  EXPECT_EQ(gui->SetViewContainer(empty), AAX_SUCCESS);
  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  empty->Release();

  HWND host = HostWindow();
  ASSERT_NE(host, nullptr);
  auto* container = new HostViewContainer(host);
  ASSERT_EQ(gui->SetViewContainer(container), AAX_SUCCESS);
  HWND editor = GetWindow(host, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, kWidth);
  EXPECT_EQ(client.bottom, kHeight);
  Pump(gui, 300);

  // What the window shows is the editor drawn off-screen, pixel for pixel.
  const std::vector<uint32_t> shown = ReadWindow(editor);
  const std::vector<uint32_t> expected = OffscreenSnapshot();
  ASSERT_EQ(shown.size(), expected.size());
  int different = 0;
  for (size_t i = 0; i < shown.size(); ++i) different += shown[i] != expected[i];
  EXPECT_EQ(different, 0);

  // A click on the Set mode switch, left to the plug-in by the host: the
  // switch turns on and asks the host to set "6" to 1 as one touched gesture.
  HostAutomationDelegate* automation = instance.Controller()->Automation();
  automation->TakeRequests();
  const int touches = automation->Touches(), releases = automation->Releases();
  ClickAt(gui, editor, kSetModeX, kSetModeY);
  Pump(gui, 200);
  ASSERT_EQ(container->Presses().size(), 1u);
  EXPECT_EQ(container->Presses()[0].id, "6");
  EXPECT_EQ(automation->Touches(), touches + 1);
  EXPECT_EQ(automation->Releases(), releases + 1);
  const auto requests = automation->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, "6");
  EXPECT_EQ(requests[0].normalized, 1.0);
  // The switch is redrawn, and only around the switch.
  const std::vector<uint32_t> after = ReadWindow(editor);
  int changed = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t i = static_cast<size_t>(y * kWidth + x);
      if (after[i] == shown[i]) continue;
      ++changed;
      if (x < 105 || x >= 119 || y < 330 || y >= 344) ++outside;
    }
  EXPECT_GT(changed, 10);
  EXPECT_EQ(outside, 0);
  // The host's answer reaches the plug-in's parameter.
  ASSERT_EQ(instance.Update("6", 1.0), AAX_SUCCESS);
  double normalized = 0.0;
  ASSERT_EQ(instance.Effect()->GetParameterNormalizedValue("6", &normalized), AAX_SUCCESS);
  EXPECT_EQ(normalized, 1.0);

  // A null container closes the window.
  EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
  EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
  container->Release();
  EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
  gui->Release();
  DestroyWindow(host);
}

}  // namespace
