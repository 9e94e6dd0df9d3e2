/*
 * Binds two sound libraries at run time through tables of function pointers. Sdl and Fluid each
 * give Load a filler that looks up every listed name with Take. The outcome is kept in a static,
 * null included, so a failed load is not tried again.
 */
#include "platform/qt/audio_libs.h"

#include <dlfcn.h>

namespace rw::qt {

namespace {

// Every function of the list from the library, or nothing at all.
template <typename Lib, typename Fill>
const Lib* Load(const char* file, Fill fill) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static Lib lib;
  if (!fill(lib, handle)) {
    dlclose(handle);
    return nullptr;
  }
  // The handle stays open, since the table's pointers lead into the library.
  return &lib;
}

template <typename F>
bool Take(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

}  // namespace

const SdlLib* Sdl() {
  static const SdlLib* lib = Load<SdlLib>("libSDL2-2.0.so.0", [](SdlLib& l, void* h) {
    bool ok = true;
#define RW_TAKE(name) ok = Take(h, #name, l.name) && ok;
    RW_SDL_FUNCTIONS(RW_TAKE)
#undef RW_TAKE
    return ok;
  });
  return lib;
}

const FluidLib* Fluid() {
  static const FluidLib* lib = Load<FluidLib>("libfluidsynth.so.3", [](FluidLib& l, void* h) {
    bool ok = true;
#define RW_TAKE(name) ok = Take(h, #name, l.name) && ok;
    RW_FLUID_FUNCTIONS(RW_TAKE)
#undef RW_TAKE
    return ok;
  });
  return lib;
}

}  // namespace rw::qt
