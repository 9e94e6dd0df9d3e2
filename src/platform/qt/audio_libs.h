// SDL2 and FluidSynth, loaded when sound is first used rather than when the
// program starts: together they bring in some thirty libraries (sound
// servers, codecs, GLib) that the tank's first picture does not need.
// Only the backend's sound files include this.
#pragma once

#include <SDL.h>
#include <fluidsynth.h>

namespace rw::qt {

#define RW_SDL_FUNCTIONS(X) \
  X(SDL_InitSubSystem)      \
  X(SDL_QuitSubSystem)      \
  X(SDL_GetError)           \
  X(SDL_OpenAudioDevice)    \
  X(SDL_CloseAudioDevice)   \
  X(SDL_PauseAudioDevice)   \
  X(SDL_NewAudioStream)     \
  X(SDL_FreeAudioStream)    \
  X(SDL_AudioStreamPut)     \
  X(SDL_AudioStreamGet)     \
  X(SDL_AudioStreamFlush)

#define RW_FLUID_FUNCTIONS(X)     \
  X(fluid_set_log_function)       \
  X(new_fluid_settings)           \
  X(delete_fluid_settings)        \
  X(fluid_settings_setnum)        \
  X(fluid_settings_setint)        \
  X(fluid_settings_setstr)        \
  X(new_fluid_synth)              \
  X(delete_fluid_synth)           \
  X(fluid_synth_set_interp_method) \
  X(fluid_synth_sfload)           \
  X(fluid_synth_all_sounds_off)   \
  X(fluid_synth_write_float)      \
  X(new_fluid_player)             \
  X(delete_fluid_player)          \
  X(fluid_player_add_mem)         \
  X(fluid_player_play)            \
  X(fluid_player_stop)            \
  X(fluid_player_get_status)

#define RW_LIB_FUNCTION(name) decltype(&::name) name = nullptr;

// The functions the backend calls, each under its own name.
struct SdlLib {
  RW_SDL_FUNCTIONS(RW_LIB_FUNCTION)
};
struct FluidLib {
  RW_FLUID_FUNCTIONS(RW_LIB_FUNCTION)
};

#undef RW_LIB_FUNCTION

// Loaded on the first call from any thread, kept for the program's life;
// nullptr when the library (or one of its functions) is missing: sound then
// fails quietly, as it does without a device.
const SdlLib* Sdl();
const FluidLib* Fluid();

}  // namespace rw::qt
