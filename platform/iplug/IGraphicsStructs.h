#pragma once

#include <cstdint>

// An editor rectangle in pixels: left and top inclusive, right and bottom exclusive.
struct IRECT {
  int32_t L = 0, T = 0, R = 0, B = 0;

  IRECT() = default;
  IRECT(int32_t l, int32_t t, int32_t r, int32_t b) : L(l), T(t), R(r), B(b) {}

  int32_t W() const { return R - L; }
  int32_t H() const { return B - T; }
  bool Empty() const { return R <= L || B <= T; }
  bool Contains(int x, int y) const { return x >= L && x < R && y >= T && y < B; }
  bool Intersects(const IRECT& o) const {
    return !Empty() && !o.Empty() && L < o.R && o.L < R && T < o.B && o.T < B;
  }
  // The smallest rectangle holding both; an empty operand adds nothing.
  IRECT Union(const IRECT& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return IRECT(L < o.L ? L : o.L, T < o.T ? T : o.T, R > o.R ? R : o.R, B > o.B ? B : o.B);
  }
  bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const IRECT& o) const { return !(*this == o); }
};

// A colour: alpha, red, green, blue, each 0 to 255.
struct IColor {
  int32_t A = 255, R = 0, G = 0, B = 0;

  IColor() = default;
  IColor(int32_t a, int32_t r, int32_t g, int32_t b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
};

// How a control's image is blended: method 0 is plain alpha blending, weight 0 to 1.
struct IChannelBlend {
  int method = 0;
  float weight = 1.0f;

  IChannelBlend() = default;
  IChannelBlend(int m, float w) : method(m), weight(w) {}
};

// The mouse buttons and modifier keys of a mouse event: left, right and middle
// button, then shift, control and alt.
struct IMouseKeys {
  bool L = false, R = false, M = false, S = false, C = false, A = false;

  IMouseKeys() = default;
  IMouseKeys(bool l, bool r, bool m, bool s, bool c, bool a) : L(l), R(r), M(m), S(s), C(c), A(a) {}
};

// Key codes of IGraphics::OnKey: a printable character is its own code
// (ASCII), the editing and navigation keys take these.
enum IKeyCode : int {
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeyDelete = 127,
  kKeyLeft = 0x10000,
  kKeyUp,
  kKeyRight,
  kKeyDown,
};
