// CAquaWnd: the aquarium window and everything one tank consists of — the
// settings it runs with, the scene read from the aquarium data file (fish
// kinds, fish, food pellets, bubbles, bottom, accessories, background), the
// two off-screen surfaces frames are composed on, and the light and feeding
// state. It is the system object behind one host window.
//
// Life of a tank: construct (settings read, random generator seeded) →
// Create (scale, surfaces, screen snapshot, first background, window) →
// LoadScene, any number of times → the window is destroyed (the object
// deletes itself when constructed with the auto-delete flag).
//
// Everything is per object: two tanks in one process never share state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/base.h"
#include "fish/fish.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "render/render.h"
#include "scene/scene.h"
#include "settings/settings.h"

namespace rw {

// Timers of an aquarium window.
enum : int {
  kTimerFrame = 1,       // Interval ms: frame step
  kTimerBlackOut = 2,    // full-screen window: black-out
  kTimerPassword = 3,    // the password prompt gives up
  kTimerDataChange = 4,  // DataChangeTime ms: reload with the next random data file
  kTimerTwoMinutes = 5,  // full-screen window: hunger and timed lighting
};
inline constexpr int kTwoMinutesMs = 120000;

// String resources the tank draws with.
inline constexpr int kIdsTankFace = 105;    // face of the notice and the drawing-time figure
inline constexpr int kIdsNoDataFile = 109;  // the missing-data-file notice

// Bubble size classes: 0 large (12 px), 1 medium (8), 2 small (4); cells of
// the bubble strip side by side, aligned with its lower edge.
inline constexpr int kBubbleSide[3] = {12, 8, 4};
inline constexpr int kBubbleCellX[3] = {0, 12, 20};

class CAquaWnd : public platform::WindowEvents, public CAquaSettings {
 public:
  // Reads every setting from the host's store and seeds the tank's own
  // random generator from the host clock. No window yet, an empty scene.
  CAquaWnd(platform::Host& host, bool bAutoDelete);
  ~CAquaWnd() override;
  CAquaWnd(const CAquaWnd&) = delete;
  CAquaWnd& operator=(const CAquaWnd&) = delete;

  // Fixes the drawing scale, makes the background and frame surfaces (the
  // screen's snapshot taken first), draws a first background and creates
  // the host window: at full size when ws.rect is the whole screen (the
  // cursor is then hidden), else at the scale's share of 640 x 480. false
  // when the window (or a surface) cannot be made.
  virtual bool Create(const platform::WindowSpec& ws);

  // Empties the tank and fills it again from the settings and the data
  // file; true when the data file was read. Draws into the window.
  bool LoadScene();
  // Deletes every fish, pellet, kind, the bubble and food images and every
  // accessory, accessory image and mask.
  void ReleaseScene();
  // Reads m_strDataFile (a random list picks one of its files) into the
  // scene fields; false when no data file could be read.
  bool LoadDataFile();

  // Bubbles: n placed anew at random and drawn once (nothing with
  // Airation off or no bubble image).
  void ScatterBubbles(int n);
  // Every bubble one step up, drawn into the frame surface (XOR).
  void StepBubbles();
  // Every bubble drawn at its place once more (XOR), which removes the
  // bubbles drawn there before.
  void ToggleBubbles();
  bool BubblesActive() const { return Airation != 0 && m_pBubbleImage != nullptr; }

  // The still tank for a window of width w and height h.
  void BuildBackground(int w, int h);
  void PlaceAccessories(int w, int h);

  // The looping tank sound on or off (nothing when the tank has none).
  void SetTankSound(bool on);
  // The music on or off. The tank's music player is not part of this room
  // yet: this does nothing for now.
  void SetMusic(bool on);
  // The window's cursor, kept balanced by m_nCursorShown.
  void ShowMouseCursor();
  void HideMouseCursor();

  // Window events. The frame step and the reload by timer are not wired
  // yet; painting copies the frame surface to the window.
  void OnTimer(platform::Window& w, int id) override;
  void OnPaint(platform::Window& w) override;
  void OnDestroy(platform::Window& w) override;
  void OnFinalDestroy(platform::Window& w) override;

  // Problems the data-file reader and the loader drop silently go here
  // when set (the tank tool's check); null in normal runs.
  void SetDiagnostics(CTankDiagnostics* diag) { m_pDiagnostics = diag; }

  platform::Host& host() const { return m_host; }
  platform::Window* window() const { return m_pWindow; }
  CRandom& random() { return m_random; }

  // ---- the model -------------------------------------------------------
  bool m_bAutoDelete = false;
  platform::Point m_ptLastMouse{-1, -1};
  std::int32_t m_nSwimWidth = 0;
  std::int32_t m_nSwimHeight = 0;
  std::int32_t m_bLightOn = 1;

  std::array<std::unique_ptr<CFish>, kMaxFish> m_pFish;
  std::array<std::unique_ptr<CAccessory>, kMaxAccessories> m_pAccessory;
  std::array<std::unique_ptr<CDIB>, kMaxAccImages> m_pAccImage;
  std::array<std::unique_ptr<CDIB>, kMaxAccImages> m_pAccMask;
  std::unique_ptr<CDIB> m_pBubbleImage;
  std::unique_ptr<CDIB> m_pFoodImage;

  double m_dScale = 1.0;
  // The background surface holds the still tank, (w + 1) x (h + 1); the
  // screen as the window found it is kept beside it in m_pScreenDC (the
  // same size), so nothing drawn into the still tank can reach it.
  std::unique_ptr<gfx::Surface> m_pBackDC;
  std::unique_ptr<gfx::Surface> m_pScreenDC;
  // The picture on screen, w x h.
  std::unique_ptr<gfx::Surface> m_pFrameDC;

  std::array<platform::Point, kMaxBubbles> m_ptBubble{};
  std::array<platform::Point, kMaxBubbles> m_ptBubblePrev{};
  std::array<std::int8_t, kMaxBubbles> m_nBubbleSize{};
  std::array<std::int8_t, kMaxBubbles> m_nBubbleSizePrev{};
  std::int32_t m_nBubbleX0 = 0;

  std::int8_t m_nBackMode = 0;
  std::int32_t m_bFeeding = 0;
  std::int32_t m_nAerationPos = 0;
  std::int8_t m_nCursorShown = 1;
  std::int8_t m_nFishCount = 0;

  std::array<std::unique_ptr<CFoodPellet>, kMaxFoodPellets> m_pFood;
  std::array<std::unique_ptr<CFishKind>, kMaxFishKinds> m_pFishKind;
  std::array<std::int8_t, kMaxFishKinds> m_nKindFish{};
  std::array<std::int8_t, kMaxFishKinds> m_nKindFrames{};
  std::array<std::string, kMaxFishKinds> m_strKindPath;

  std::string m_strDataDir;
  std::string m_strBottomBase;
  std::string m_strBubbleImage;
  std::string m_strTankSound;
  std::string m_strFoodImage;
  std::string m_strBackColor;
  std::string m_strBackImage;

 protected:
  // Puts the settings into the scene fields a data file may override.
  void TakeSceneSettings();
  CStillTankScene StillTankScene() const;
  // The window's client size (0 x 0 before Create).
  platform::Size ClientSize() const;
  void DrawMissingDataNotice(int w, int h);
  void LoadKinds();
  void CreateFish();
  void MoveFrontGlassFishBack();
  void NewBubbleSize(int i);

 private:
  platform::Host& m_host;
  platform::Window* m_pWindow = nullptr;
  CRandom m_random;
  bool m_bInDestructor = false;

  CTankDiagnostics* m_pDiagnostics = nullptr;
  // Where the data file named what (diagnostics only).
  std::string m_strDiagFile;
  std::array<int, kMaxFishKinds> m_nKindLine{};
};

}  // namespace rw
