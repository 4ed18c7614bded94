#include "IGraphicsWin.h"

#include <cairo-win32.h>
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <vector>

#include "IControl.h"
#include "IParam.h"
#include "IPlugBase.h"

namespace {

constexpr UINT_PTR kTimerId = 1;

// The module that holds this code (the plug-in's module when linked into it).
HINSTANCE ModuleOfThisCode() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleOfThisCode), &module);
  return module;
}

LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* graphics = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (graphics && graphics->WindowHandle() == hwnd)
    return static_cast<LRESULT>(
        graphics->HandleMessage(message, static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam)));
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window class of this module, registered once per module instance: two
// copies of the plug-in (the x64 module loaded twice under other names) each
// get a class of their own, so neither calls into the other's code.
const wchar_t* WindowClass(HINSTANCE instance) {
  static wchar_t name[64] = {};
  if (name[0]) return name;
  wchar_t candidate[64];
  std::swprintf(candidate, 64, L"TarlixPlumoEditor%p", static_cast<void*>(instance));
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  if (!GetClassInfoExW(instance, candidate, &info)) {
    info = WNDCLASSEXW{};
    info.cbSize = sizeof(info);
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = EditorWindowProc;
    info.hInstance = instance;
    info.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    info.lpszClassName = candidate;
    if (!RegisterClassExW(&info)) return nullptr;
  }
  std::swprintf(name, 64, L"%ls", candidate);
  return name;
}

IMouseKeys KeysOf(WPARAM flags, int button) {
  return IMouseKeys(button == 1, button == 3, button == 2, (flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0,
                    GetKeyState(VK_MENU) < 0);
}

}  // namespace

IGraphicsWin::IGraphicsWin(IPlugBase* plug, int width, int height, int fps)
    : IGraphics(plug, width, height, fps) {}

IGraphicsWin::~IGraphicsWin() { CloseWindow(); }

int IGraphicsWin::TimerIntervalMs() const { return FPS() > 0 ? 1000 / FPS() : 16; }

bool IGraphicsWin::OpenWindow(void* parent) {
  HWND parentWindow = static_cast<HWND>(parent);
  if (mWindow || !parentWindow || !IsWindow(parentWindow)) return false;
  HINSTANCE instance = mInstance ? static_cast<HINSTANCE>(mInstance) : ModuleOfThisCode();
  const wchar_t* windowClass = WindowClass(instance);
  if (!windowClass) return false;
  // The procedure recognises its graphics by the handle, which is only known
  // once CreateWindowEx returns: messages before that take the default way.
  HWND window = CreateWindowExW(0, windowClass, L"TarlixPlumo", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                Width(), Height(), parentWindow, nullptr, instance, this);
  if (!window) return false;
  mWindow = window;
  mHeldButton = 0;
  mWheelDelta = 0;
  SetWindowOpen(true);
  SetTimer(window, kTimerId, static_cast<UINT>(TimerIntervalMs()), nullptr);
  InvalidateRect(window, nullptr, FALSE);
  return true;
}

void IGraphicsWin::CloseWindow() {
  if (!mWindow) return;
  LeaveField();
  HWND window = static_cast<HWND>(mWindow);
  KillTimer(window, kTimerId);
  if (GetCapture() == window) ReleaseCapture();
  SetWindowOpen(false);
  mWindow = nullptr;
  mHeldButton = 0;
  DestroyWindow(window);
}

void IGraphicsWin::Show(const IRECT& area) {
  if (!mWindow || area.Empty()) return;
  HWND window = static_cast<HWND>(mWindow);
  HDC dc = GetDC(window);
  if (!dc) return;
  Show(dc, area);
  ReleaseDC(window, dc);
}

void IGraphicsWin::Show(void* dc, const IRECT& area) {
  cairo_surface_flush(BackingSurface());
  cairo_surface_t* target = cairo_win32_surface_create(static_cast<HDC>(dc));
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, BackingSurface(), 0, 0);
  cairo_rectangle(cr, area.L, area.T, area.W(), area.H());
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
}

void IGraphicsWin::LeaveField() {
  if (!ValueEntryField().IsOpen() || !ValueEntryControl()) return;
  if (ValueEntryField().GetMode() == IValueEntryField::kText)
    ConfirmValueEntry(ValueEntryField().Text());
  else
    CancelValueEntry();
}

void IGraphicsWin::EndHeldPress() {
  if (!mHeldButton) return;
  const int button = mHeldButton;
  mHeldButton = 0;
  OnMouseUp(mLastX, mLastY, IMouseKeys(button == 1, button == 3, button == 2, false, false, false));
}

void IGraphicsWin::PromptForValue(IControl* control) {
  IGraphics::PromptForValue(control);
  if (!mWindow || ValueEntryField().GetMode() != IValueEntryField::kPopup || ValueEntryControl() != control)
    return;
  IParam* param = control ? GetPlug()->ParamAt(control->ParamIdx()) : nullptr;
  if (!param) return;
  // The system's menu in place of the drawn list: the texts of the parameter,
  // the current one ticked, at the control's bottom-left corner.
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  const int current = static_cast<int>(param->Value());
  for (int i = 0; i < param->NDisplayTexts(); ++i) {
    int value = 0;
    const char* text = param->DisplayText(i, &value);
    const UINT flags = MF_STRING | (value == current ? MF_CHECKED : 0u);
    AppendMenuA(menu, flags, static_cast<UINT_PTR>(i + 1), text ? text : "");
  }
  POINT corner{control->GetRECT().L, control->GetRECT().B};
  ClientToScreen(static_cast<HWND>(mWindow), &corner);
  mInMenu = true;
  const int chosen = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                    corner.x, corner.y, 0, static_cast<HWND>(mWindow), nullptr);
  mInMenu = false;
  mMenuTookPress = mHeldButton != 0;
  DestroyMenu(menu);
  if (chosen > 0) {
    int value = 0;
    param->DisplayText(chosen - 1, &value);
    ConfirmValueEntryValue(value);
  } else {
    CancelValueEntry();
  }
}

intptr_t IGraphicsWin::HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  HWND window = static_cast<HWND>(mWindow);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  auto press = [&](int button, bool doubleClick) {
    if (mHeldButton) return;  // a second button during a press belongs to that press
    mHeldButton = button;
    mLastX = x;
    mLastY = y;
    SetCapture(window);
    const bool entryWasOpen = ValueEntryField().IsOpen();
    const IMouseKeys keys = KeysOf(wParam, button);
    if (doubleClick)
      OnMouseDblClick(x, y, keys);
    else
      OnMouseDown(x, y, keys);
    // Typed digits reach the field only with the keyboard focus.
    if (!entryWasOpen && ValueEntryField().IsOpen()) SetFocus(window);
    // A pop-up menu took the release into its own loop: the press ends here.
    if (mMenuTookPress) {
      mMenuTookPress = false;
      EndHeldPress();
      if (GetCapture() == window) ReleaseCapture();
    }
  };
  auto releaseButton = [&](int button) {
    if (button != mHeldButton) return;
    mHeldButton = 0;
    mLastX = x;
    mLastY = y;
    OnMouseUp(x, y, KeysOf(wParam, button));
    if (GetCapture() == window) ReleaseCapture();
  };

  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      const IRECT area(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
      if (dc && !area.Empty()) {
        PaintArea(area);
        Show(dc, area);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_TIMER:
      if (wParam == kTimerId && !mInMenu) Show(Tick());
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
      const int button = (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)   ? 1
                         : (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK) ? 2
                                                                                      : 3;
      const bool doubleClick =
          message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
      press(button, doubleClick);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (mHeldButton && (x != mLastX || y != mLastY)) {
        mLastX = x;
        mLastY = y;
        OnMouseDrag(x, y, KeysOf(wParam, mHeldButton));
      }
      return 0;
    case WM_LBUTTONUP:
      releaseButton(1);
      return 0;
    case WM_MBUTTONUP:
      releaseButton(2);
      return 0;
    case WM_RBUTTONUP:
      releaseButton(3);
      return 0;
    case WM_MOUSEWHEEL: {
      // The pointer comes in screen coordinates; 120 units of delta are one
      // notch, and finer wheels send parts of one, which add up here.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(window, &p);
      if (WheelTargetAt(p.x, p.y) < 0) {
        mWheelDelta = 0;
        break;  // nothing here takes the wheel: it goes on to the parent (a host may scroll)
      }
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      if ((delta < 0) != (mWheelDelta < 0)) mWheelDelta = 0;  // a turn back starts afresh
      mWheelDelta += delta;
      const int notches = mWheelDelta / WHEEL_DELTA;
      mWheelDelta -= notches * WHEEL_DELTA;
      if (notches) OnMouseWheel(p.x, p.y, KeysOf(GET_KEYSTATE_WPARAM(wParam), 0), notches);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the mouse (a host menu, a dialog): the press ends here.
      if (reinterpret_cast<HWND>(lParam) != window && !mInMenu) EndHeldPress();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      int key = 0;
      switch (wParam) {
        case VK_RETURN:
          key = kKeyEnter;
          break;
        case VK_ESCAPE:
          key = kKeyEscape;
          break;
        case VK_BACK:
          key = kKeyBackspace;
          break;
        case VK_DELETE:
          key = kKeyDelete;
          break;
        case VK_LEFT:
          key = kKeyLeft;
          break;
        case VK_RIGHT:
          key = kKeyRight;
          break;
        case VK_UP:
          key = kKeyUp;
          break;
        case VK_DOWN:
          key = kKeyDown;
          break;
        default:
          break;
      }
      if (key && OnKey(key)) return 0;
      break;
    }
    case WM_CHAR:
      // Printable characters only; the editing keys came as WM_KEYDOWN.
      if (wParam >= 0x20 && wParam < 0x7F && OnKey(static_cast<int>(wParam))) return 0;
      if (ValueEntryField().IsOpen()) return 0;
      break;
    case WM_KILLFOCUS:
      // Leaving the field confirms it.
      LeaveField();
      return 0;
    default:
      break;
  }
  return static_cast<intptr_t>(
      DefWindowProcW(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)));
}
