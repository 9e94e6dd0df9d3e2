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
#include <span>
#include <string>
#include <string_view>

#include "base/base.h"
#include "fish/fish.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "render/render.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "sound/sound.h"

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

// Bubble size classes: 0 large (12 px), 1 medium (8), 2 small (4); cells of
// the bubble strip side by side, aligned with its lower edge.
inline constexpr int kBubbleSide[3] = {12, 8, 4};
inline constexpr int kBubbleCellX[3] = {0, 12, 20};

// The drawing-time figure's memory: the last 50 measured frame times and the
// slot the next one goes to. All zero at start, so the figure climbs over
// its first 50 frames.
struct DrawingTimeRing {
  static constexpr int kSlots = 50;
  std::array<std::int32_t, kSlots> ms{};
  int next = 0;
  // Stores one frame's milliseconds and returns the average of all slots
  // (integer division).
  int Add(std::int32_t value);
};

// What the tank windows of one program share: one drawing-time ring. The
// start-up code makes one and hands it to every window; a window made
// without one keeps its own.
struct AquaProgram {
  DrawingTimeRing drawingTime;
};

// Work data of one frame's composition, kept between frames only so that it
// needs no allocation (and so that tests can look at the last frame).
struct FrameWork {
  // A still fish can be cut into by every other fish and every accessory.
  static constexpr int kMaxPieces = kMaxFish * (kMaxFish - 1 + kMaxAccessories * CAccessory::kSwayBands);

  int fishCount = 0;       // fish in the table this frame
  int accessoryCount = 0;  // accessory slots up to the first empty one
  std::array<bool, kMaxFish> changed{};  // moved or changed picture: erased, redrawn whole
  std::array<bool, kMaxFish> busy{};     // changed, or touched something: keeps its layer
  std::array<bool, kMaxFish> partial{};  // has parts to repair
  // The bounds of a still fish's parts to repair; left -1 when none.
  std::array<TankRect, kMaxFish> repaint{};
  // The parts themselves: fish i's are pieces[firstPiece[i] ..
  // firstPiece[i] + pieceCount[i] - 1]. Each lies where a neighbour was
  // erased or drawn, so redrawing them touches nothing else.
  std::array<std::uint16_t, kMaxFish> firstPiece{};
  std::array<std::uint16_t, kMaxFish> pieceCount{};
  std::array<TankRect, kMaxPieces> pieces{};
  // What cut each piece: the accessory slot, or -1 for a fish.
  std::array<std::int8_t, kMaxPieces> pieceCause{};
  int piecesUsed = 0;
  std::array<bool, kMaxAccessories> accessoryChanged{};  // swayed this frame
  // Where a swayed accessory changed, in tank pixels: the first
  // swayedCount[k] of swayed[k], the bands its step moved or its whole
  // place on screen.
  std::array<std::array<TankRect, CAccessory::kSwayBands>, kMaxAccessories> swayed{};
  std::array<std::int8_t, kMaxAccessories> swayedCount{};
  // Swaying accessory k has been drawn whole since the frame was last the
  // still tank.
  std::array<bool, kMaxAccessories> swayedWhole{};
  // A changed fish (a swayed accessory) whose erase, drawing and window
  // copy meet nothing else drawn this frame: done in one pass over its rows.
  std::array<bool, kMaxFish> alone{};
  std::array<bool, kMaxAccessories> accessoryAlone{};
  // A changed fish whose erase left out what its whole draw this frame
  // copies its picture over.
  std::array<bool, kMaxFish> erasedAround{};
  // What fish i's work may touch this frame: a changed fish's old and new
  // place with the block it is drawn in, a still fish's place.
  std::array<TankRect, kMaxFish> reach{};
  // Fish i's last draw into the frame, whole from its sheet, while
  // drawnFish[i] is that fish: a lone move then erases only what that draw
  // changed.
  std::array<gfx::SpriteMove, kMaxFish> drawn{};
  std::array<const CFish*, kMaxFish> drawnFish{};
  // Where that draw could change pixels (its cell's run bounds there),
  // while inkKnown[i].
  std::array<TankRect, kMaxFish> ink{};
  std::array<bool, kMaxFish> inkKnown{};
  // A changed fish whose old and new draws are both known from their
  // cells: inkShown[i] is where either could change pixels.
  std::array<bool, kMaxFish> tight{};
  std::array<TankRect, kMaxFish> inkShown{};
  // A still fish redrawn in pieces this frame whose last whole draw is not
  // known to be this one: its pieces may change pixels.
  std::array<bool, kMaxFish> piecesUnknown{};
};

// The picture on screen. Where the window's canvas is as large as the tank,
// it is that canvas: frames are composed in place and nothing is copied to
// the window. Otherwise (a preview drawn smaller than its rectangle, a
// black-out that covers the canvas) it is a surface of its own, and what
// changes is copied to the window. The canvas is reached through the window
// at every use, so a host whose screen may still be reading it waits first.
class FrameSurface {
 public:
  // A surface of its own (the canvas is no longer used).
  void Own(std::unique_ptr<gfx::Surface> own);
  // The canvas of window (which must outlive the use, or reset() first).
  void UseCanvas(platform::Window& window);
  void reset();
  bool IsCanvas() const { return m_pWindow != nullptr; }
  gfx::Surface* get() const { return m_pWindow != nullptr ? &m_pWindow->canvas() : m_pOwn.get(); }
  gfx::Surface& operator*() const { return *get(); }
  gfx::Surface* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::unique_ptr<gfx::Surface> m_pOwn;
  platform::Window* m_pWindow = nullptr;
};

class CAquaWnd : public platform::WindowEvents, public AquaSettings, public BgmOwner, public DataFileScene {
 public:
  // Reads every setting from the host's store and seeds the tank's own
  // random generator from the host clock. No window yet, an empty scene.
  // program is what the windows of one program share (it must outlive the
  // window); without one the window keeps its own.
  CAquaWnd(platform::Host& host, bool bAutoDelete, AquaProgram* program = nullptr);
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
  // Takes the three bubble cells out of the bubble picture (after loading it).
  void PrepareBubbleCells();
  // Every bubble one step up, drawn into the frame surface (XOR).
  void StepBubbles();
  // Every bubble drawn at its place once more (XOR), which removes the
  // bubbles drawn there before.
  void ToggleBubbles();
  bool BubblesActive() const { return Airation != 0 && m_pBubbleImage != nullptr; }

  // The still tank for a window of width w and height h.
  void BuildBackground(int w, int h);
  void PlaceAccessories(int w, int h);
  // The still tank drawn again for the window as the last scene load drew
  // it (background, then the sand and still accessories, or the notice when
  // no data file was read): for a change of the light.
  void RebuildStillTank();
  // Its parts: the pictures, then what only the frames need (after the
  // still tank is on screen): the still accessories' repair sheets, and the
  // run lists of those and of the weeds' work surfaces for the frames'
  // masked draws (ReadSheetRuns the run lists alone).
  void DrawStillTank();
  void PrepareFrameSheets();
  void ReadSheetRuns();

  // The looping tank sound on or off (nothing when the tank has none). Off
  // stops any wave sound of the program, whichever window started it.
  void SetTankSound(bool on);
  // The music on: the open song is closed, a list moves on to its next
  // song, and that song is opened (not played: callers follow with the
  // player's Play where music is to sound). Off: the song is closed.
  void SetMusic(bool on);
  // Hands BGMRandomPlay and BGMFile to the music player and has it take up
  // its source; part of every settings read of the window. A name without
  // a folder is found as the data file is: in the current directory, else
  // in the installed tank folder.
  void SetUpMusicPlayer();
  // ReadSettings into the window, music player included.
  void ReadWindowSettings();
  // The window's cursor, kept balanced by m_nCursorShown.
  void ShowMouseCursor();
  void HideMouseCursor();

  // ---- frames --------------------------------------------------------------
  // One frame: everything moves one step, what moved is erased and redrawn
  // back to front into the frame surface (with the overlap repairs the
  // settings ask for), and only the changed rectangles are copied to w
  // (and invalidated there); then the food pellets on w.
  void ComposeFrame(platform::Window& w);
  // Copies each bubble's old and new square from the frame surface to w.
  void ShowBubbles(platform::Window& w);
  // Draws the accessories of layer d that swayed this frame, and repairs
  // the others where this frame's work data say neighbours cut into them.
  void DrawAccessoryLayer(int d);
  // Food pellets (the first max(m_nFishCount, 10)): wipes each pellet in
  // the water from w with the frame surface's pixels, freeing finished ones;
  // true while some pellet still sinks.
  bool EraseFood(platform::Window& w);
  void SinkFood();
  // The food's part of a frame: EraseFood (which says whether feeding goes
  // on), SinkFood, DrawFood.
  void MoveFood(platform::Window& w);
  // Draws the sinking pellets on w (PaintFood) and invalidates them. On a
  // frame composed in the canvas, what lies under each pellet is kept
  // first, and put back (PutBackUnderFood) before the frame is touched again.
  void DrawFood(platform::Window& w);
  void PaintFood(gfx::Surface& target) const;
  // The frame without the pellets drawn into it: in s (the frame's pixels,
  // or a copy of them), what lay under each pellet, last drawn first.
  void TakeFoodOff(gfx::Surface& s) const;
  // Whether the frame is the window's canvas.
  bool FrameOnCanvas() const { return m_pFrameDC.IsCanvas(); }
  // The frame gets a surface of its own while apart is set (the canvas is
  // about to show something else, as a black-out's black), and becomes the
  // canvas again after, showing what it held. The caller shows it.
  void KeepFrameApart(bool apart);
  // The frame becomes the still tank (no fish, no pellets); shown (copied
  // to the window where it is apart, and invalidated) when show is set.
  void FrameFromStillTank(bool show);
  // The whole frame to w (no copy where it is w's canvas), invalidated.
  void ShowWholeFrame(platform::Window& w);
  // The drawing-time figure: the time since t0 goes into the shared ring,
  // and the average is drawn into the bottom-right corner of the frame
  // surface and copied to w.
  void DrawDrawingTime(platform::Window& w, std::uint32_t t0);
  // Wipes the figure's corner from the frame surface (with the still tank)
  // and from w: for switching the figure off.
  void EraseDrawingTime(platform::Window& w);
  // What the fish see of the tank this frame.
  TankView MakeTankView();
  const FrameWork& LastFrame() const { return m_frame; }
  // Every erase takes the whole old rectangle: lone moves, and changed
  // fish whose new draw covers part of it (for tests: the same pixels
  // either way).
  void EraseWholeRectangles(bool on) { m_bEraseWhole = on; }
  // Accessories are repaired over every disturbing area in turn, each
  // pixel as often as areas cover it (for tests: the same pixels either
  // way).
  void RepairEveryArea(bool on) { m_bRepairEvery = on; }
  // A swayed accessory is erased, drawn and shown over its whole place,
  // not only where its step moved strips (for tests: the same pixels
  // either way).
  void SwayWholeRectangles(bool on) { m_bSwayWhole = on; }
  // Every changed fish shows the whole of its old and new rectangles (for
  // tests: the window shows the same pixels either way).
  void ShowWholeRectangles(bool on) { m_bShowWhole = on; }
  AquaProgram& program() { return *m_pProgram; }

  // Window events. Timer 1 is the frame step (the fish step alone while
  // the window is minimised), timer 4 reloads the scene; a scaled tank
  // stands still while none of the program's windows is active. Painting
  // copies the frame surface to the window.
  void OnTimer(platform::Window& w, int id) override;
  void OnPaint(platform::Window& w) override;
  // Every show or hide: the music plays (from the start) when BGM is on.
  void OnShow(platform::Window& w, bool shown) override;
  // The sequencer's notification, while BGM is on: a song that has really
  // stopped is followed by the list's next song, or by itself again.
  void OnMessage(platform::Window& w, int msg, std::intptr_t wp, std::intptr_t lp) override;
  void OnDestroy(platform::Window& w) override;
  void OnFinalDestroy(platform::Window& w) override;
  platform::Window* NotifyWindow() const override { return m_pWindow; }

  // Problems the data-file reader and the loader drop silently go here
  // when set (the tank tool's check); null in normal runs.
  void SetDiagnostics(TankDiagnostics* diag) { m_pDiagnostics = diag; }

  platform::Host& host() const { return m_host; }
  platform::Window* window() const { return m_pWindow; }
  // Where the window's client area starts on the screen.
  platform::Point origin() const { return m_ptOrigin; }
  Random& random() { return m_random; }

  // ---- the model (with the data file's fields, DataFileScene) ----------
  bool m_bAutoDelete = false;
  platform::Point m_ptLastMouse{-1, -1};
  std::int32_t m_nSwimWidth = 0;
  std::int32_t m_nSwimHeight = 0;
  std::int32_t m_bLightOn = 1;

  std::array<std::unique_ptr<CFish>, kMaxFish> m_pFish;
  std::unique_ptr<CDIB> m_pBubbleImage;
  std::unique_ptr<CDIB> m_pFoodImage;

  double m_dScale = 1.0;
  // The frame surface holds the still tank only (the minimise command
  // cleared it); fish come back into it as they move.
  bool m_bFrameWithoutFish = false;
  // Frames ticked while the window was minimised (fish moved unseen).
  bool m_bSwamUnseen = false;
  // A window a saver daemon (or a locker) gave the tank, set before Create:
  // the tank fills it whatever its shape, is drawn at full scale when it is
  // as large as a monitor, and never stands still for want of an active
  // window (that pause is for a display-settings preview only).
  bool m_bDaemonHosted = false;
  // The background surface holds the still tank, (w + 1) x (h + 1); the
  // screen as the window found it is kept apart in m_pScreenDC (the same
  // size, held by the host), so nothing drawn into the still tank can
  // reach it.
  std::unique_ptr<gfx::Surface> m_pBackDC;
  std::unique_ptr<platform::DesktopPicture> m_pScreenDC;
  // The picture on screen, w x h.
  FrameSurface m_pFrameDC;

  std::array<platform::Point, kMaxBubbles> m_ptBubble{};
  std::array<platform::Point, kMaxBubbles> m_ptBubblePrev{};
  std::array<std::int8_t, kMaxBubbles> m_nBubbleSize{};
  std::array<std::int8_t, kMaxBubbles> m_nBubbleSizePrev{};
  std::int32_t m_nBubbleX0 = 0;

  std::int32_t m_bFeeding = 0;
  std::int8_t m_nCursorShown = 1;

  std::array<std::unique_ptr<CFoodPellet>, kMaxFoodPellets> m_pFood;
  std::array<std::unique_ptr<CFishKind>, kMaxFishKinds> m_pFishKind;

  // The window's music player; it picks at random with the tank's generator.
  CBgmPlayer m_BgmPlayer;

 protected:
  // Puts the settings into the scene fields a data file may override.
  void TakeSceneSettings();
  StillTankScene MakeStillTankScene() const;
  // The window's client size (0 x 0 before Create).
  platform::Size ClientSize() const;
  void DrawMissingDataNotice(int w, int h);
  void LoadKinds();
  void CreateFish();
  void MoveFrontGlassFishBack();
  void NewBubbleSize(int i);
  // Pictures for repairing still accessories, built after the accessories
  // are placed (PrepareFrameSheets).
  void PrepareAccessoryRepairs();
  void RepairAccessory(int k, const TankRect& c);
  // Accessory k (not changed) redrawn in c: from its work surface when it
  // sways, else through RepairAccessory.
  void RepairPart(int k, const TankRect& c);
  // The bounds of what repairs of accessory k within area may change.
  TankRect RepairReach(int k, const TankRect& area) const;
  void FrameStep(platform::Window& w, std::uint32_t t0);
  // The steps of ComposeFrame, in its order (the work data in m_frame).
  void StepFish(const TankView& tank);
  void SwayAccessories();
  bool SwaysInBands(int k) const;
  bool MayBeDrawn(const CAccessory& a) const;
  void FindLoneWork();
  void EraseChanges();
  void MoveLoneWork(platform::Window& w);
  void ClearOverlaps();
  void FindOverlaps();  // with Overlap2 on
  void AddRepairPiece(int i, const TankRect& piece, int cause);
  void DrawLayers(const TankView& tank);
  void DrawFishLayer(int L, const TankView& tank);
  void ShowChanges(platform::Window& w);
  void ChangeIdleLayers();
  // Fish i was drawn into the frame now (a piece of it: clip); kept for
  // its next erase.
  void NoteFishDrawn(int i, bool whole);
  // Pellets on a frame composed in the canvas: where the pixels under each
  // are kept, made for the scene's food picture.
  void PrepareFoodUnderlay();
  void PutBackUnderFood();
  // Pixels of the frame in r were drawn anew with pellets up: what is kept
  // under the pellets there is the new frame.
  void FrameRedrawnUnderFood(const gfx::Rect& r);
  // The frame on the canvas where the window allows and nothing keeps it
  // apart; its own surface otherwise.
  void PlaceFrame();
  // The figure's font (opened on first use), or null when there is none.
  const gfx::Font* FigureFont();
  // Leading filled slots of the fish and accessory tables.
  int FishInTable() const;
  int AccessoriesInTable() const;

 private:
  platform::Host& m_host;
  platform::Window* m_pWindow = nullptr;
  Random m_random;
  bool m_bInDestructor = false;
  bool m_bDataRead = false;  // the last scene load read its data file
  // The first background Create owes: drawn only where the first scene
  // load's background leaves some of it showing (the scene load follows
  // Create at once and draws over it in every other case).
  struct FirstBackground {
    bool pending = false;
    int w = 0, h = 0;
    std::int8_t mode = 0;
    std::string image, colour;
  } m_firstBack;

  std::unique_ptr<AquaProgram> m_pOwnProgram;
  AquaProgram* m_pProgram = nullptr;
  // Where the window's client area starts (the pointer is seen relative to it).
  platform::Point m_ptOrigin{};
  FrameWork m_frame;
  // For repairing a still accessory: its visible part as the still tank
  // drew it, the picture on black and the mask-and-picture on white, so
  // that ANDing the one and ORing the other gives back exactly its pixels.
  struct RepairSheet {
    std::unique_ptr<gfx::Surface> picture, keep;
    gfx::SpriteRuns runs;  // keep and picture read once
    int x = 0, y = 0;  // where the sheet's corner lies on the tank
    // Where on the tank a repair can change pixels: the sheet's bounds
    // until its runs are read, then theirs (empty when it has none).
    TankRect ink{0, 0, -1, -1};
  };
  std::array<RepairSheet, kMaxAccessories> m_repair;
  // The bubble picture's three cells, upright, 32-bit.
  gfx::Surface m_bubbleCells;
  std::unique_ptr<gfx::Font> m_pFigureFont;
  bool m_bFigureFontTried = false;
  // The frame kept apart from the canvas: through a black-out, or for a
  // scene whose pellets are too large to keep the pixels under them.
  bool m_bFrameApartForBlackOut = false;
  // The window's canvas is the frame's size (it is made with the window and
  // keeps its size).
  bool m_bFrameFitsCanvas = false;
  bool m_bFrameApartForFood = false;
  // What lies under the pellets drawn into the canvas, in drawing order:
  // pellet k's block at rows k * height of m_underFood, from (x, y) of the
  // canvas (clipped alike both ways).
  gfx::Surface m_underFood;
  std::array<platform::Point, kMaxFoodPellets> m_ptUnderFood{};
  int m_nUnderFood = 0;
  // Since the frame was last the still tank, something other than the
  // objects the frame composes may lie in it (the drawing-time figure, a
  // fish drawn past its rectangle, which its erase leaves behind): erases
  // then take whole rectangles.
  bool m_bFrameLeftovers = false;
  // Since the frame was last the still tank, an erase may have cut a still
  // fish that was not drawn again (overlaps not repaired, a fish turning):
  // the frame is then not the still tank with every object drawn over it.
  bool m_bFrameCut = false;
  bool m_bEraseWhole = false;
  bool m_bRepairEvery = false;
  bool m_bSwayWhole = false;
  bool m_bShowWhole = false;

  TankDiagnostics* m_pDiagnostics = nullptr;
};

// ---- the scene as data ---------------------------------------------------
// Whoever writes a loaded scene out (the tank tool's inspect, the data-file
// harness's comparison) hears its fields from DescribeScene, one list in
// one place. Names are the members without their type prefix
// (m_nTurnOdds → turnOdds); rectangles are inclusive [l, t, r, b].
class SceneFieldSink {
 public:
  virtual ~SceneFieldSink() = default;
  virtual void Int(std::string_view name, std::int64_t v) = 0;
  virtual void Real(std::string_view name, double v) = 0;
  virtual void Flag(std::string_view name, bool v) = 0;
  virtual void Text(std::string_view name, std::string_view v) = 0;
  virtual void Ints(std::string_view name, std::span<const std::int64_t> v) = 0;
  virtual void Null(std::string_view name) = 0;
  // A group of fields: named inside a group, unnamed as the whole scene and
  // as an item of a list. A flat group holds only values.
  virtual void BeginGroup(std::string_view name, bool flat) = 0;
  virtual void EndGroup() = 0;
  virtual void BeginList(std::string_view name) = 0;
  virtual void EndList() = 0;
};
// The tank, kinds (character and sprite sheet), fish, accessory images,
// accessories and bubbles, in that order; loaded is LoadScene's result.
void DescribeScene(const CAquaWnd& w, bool loaded, SceneFieldSink& out);

}  // namespace rw
