/*
 * Links the editor's bitmaps and font into the module as read-only data and answers lookups by id.
 * The asm blocks define the symbols and the extern declarations make them visible to C++.
 * FindModuleResource maps each id to a symbol's bytes, size and type. A constant table holding
 * FindModuleResource serves as the handle that FindModuleResourceByHandle calls through.
 */
#include "ModuleResources.h"

#include <cstdint>

// The files are pulled in by the assembler (.incbin), which keeps the build fast
// whatever their size. TP_RESOURCE_DIR is the absolute path of this folder. Each
// blob gets a hidden begin label and a hidden 64-bit word holding its size.
#define TP_RESOURCE_BLOB(sym, file)                 \
  ".section .rodata.tp_resources,\"a\",@progbits\n" \
  ".balign 16\n"                                    \
  ".globl " #sym                                    \
  "\n"                                              \
  ".hidden " #sym                                   \
  "\n"                                              \
  ".type " #sym ", @object\n" #sym                  \
  ":\n"                                             \
  ".incbin \"" TP_RESOURCE_DIR "/" file             \
  "\"\n"                                            \
  ".size " #sym ", . - " #sym "\n" #sym             \
  "_end:\n"                                         \
  ".balign 8\n"                                     \
  ".globl " #sym                                    \
  "_size\n"                                         \
  ".hidden " #sym                                   \
  "_size\n"                                         \
  ".type " #sym "_size, @object\n" #sym             \
  "_size:\n"                                        \
  ".quad " #sym "_end - " #sym                      \
  "\n"                                              \
  ".size " #sym                                     \
  "_size, 8\n"                                      \
  ".previous\n"

// Each expansion emits the file and its size word, then returns with .previous to the section that
// was in use before; a missing file stops the build at assembly.
__asm__(TP_RESOURCE_BLOB(tp_res_bkg_png, "img/bkg.png"));
__asm__(TP_RESOURCE_BLOB(tp_res_knob_png, "img/knob.png"));
__asm__(TP_RESOURCE_BLOB(tp_res_fader_handle_png, "img/fader-handle.png"));
__asm__(TP_RESOURCE_BLOB(tp_res_open_sans_ttf, "OpenSans-Regular.ttf"));

// extern "C" keeps the names unmangled so they match the asm labels, and hidden keeps them inside
// this module.
#define TP_DECLARE_BLOB(sym)                                                  \
  extern "C" __attribute__((visibility("hidden"))) const unsigned char sym[]; \
  extern "C" __attribute__((visibility("hidden"))) const uint64_t sym##_size

// The array has no bound, so its length comes only from the size word.
TP_DECLARE_BLOB(tp_res_bkg_png);
TP_DECLARE_BLOB(tp_res_knob_png);
TP_DECLARE_BLOB(tp_res_fader_handle_png);
TP_DECLARE_BLOB(tp_res_open_sans_ttf);

namespace {

// A constant-initialised table is ready before any static constructor asks for it.
constexpr ModuleResourceTable kThisModule{&FindModuleResource};

}  // namespace

const ModuleResourceTable* ThisModuleResources() { return &kThisModule; }

bool FindModuleResource(int id, ModuleResource* out) {
  if (!out) return false;
  switch (id) {
    case kResourceBackgroundPng:
      *out = {tp_res_bkg_png, static_cast<size_t>(tp_res_bkg_png_size), kResourceTypePng};
      return true;
    case kResourceKnobPng:
      *out = {tp_res_knob_png, static_cast<size_t>(tp_res_knob_png_size), kResourceTypePng};
      return true;
    case kResourceLabelFont:
    // Two ids share one file: both get the same bytes and the raw-data type, which LoadFontFace
    // compares with the type it is asked for.
    case kResourceReadoutFont:
      *out = {tp_res_open_sans_ttf, static_cast<size_t>(tp_res_open_sans_ttf_size), kResourceTypeRcData};
      return true;
    case kResourceFaderHandlePng:
      *out = {tp_res_fader_handle_png, static_cast<size_t>(tp_res_fader_handle_png_size), kResourceTypePng};
      return true;
    default:
      return false;
  }
}

bool FindModuleResourceByHandle(const void* handle, int id, ModuleResource* out) {
  const auto* table = static_cast<const ModuleResourceTable*>(handle);
  // Any non-null handle is read as a table; a table whose find is null fails the lookup instead of
  // being called through.
  if (!table || !table->find || !out) return false;
  return table->find(id, out);
}
