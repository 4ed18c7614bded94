#pragma once

#include <cairo.h>

#include <map>
#include <mutex>

// The process-wide cache of decoded editor bitmaps, keyed by resource id: the
// compiled-in PNG of an id is decoded once per process (cairo's PNG reader,
// ARGB32 premultiplied) and the same image is handed to every plug-in object
// afterwards. A resource that is missing, not of the PNG type or not
// decodable is remembered as absent (null). The images live until the
// process ends: the cache is a function-local static whose destructor
// releases them. Guarded by its own lock; the audio thread never comes here.
// User-interface thread (or whatever thread builds an editor).
class IBitmapCache {
 public:
  // The one cache of the module.
  static IBitmapCache& Instance();

  // The decoded image of resourceId (owned by the cache), or null.
  cairo_surface_t* Image(int resourceId);
  // How many decodes the cache has run, successful or not (for tests).
  int DecodeCount() const;

  ~IBitmapCache();
  IBitmapCache(const IBitmapCache&) = delete;
  IBitmapCache& operator=(const IBitmapCache&) = delete;

 private:
  IBitmapCache() = default;
  static cairo_surface_t* Decode(int resourceId);

  mutable std::mutex mLock;
  std::map<int, cairo_surface_t*> mImages;
  int mDecodes = 0;
};
