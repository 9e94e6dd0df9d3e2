// The desktop backend's sound: SDL2 audio device, worker threads, song
// devices and their notifications.
#include "platform/qt/sdl_sound.h"

#include "platform/qt/audio_libs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/qt/audio_formats.h"
#include "platform/qt/window_system.h"

namespace rw::qt {

namespace {

// Files larger than this are not taken as tank waves or songs.
constexpr std::size_t kMaxSoundFileBytes = 64u << 20;

// The shortest time from a song's start to its end notification.
constexpr qint64 kMinSongMs = 1000;

// Block of the device in frames: 23 ms at 44.1 kHz, so a switch-off is
// heard within a few blocks.
constexpr int kDeviceFrames = 1024;

// Qt hands out these numbers at run time, so they are not compile-time constants and SoundEvents
// tells them apart with comparisons, not a switch.
const QEvent::Type kDeviceEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSynthEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSongEndEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct DeviceEvent : QEvent {
  DeviceEvent(bool ok, std::string why) : QEvent(kDeviceEvent), ok(ok), why(std::move(why)) {}
  bool ok;
  std::string why;
};
struct SynthEvent : QEvent {
  // The event owns the synthesizer on its way between threads, so an event that is never delivered
  // still frees it.
  SynthEvent(std::unique_ptr<MidiSynth> s, std::string why) : QEvent(kSynthEvent), synth(std::move(s)), why(std::move(why)) {}
  std::unique_ptr<MidiSynth> synth;
  std::string why;
};
struct SongEndEvent : QEvent {
  explicit SongEndEvent(std::uint64_t play) : QEvent(kSongEndEvent), play(play) {}
  std::uint64_t play;
};

void MixCallback(void* userdata, Uint8* stream, int len) {
  // SDL gives the length in bytes and Mix wants frames: with two channels a block of 8192 bytes is
  // 8192 / (4 * 2) = 1024 frames.
  static_cast<AudioMixer*>(userdata)->Mix(reinterpret_cast<float*>(stream),
                                          len / static_cast<int>(sizeof(float) * kMixChannels));
}

}  // namespace

// Lives on the user-interface thread and hands the workers' and the mixing
// thread's news to QtSound there.
class SoundEvents final : public QObject {
 public:
  explicit SoundEvents(QtSound& sound) : sound_(sound) {}
  bool event(QEvent* e) override {
    if (e->type() == kDeviceEvent) {
      auto* d = static_cast<DeviceEvent*>(e);
      sound_.DeviceReady(d->ok, d->why);
    } else if (e->type() == kSynthEvent) {
      auto* s = static_cast<SynthEvent*>(e);
      // The synthesizer is moved out because Qt deletes the event once it has been delivered.
      sound_.SynthReady(std::move(s->synth), s->why);
    } else if (e->type() == kSongEndEvent) {
      sound_.SongEnded(static_cast<SongEndEvent*>(e)->play);
    } else {
      return QObject::event(e);
    }
    return true;
  }

 private:
  QtSound& sound_;
};

// Constructor and destructor are defined here because the unique_ptr to SoundEvents needs the
// complete class to delete it.
QtSound::QtSound() = default;

// The order matters. The workers are joined first, since the device worker may still be about to
// store an id in opened_; then the device is closed, and only then does the receiver go, because
// the workers and the mixer's handler hold a bare pointer to it. Events still queued for the
// receiver are dropped with it.
QtSound::~QtSound() {
  if (device_worker_.joinable()) device_worker_.join();
  if (synth_worker_.joinable()) synth_worker_.join();
  // Closing waits for a running callback; after it nothing mixes or posts.
  if (const std::uint32_t id = opened_.exchange(0); id != 0) {
    Sdl()->SDL_CloseAudioDevice(id);
    Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  events_.reset();
}

std::string QtSound::SoundfontPath() {
  const char* env = std::getenv(kSoundfontVariable);
  // A variable that is set but empty counts as unset.
  return env != nullptr && *env != '\0' ? std::string(env) : std::string(kDefaultSoundfont);
}

void QtSound::Report(const std::string& cause, const std::string& message) {
  // The set remembers causes, not messages: SynthReady and MidiOpen both use "soundfont", so
  // whichever comes first prints the only line about it.
  if (!reported_.insert(cause).second) return;
  std::fprintf(stderr, "reefwick: sound: %s\n", message.c_str());
}

// May be called before every sound: each worker is started once and a failure is not retried. The
// soundfont is loaded only when music is asked for, so a tank with just a wave never pays for it.
// It returns before either worker is done; the results arrive in DeviceReady and SynthReady.
void QtSound::Start(bool music) {
  if (QCoreApplication::instance() == nullptr) {
    // Without an event loop nothing could tell the windows: no sound.
    device_failed_ = true;
    return;
  }
  if (!events_) events_ = std::make_unique<SoundEvents>(*this);
  SoundEvents* receiver = events_.get();
  if (!started_) {
    started_ = true;
    // Set before the device worker exists, so no callback can run while the handler is being
    // changed. It only posts, which Qt allows from any thread.
    mixer_.SetSongEndHandler([receiver](std::uint64_t play) {
      QCoreApplication::postEvent(receiver, new SongEndEvent(play));
    });
    device_worker_ = std::thread([this, receiver] {
      std::string why;
      bool ok = false;
      if (Sdl() == nullptr) {
        why = "no audio: the SDL2 library could not be loaded";
      } else if (Sdl()->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no audio: ") + Sdl()->SDL_GetError();
      } else {
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_F32SYS;
        want.channels = kMixChannels;
        want.samples = kDeviceFrames;
        want.callback = MixCallback;
        want.userdata = &mixer_;
        SDL_AudioSpec have{};
        // SDL converts to whatever the hardware takes.
        const SDL_AudioDeviceID id = Sdl()->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0) {
          why = std::string("no audio device: ") + Sdl()->SDL_GetError();
          Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
          // Stored before the event is posted, so DeviceReady finds it, and the destructor can
          // close the device even if that event never arrives. SDL opens a device paused: nothing
          // is mixed until UpdatePause lets it run.
          opened_ = id;
          ok = true;
        }
      }
      // Calls made before the event is delivered already see the failure through Unavailable.
      if (!ok) device_failed_ = true;
      QCoreApplication::postEvent(receiver, new DeviceEvent(ok, why));
    });
  }
  if (music && !synth_started_) {
    synth_started_ = true;
    const std::string soundfont = SoundfontPath();
    synth_worker_ = std::thread([receiver, soundfont] {
      auto synth = std::make_unique<MidiSynth>();
      std::string why;
      if (!synth->Load(soundfont, why)) synth.reset();
      QCoreApplication::postEvent(receiver, new SynthEvent(std::move(synth), why));
    });
  }
}

void QtSound::DeviceReady(bool ok, const std::string& why) {
  if (!ok) {
    Report("device", why + " (the tank runs silent)");
    // Nothing will sound: songs waiting for the device end quietly.
    mixer_.SetWave(nullptr);
    mixer_.StopSong();
    for (auto& [path, d] : devices_) d.state = Song::Stopped;
    return;
  }
  // From here on UpdatePause has a device to work on; this first call starts it if a wave or song
  // was set while it was still opening.
  device_ = opened_.load();
  UpdatePause();
}

void QtSound::SynthReady(std::unique_ptr<MidiSynth> synth, const std::string& why) {
  if (!synth) {
    synth_failed_ = true;
    Report("soundfont", why + " (set " + std::string(kSoundfontVariable) + "; the music stays silent)");
    // Songs waiting for it never start, and so never end: no notification.
    for (auto& [path, d] : devices_) {
      if (d.state == Song::Pending) d.state = Song::Stopped;
    }
    return;
  }
  mixer_.AttachSynth(std::move(synth));
  StartPending();
}

// MidiPlay lets only one device be other than Stopped, so at most one song is started here.
// StartSong fills in the play number by which SongEnded later recognises this run of the song.
void QtSound::StartPending() {
  for (auto& [path, d] : devices_) {
    if (d.state != Song::Pending) continue;
    if (mixer_.StartSong(d.smf, &d.play)) {
      d.state = Song::Playing;
      d.since.start();
    } else {
      Report("midi:" + path, path + ": the synthesizer refused the song");
      d.state = Song::Stopped;
    }
  }
  UpdatePause();
}

void QtSound::UpdatePause() {
  // With nothing to play the device is paused, so the callback does not run just to produce
  // silence.
  if (device_ != 0) Sdl()->SDL_PauseAudioDevice(device_, mixer_.active() ? 0 : 1);
}

// Each play is answered at most once, as the window is forgotten afterwards. The QPointer is null
// if the window has been deleted meanwhile. Post only queues the message, so no window code can
// change devices_ while a caller is looping over it.
void QtSound::Tell(Device& d, std::intptr_t code) {
  if (QtWindow* w = d.notify.data()) w->Post(platform::kMsgMidiNotify, code, 0);
  d.notify.clear();
}

void QtSound::SongEnded(std::uint64_t play) {
  for (auto& [path, d] : devices_) {
    // An end that was queued before the song was closed or played again carries an old play number
    // and matches nothing.
    if (d.state != Song::Playing || d.play != play) continue;
    // A song with next to nothing in it would otherwise be restarted by its
    // window many times a second.
    const qint64 early = kMinSongMs - d.since.elapsed();
    // A song that ends after 300 ms is looked at again 700 ms later. Until then it stays Playing,
    // and the second look goes through the same play number check, so a close or replay in between
    // cancels the notification.
    if (early > 0) {
      QTimer::singleShot(early, events_.get(), [this, play] { SongEnded(play); });
      return;
    }
    d.state = Song::Stopped;
    Tell(d, platform::kMidiSuccessful);
  }
}

// True means the wave was accepted, not that it is heard yet: the device may still be opening, and
// the mixer keeps the wave until then.
bool QtSound::PlayWaveLoop(const std::string& path) {
  Start(false);
  if (Unavailable()) return false;
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxSoundFileBytes, bytes)) {
    Report("wave:" + path, path + ": cannot read the tank sound");
    return false;
  }
  WaveInfo info;
  std::string why;
  if (!ParseWave(bytes, info, why)) {
    Report("wave:" + path, path + ": " + why);
    return false;
  }
  auto loop = std::make_shared<std::vector<float>>(ConvertWave(bytes, info, kMixRate));
  if (loop->empty()) {
    Report("wave:" + path, path + ": cannot convert the tank sound (too long?)");
    return false;
  }
  mixer_.SetWave(std::move(loop));
  UpdatePause();
  return true;
}

void QtSound::StopWave() {
  mixer_.SetWave(nullptr);
  UpdatePause();
}

bool QtSound::MidiOpen(const std::string& path) {
  Start(true);
  if (Unavailable() || synth_failed_ || devices_.count(path) != 0) return false;
  std::error_code ec;
  const std::string soundfont = SoundfontPath();
  // Checked here as well as in the worker, whose answer comes too late for the caller: a missing
  // soundfont can be refused at once.
  if (!std::filesystem::is_regular_file(soundfont, ec)) {
    Report("soundfont", "no soundfont at " + soundfont + " (set " + std::string(kSoundfontVariable) +
                            "; the music stays silent)");
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxSoundFileBytes, bytes)) {
    Report("midi:" + path, path + ": cannot read the song");
    return false;
  }
  std::string why;
  const std::span<const std::uint8_t> smf = FindMidiSong(bytes, why);
  if (smf.empty()) {
    Report("midi:" + path, path + ": " + why);
    return false;
  }
  Device d;
  // The span owns no bytes and the file buffer ends with this call, so the song gets its own copy.
  d.smf = std::make_shared<const std::vector<std::uint8_t>>(smf.begin(), smf.end());
  devices_.emplace(path, std::move(d));
  return true;
}

bool QtSound::MidiClose(const std::string& path) {
  auto it = devices_.find(path);
  if (it == devices_.end()) return false;
  Device& d = it->second;
  // The mixer has one song, and a Playing device is the one it belongs to, so this cannot cut off
  // another device's song.
  if (d.state == Song::Playing) mixer_.StopSong();
  if (d.state != Song::Stopped) Tell(d, platform::kMidiAborted);
  devices_.erase(it);
  UpdatePause();
  return true;
}

bool QtSound::MidiPlay(const std::string& path, platform::Window* notify) {
  auto it = devices_.find(path);
  if (it == devices_.end() || Unavailable() || synth_failed_) return false;
  // One song sounds at a time: another device's song keeps the synthesizer.
  for (const auto& [other, od] : devices_) {
    if (other != path && od.state != Song::Stopped) return false;
  }
  Device& d = it->second;
  // Told before notify is replaced, so the message goes to the window of the earlier play.
  if (d.state != Song::Stopped) Tell(d, platform::kMidiSuperseded);
  d.notify = dynamic_cast<QtWindow*>(notify);
  d.state = Song::Pending;
  if (mixer_.has_synth()) StartPending();
  // Still Pending, waiting for the soundfont, counts as success; Stopped means the synthesizer has
  // just refused the song.
  return d.state != Song::Stopped;
}

std::string QtSound::MidiMode(const std::string& path) {
  auto it = devices_.find(path);
  if (it == devices_.end()) return {};
  const Device& d = it->second;
  switch (d.state) {
    case Song::Pending:
      // A song waiting for the soundfont reports "playing", so a caller that polls does not take
      // it for finished.
      return "playing";
    case Song::Playing:
      // The mixer knows first when a song has played to its end.
      return mixer_.sounding() == d.play ? "playing" : "stopped";
    case Song::Stopped:
      break;
  }
  return "stopped";
}

}  // namespace rw::qt
