#pragma once

// What the Windows editor-window tests do as a Windows host: a top-level host
// window, the host's message loop, the window's pixels read back from the
// screen, clicks, wheel turns and keys through the system's input queue, and
// the editor drawn off-screen for comparison.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "IGraphics.h"
#include "TarlixPlumo.h"

namespace tp_test::winhost {

inline constexpr int kWidth = 400, kHeight = 480;

// Runs the host's message loop for about ms milliseconds; idle, when given,
// runs every 16 ms as a host's idle timer would.
inline void Pump(int ms, const std::function<void()>& idle = {}) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
  ULONGLONG nextIdle = 0;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (idle && GetTickCount64() >= nextIdle) {
      idle();
      nextIdle = GetTickCount64() + 16;
    }
    Sleep(5);
  }
}

// The window pixels of hwnd, 0x00RRGGBB per pixel, rows top to bottom.
inline std::vector<uint32_t> ReadWindow(HWND hwnd) {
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

// The editor of a plug-in object of this program, drawn off-screen in full:
// the snapshot the window must show. With restorePreset the defaults are
// restored first, as the VST3 wrapper's initialisation does; without it the
// object is as the AAX start-up leaves it (no parameter values delivered).
inline std::vector<uint32_t> OffscreenSnapshot(bool restorePreset) {
  TarlixPlumo* plug = CreatePluginInstance();
  if (restorePreset) plug->RestorePreset(0);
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
inline HWND HostWindow() {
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
  if (!hwnd) {
    // Where wine knows why, its winediag channel has said so on stderr.
    std::fprintf(stderr, "the host window was not made: error %lu\n", GetLastError());
    return nullptr;
  }
  SetForegroundWindow(hwnd);
  return hwnd;
}

// A left click at editor pixel (x, y) of the view's window, through the
// system's input queue (idle as for Pump).
inline void ClickAt(HWND view, int x, int y, const std::function<void()>& idle = {}) {
  POINT p{x, y};
  ClientToScreen(view, &p);
  SetCursorPos(p.x, p.y);
  Pump(50, idle);
  INPUT input[2]{};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

// Turns the wheel by delta (WHEEL_DELTA, 120, per notch; positive is up)
// with the pointer at editor pixel (x, y) of the view's window, through the
// system's input queue (idle as for Pump). A modifier key (VK_SHIFT,
// VK_CONTROL) is held around the turn in the same batch of input: under
// wine a key sent alone is dropped again at the next move of the X pointer,
// whose own state knows nothing of it.
inline void WheelAt(HWND view, int x, int y, int delta, const std::function<void()>& idle = {},
                    WORD modifier = 0) {
  POINT p{x, y};
  ClientToScreen(view, &p);
  SetCursorPos(p.x, p.y);
  Pump(50, idle);
  INPUT input[3]{};
  for (INPUT& i : input) i.type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[2].ki.wVk = modifier;
  input[2].ki.dwFlags = KEYEVENTF_KEYUP;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_WHEEL;
  input[1].mi.mouseData = static_cast<DWORD>(delta);
  if (modifier)
    SendInput(3, input, sizeof(INPUT));
  else
    SendInput(1, &input[1], sizeof(INPUT));
}

// Types text (digits, '.', '-') and then Enter through the system's input queue.
inline void TypeAndEnter(const char* text) {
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

inline int CountDifferent(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace tp_test::winhost
