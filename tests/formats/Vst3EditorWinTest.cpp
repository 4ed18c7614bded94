// The Windows module's editor as a Windows host shows it: the view attached
// to a window of the host's (the "HWND" platform type), drawn by the host's
// message loop, read back from the screen, and clicked with synthetic input.
// Runs under wine with a (virtual) X server.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "IGraphics.h"
#include "TarlixPlumo.h"
#include "Vst3ModuleHost.h"
#include "vst3/IPlugView.h"
#include "vst3/hosting/RecordingComponentHandler.h"

namespace {

using namespace tp_test::vst3host;

constexpr int kWidth = 400, kHeight = 480;
// The Set mode switch (parameter 5) and its centre, in editor pixels.
constexpr int kSetModeX = 112, kSetModeY = 337;

// Runs the host's message loop for about ms milliseconds.
void Pump(int ms) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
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

// The editor of a plug-in object of this program, at its defaults as the
// VST3 wrapper's initialisation leaves them (preset 0 restored), drawn
// off-screen in full: the snapshot the window must show.
std::vector<uint32_t> OffscreenSnapshot() {
  TarlixPlumo* plug = CreatePluginInstance();
  plug->RestorePreset(0);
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
  static const wchar_t* kClass = L"TarlixPlumoTestHost";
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
void ClickAt(HWND view, int x, int y) {
  POINT p{x, y};
  ClientToScreen(view, &p);
  SetCursorPos(p.x, p.y);
  Pump(50);
  INPUT input[2]{};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// Types text (digits, '.', '-') and then Enter through the system's input queue.
void TypeAndEnter(const char* text) {
  std::vector<INPUT> input;
  auto key = [&input](WORD vk) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = vk;
    INPUT up = down;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    input.push_back(down);
    input.push_back(up);
  };
  for (const char* c = text; *c; ++c)
    key(*c == '.' ? VK_DECIMAL : *c == '-' ? VK_SUBTRACT : static_cast<WORD>(*c));
  key(VK_RETURN);
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

int CountDifferent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(Vst3EditorWindows, AttachesShowsTheEditorAndTakesAClickAndATypedValue) {
  // wine draws windows on an X server; without one (and unless one is required) there is nothing to test.
  if (!std::getenv("DISPLAY") && !std::getenv("TP_REQUIRE_DISPLAY")) GTEST_SKIP() << "no X server for wine";
  Instance plug;
  ASSERT_TRUE(plug.ok());
  auto* handler = new RecordingComponentHandler();
  ASSERT_EQ(plug.controller->setComponentHandler(handler), kResultOk);

  IPlugView* view = plug.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), kWidth);
  EXPECT_EQ(size.getHeight(), kHeight);

  HWND host = HostWindow();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(view->attached(nullptr, "HWND"), kInvalidArgument);
  EXPECT_EQ(view->attached(host, "X11EmbedWindowID"), kResultFalse);
  ASSERT_EQ(view->attached(host, "HWND"), kResultOk);
  EXPECT_EQ(view->attached(host, "HWND"), kResultFalse) << "one window per view";
  HWND editor = GetWindow(host, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, kWidth);
  EXPECT_EQ(client.bottom, kHeight);
  Pump(300);

  // What the window shows is the editor drawn off-screen, pixel for pixel.
  const std::vector<uint32_t> shown = ReadWindow(editor);
  const std::vector<uint32_t> expected = OffscreenSnapshot();
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_EQ(CountDifferent(shown, expected), 0);

  // A click on the Set mode switch turns it on and tells the host, as one gesture.
  ASSERT_NEAR(plug.controller->getParamNormalized(5), 0.0, 1e-12);
  handler->clear();
  ClickAt(editor, kSetModeX, kSetModeY);
  Pump(200);
  EXPECT_NEAR(plug.controller->getParamNormalized(5), 1.0, 1e-12);
  const auto calls = handler->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, RecordingComponentHandler::Kind::kBeginEdit);
  EXPECT_EQ(calls[1].kind, RecordingComponentHandler::Kind::kPerformEdit);
  EXPECT_EQ(calls[1].id, 5u);
  EXPECT_NEAR(calls[1].value, 1.0, 1e-12);
  EXPECT_EQ(calls[2].kind, RecordingComponentHandler::Kind::kEndEdit);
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

  // A click on the Frequency read-out opens the value entry; typed digits and
  // Enter set the parameter, as an edit of its own that the host is told of.
  handler->clear();
  ClickAt(editor, 65, 93);
  Pump(200);
  TypeAndEnter("1000");
  Pump(300);
  const double expectedFrequency = std::cbrt((1000.0 - 20.0) / 19980.0);  // the curve of power 3
  EXPECT_NEAR(plug.controller->getParamNormalized(0), expectedFrequency, 1e-12);
  bool performed = false;
  for (const auto& call : handler->calls())
    if (call.kind == RecordingComponentHandler::Kind::kPerformEdit && call.id == 0u) {
      EXPECT_NEAR(call.value, expectedFrequency, 1e-12);
      performed = true;
    }
  EXPECT_TRUE(performed);

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr);
  EXPECT_EQ(view->removed(), kResultFalse);
  view->release();
  DestroyWindow(host);
  plug.controller->setComponentHandler(nullptr);
  handler->release();
}

}  // namespace
