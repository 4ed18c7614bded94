/*
 * Decodes each compiled-in PNG resource with cairo and keeps the surfaces in a map under a mutex.
 * Image returns a stored entry, or decodes on a miss and stores the result even when it is null,
 * so an id that failed is never decoded again.
 */
#include "IBitmapCache.h"

#include <cstring>

#include "ModuleResources.h"

namespace {

// Reads the PNG bytes of one resource for cairo's stream decoder.
struct PngReader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // Compared against what is left, so pos never passes size; a request beyond the remaining bytes
  // fails the stream instead of reading past the resource.
  if (length > reader->size - reader->pos) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data + reader->pos, length);
  reader->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

IBitmapCache& IBitmapCache::Instance() {
  static IBitmapCache cache;
  return cache;
}

IBitmapCache::~IBitmapCache() {
  // Null entries stand for absent resources and are skipped.
  for (auto& entry : mImages)
    if (entry.second) cairo_surface_destroy(entry.second);
}

cairo_surface_t* IBitmapCache::Image(int resourceId) {
  std::lock_guard<std::mutex> lock(mLock);
  auto found = mImages.find(resourceId);
  if (found != mImages.end()) return found->second;
  // The decode runs while the lock is held, so two threads asking for the same new id decode it
  // only once.
  cairo_surface_t* image = Decode(resourceId);
  ++mDecodes;
  mImages.emplace(resourceId, image);
  return image;
}

int IBitmapCache::DecodeCount() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mDecodes;
}

cairo_surface_t* IBitmapCache::Decode(int resourceId) {
  ModuleResource res;
  if (!FindModuleResource(resourceId, &res) || res.type != kResourceTypePng || !res.data) return nullptr;
  PngReader reader{res.data, res.size, 0};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(&ReadPng, &reader);
  // A surface in an error state, or one with no width or height, is destroyed and the id is
  // recorded as absent.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(image) <= 0 ||
      cairo_image_surface_get_height(image) <= 0) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  return image;
}
