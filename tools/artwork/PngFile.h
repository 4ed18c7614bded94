#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGBA PNG files (colour type 6) from straight, not premultiplied,
// pixels: r, g, b, a per pixel, rows top to bottom. Returns false on any failure.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// The straight RGBA pixels of an ARGB32 cairo image surface.
std::vector<uint8_t> StraightRgba(cairo_surface_t* surface);
