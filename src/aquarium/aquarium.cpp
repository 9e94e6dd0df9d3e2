// The aquarium window: construction, its host window and surfaces, and the
// scene load that empties the tank and fills it again.
#include "aquarium/aquarium.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace rw {

namespace {

// The last component of a path, as the data file wrote it.
std::string FileNameOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  return path.substr(folder.size());
}

// Surfaces are sized from the window rectangle; a rectangle whose surfaces
// would pass the pixel library's limit cannot get a tank.
bool SurfaceSizeOk(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && w * h <= gfx::kMaxSurfacePixels;
}

}  // namespace

void FrameSurface::Own(std::unique_ptr<gfx::Surface> own) {
  m_pOwn = std::move(own);
  m_pWindow = nullptr;
}

void FrameSurface::UseCanvas(platform::Window& window) {
  m_pOwn.reset();
  m_pWindow = &window;
}

void FrameSurface::reset() {
  m_pOwn.reset();
  m_pWindow = nullptr;
}

CAquaWnd::CAquaWnd(platform::Host& host, bool bAutoDelete, AquaProgram* program)
    : m_bAutoDelete(bAutoDelete), m_BgmPlayer(host, m_random), m_host(host), m_pProgram(program) {
  if (m_pProgram == nullptr) {
    m_pOwnProgram = std::make_unique<AquaProgram>();
    m_pProgram = m_pOwnProgram.get();
  }
  SeedRandom(m_random, host.clock());
  ReadWindowSettings();
  TakeSceneSettings();
}

void CAquaWnd::ReadWindowSettings() {
  ReadSettings(*this, m_host.store(), m_host.files());
  SetUpMusicPlayer();
}

void CAquaWnd::SetUpMusicPlayer() {
  m_BgmPlayer.m_bRandom = BGMRandomPlay;
  m_BgmPlayer.m_strMidiFile = BGMFile;
  if (!BGMFile.empty() && FolderOf(BGMFile).empty()) {
    m_BgmPlayer.m_strMidiFile = ResolveDataFile(BGMFile, m_host.files());
  }
  m_BgmPlayer.m_pOwner = this;
  m_BgmPlayer.SetSource();
}

CAquaWnd::~CAquaWnd() {
  m_bInDestructor = true;
  if (Sound) SetTankSound(false);
  if (BGM) {
    // Cleared first: the close's notification must start nothing.
    BGM = 0;
    SetMusic(false);
  }
  ReleaseScene();
  // A window still standing must not call back into a dead object.
  if (m_pWindow != nullptr) {
    platform::Window* w = std::exchange(m_pWindow, nullptr);
    w->Destroy();
  }
}

void CAquaWnd::TakeSceneSettings() {
  m_nFishCount = FishNo;
  m_strBackImage = WallPaper;
  m_strBackColor = Color;
  m_nBackMode = WallPaperType;
}

platform::Size CAquaWnd::ClientSize() const {
  if (m_pWindow == nullptr) return {};
  return m_pWindow->ClientSize();
}

StillTankScene CAquaWnd::MakeStillTankScene() const {
  StillTankScene s;
  s.backMode = m_nBackMode;
  s.backImage = m_strBackImage;
  s.backColor = m_strBackColor;
  s.dataDir = m_strDataDir;
  s.bottomBase = m_strBottomBase;
  s.lightOn = m_bLightOn != 0;
  s.Sokozuna = Sokozuna != 0;
  s.Perspective = Perspective != 0;
  s.scale = m_dScale;
  s.maxPicturePixels = m_budget.maxPixels;
  s.snapshot = m_pScreenDC.get();
  s.windows = &m_host.windows();
  return s;
}

bool CAquaWnd::Create(const platform::WindowSpec& ws) {
  if (m_pWindow != nullptr) return false;
  const int w = ws.rect.w, h = ws.rect.h;
  if (!SurfaceSizeOk(std::int64_t{w} + 1, 2 * (std::int64_t{h} + 1))) return false;

  // 1. Scale: 1.0 for the whole screen or one whole monitor, else the share
  // of a 640 x 480 tank.
  const platform::Size screen = m_host.windows().ScreenSize();
  bool whole = ws.rect == gfx::Rect{0, 0, screen.w, screen.h};
  for (const gfx::Rect& monitor : m_host.windows().Monitors()) {
    // A daemon's window lies in its own coordinates: its size tells.
    whole = whole || ws.rect == monitor || (m_bDaemonHosted && w == monitor.w && h == monitor.h);
  }
  if (whole) {
    m_dScale = 1.0;
  } else {
    m_dScale = std::min((h + 1) * (1.0 / 480), (w + 1) * (1.0 / 640));
  }

  // 4. At full screen the desktop background is the snapshot.
  if (WallPaperType == kBackDesktop && m_dScale == 1.0) WallPaperType = kBackSnapshot;
  // 5. The screen as it is now, kept beside the background surface.
  // Inside a saver daemon's window the screen is blanked already: the
  // daemon's own picture of the desktop stands in for it. Asked for first:
  // a host may keep it while the surface below is made.
  m_pScreenDC = m_host.windows().KeepDesktop({w + 1, h + 1}, m_bDaemonHosted ? ws.parent.native : 0,
                                             {ws.rect.x, ws.rect.y});
  // 3. The background surface.
  m_pBackDC = std::make_unique<gfx::Surface>(w + 1, h + 1);
  // 6. A first picture until the scene load draws the real one. The live
  // desktop is taken now, before the window covers it; any other first
  // picture waits for the scene load, which nearly always draws over it.
  TakeSceneSettings();
  if (m_nBackMode == kBackDesktop) {
    BuildBackground(w, h);
  } else {
    m_firstBack = {true, w, h, m_nBackMode, m_strBackImage, m_strBackColor};
  }
  platform::WindowSpec made = ws;
  made.title.clear();
  if (m_dScale != 1.0 && !m_bDaemonHosted) {
    made.rect.w = static_cast<int>(m_dScale * 640);
    made.rect.h = static_cast<int>(m_dScale * 480);
  }
  // 7. A window as large as the tank is composed in its own canvas, made
  // with it; any other gets a frame surface of its own now.
  const bool onCanvas = made.rect.w == w && made.rect.h == h;
  if (!onCanvas) m_pFrameDC.Own(std::make_unique<gfx::Surface>(w, h));
  if (!m_pBackDC->valid() || !m_pScreenDC || (!onCanvas && !m_pFrameDC->valid())) return false;
  // 8.
  if (BGM) SetMusic(true);

  // 9.
  m_pWindow = m_host.windows().CreateWindow(made, *this);
  if (m_pWindow == nullptr) return false;
  m_ptOrigin = {made.rect.x, made.rect.y};
  if (onCanvas) {
    const gfx::Surface& canvas = m_pWindow->canvas();
    m_bFrameFitsCanvas = canvas.valid() && canvas.width() == w && canvas.height() == h;
    if (m_bFrameFitsCanvas) {
      m_pFrameDC.UseCanvas(*m_pWindow);
    } else {
      // The host made the canvas another size after all.
      m_pFrameDC.Own(std::make_unique<gfx::Surface>(w, h));
      if (!m_pFrameDC->valid()) return false;
    }
  }
  if (m_dScale == 1.0) HideMouseCursor();
  return true;
}

void CAquaWnd::ShowMouseCursor() {
  if (m_nCursorShown != 0) return;
  if (m_pWindow != nullptr) m_pWindow->ShowCursor(true);
  m_nCursorShown = 1;
}

void CAquaWnd::HideMouseCursor() {
  if (m_nCursorShown != 1) return;
  if (m_pWindow != nullptr) m_pWindow->ShowCursor(false);
  m_nCursorShown = 0;
}

void CAquaWnd::ReleaseScene() {
  PutBackUnderFood();
  for (auto& p : m_pFish) p.reset();
  for (auto& p : m_pFood) p.reset();
  for (auto& p : m_pFishKind) p.reset();
  m_pBubbleImage.reset();
  m_pFoodImage.reset();
  for (auto& p : m_pAccessory) p.reset();
  for (auto& p : m_pAccImage) p.reset();
  for (auto& p : m_pAccMask) p.reset();
  for (auto& r : m_repair) r = {};
}

void CAquaWnd::BuildBackground(int w, int h) {
  if (!m_pBackDC) return;
  const StillTankScene scene = MakeStillTankScene();
  const bool covered = rw::BuildBackground(*m_pBackDC, w, h, scene);
  if (!m_firstBack.pending) return;
  m_firstBack.pending = false;
  if (covered) return;
  // Create's picture shows through: drawn as Create would have (the light
  // was on then), and this one over it again.
  StillTankScene first = scene;
  first.backMode = m_firstBack.mode;
  first.backImage = m_firstBack.image;
  first.backColor = m_firstBack.colour;
  first.dataDir = {};
  first.lightOn = true;
  rw::BuildBackground(*m_pBackDC, m_firstBack.w, m_firstBack.h, first);
  rw::BuildBackground(*m_pBackDC, w, h, scene);
}

void CAquaWnd::PlaceAccessories(int w, int h) {
  if (!m_pBackDC) return;
  const SwimArea area =
      rw::PlaceAccessories(*m_pBackDC, w, h, MakeStillTankScene(), m_pAccessory, m_pAccImage, m_pAccMask);
  m_nSwimWidth = area.width;
  m_nSwimHeight = area.height;
}

void CAquaWnd::RebuildStillTank() {
  DrawStillTank();
  PrepareFrameSheets();
}

void CAquaWnd::PrepareFrameSheets() {
  // The still accessories' repair sheets exist where the still tank placed
  // them (a tank without its data file has none).
  if (m_bDataRead && m_pBackDC) PrepareAccessoryRepairs();
  ReadSheetRuns();
}

void CAquaWnd::DrawStillTank() {
  const FolderListingScope listings;
  const platform::Size r = ClientSize();
  BuildBackground(r.w, r.h);
  if (!m_bDataRead) {
    if (m_pBackDC) DrawMissingDataNotice(r.w, r.h);
  } else {
    PlaceAccessories(r.w, r.h);
  }
}

void CAquaWnd::DrawMissingDataNotice(int w, int h) {
  const std::string text = LoadResString(kIdsNoDataNotice);
  const std::string fontFile = m_host.fonts().FontFileFor(LoadResString(kIdsTankFace), 700);
  if (fontFile.empty()) return;
  const std::unique_ptr<gfx::Font> font = gfx::Font::Open(fontFile, w / 50, 700);
  if (!font) return;
  const gfx::TextExtent ext = font->Extent(text);
  const int x = w / 2 - ext.cx / 2;
  const int y = h / 2 - ext.cy;
  gfx::Fill(*m_pBackDC, {x - 5, y - 5, ext.cx + 10, ext.cy + 10}, 0xffffff);
  font->Draw(*m_pBackDC, x, y, text);
}

void CAquaWnd::LoadKinds() {
  for (int i = 0; i < kMaxFishKinds; ++i) {
    if (m_strKindPath[i].empty()) break;
    auto kind = std::make_unique<CFishKind>();
    const std::string rwc = m_strKindPath[i] + ".rwc";
    // The data file's reader told of a missing character file at the kind's
    // line; a file two kinds share is told about once.
    TankDiagnostics* diag = m_pDiagnostics;
    if (diag != nullptr) {
      const bool told = std::any_of(m_strKindPath.begin(), m_strKindPath.begin() + i,
                                    [&](const std::string& p) { return p + ".rwc" == rwc; });
      // Missing or not a regular file: told with the kind's line as well.
      if (told || !NamesFile(rwc) || !NonRegularKind(rwc).empty()) diag = nullptr;
    }
    kind->ReadCharacter(rwc, m_host.codec(), diag);
    const bool sheet = kind->LoadSprites(m_strKindPath[i], m_nKindFrames[i], m_dScale,
                                         m_nSwimWidth, m_nSwimHeight);
    // A missing sprite file (or one that is no regular file) was reported
    // with the data file's line already.
    if (!sheet && m_pDiagnostics != nullptr && FileExists(m_strKindPath[i] + ".bmp") &&
        NonRegularKind(m_strKindPath[i] + ".bmp").empty() && m_nKindFrames[i] >= 1) {
      m_pDiagnostics->Report(m_strDiagFile, m_nKindLine[i],
                             "sprite file " + FileNameOf(m_strKindPath[i]) +
                                 ".bmp gives no sprite sheet (it does not load, or the sheet would be "
                                 "too large); the kind is not drawn");
    }
    m_pFishKind[i] = std::move(kind);
  }
  // The frame step runs only while the first kind has a sheet: say what
  // that means for the whole tank, not only for the kind.
  if (m_pDiagnostics != nullptr && m_pFishKind[0] && !m_pFishKind[0]->m_pSheetDC) {
    m_pDiagnostics->Report(m_strDiagFile, m_nKindLine[0],
                           "the first fish kind has no sprite sheet, so nothing in the tank moves: no fish "
                           "swim, no bubbles rise and no weed sways");
  }
}

void CAquaWnd::CreateFish() {
  // A fish whose kind does not exist (a data file without kinds) is not
  // made: the tank then simply holds fewer fish.
  const int hour = m_host.clock().Now().hour;
  const int wanted = std::clamp<int>(m_nFishCount, 0, kMaxFish);
  int made = 0;
  for (int j = 0; j < wanted; ++j) {
    const int k = KindOfFish(j, m_nKindFish);
    CFishKind* kind = m_pFishKind[k].get();
    if (kind == nullptr) continue;
    m_pFish[made] = std::make_unique<CFish>(*kind, m_nKindFrames[k], m_random, hour);
    if (kind->m_pLeader == nullptr) kind->m_pLeader = m_pFish[made].get();
    ++made;
  }
  m_nFishCount = static_cast<std::int8_t>(made);
}

void CAquaWnd::MoveFrontGlassFishBack() {
  auto front = [&](int i) { return m_pFish[i]->m_pKind->m_bFrontGlass; };
  int n = m_nFishCount;
  for (int i = 0; i < n; ++i) {
    if (!front(i)) continue;
    int m = n - 1;
    while (m > i && front(m)) --m;
    if (m <= i) break;  // only front-glass fish are left
    std::swap(m_pFish[i], m_pFish[m]);
    m_pFish[m]->m_nLayer = 5;
    n = m;
  }
}

bool CAquaWnd::LoadDataFile() {
  // Reports name files as they were given, or as found on disk.
  const std::string given = m_strDataFile;
  m_strDataFile = ToUpperAscii(m_strDataFile);
  std::string listName;
  if (Contains(m_strDataFile, kRandomListMark)) {
    listName = m_strDataFile;
    std::string picked = PickRandomDataFile(listName, m_random, m_host.codec(), m_pDiagnostics);
    if (picked.empty()) return false;
    m_strDataFile = std::move(picked);
  } else {
    DataChangeTime = 0;
    if (m_pWindow != nullptr) m_pWindow->KillTimer(kTimerDataChange);
  }
  // A picked file that then fails to load also gives the list name back,
  // so the next load picks again.
  struct Restore {
    std::string& target;
    const std::string& name;
    ~Restore() {
      if (!name.empty()) target = name;
    }
  } restore{m_strDataFile, listName};

  m_ptLastMouse = {-1, -1};
  std::string shown = ResolvePath(m_strDataFile);
  if (shown.empty()) shown = listName.empty() ? given : m_strDataFile;
  // Pictures are held to what the screen (or a larger window) can show.
  const platform::Size screen = m_host.windows().ScreenSize();
  const platform::Size client = ClientSize();
  m_budget = PictureBudget::ForScreen(std::max(screen.w, client.w), std::max(screen.h, client.h));
  return ReadDataFile(*this, m_strDataFile, shown, *this, ClientSize(), m_dScale, m_host.codec(), m_pDiagnostics);
}

bool CAquaWnd::LoadScene() {
  // The load resolves every name of the tank through the same folders.
  const FolderListingScope listings;
  // 1, 2.
  ReleaseScene();
  TakeSceneSettings();
  m_nSwimWidth = 0;
  m_nSwimHeight = 0;
  // 4.
  const bool ok = LoadDataFile();
  if (m_nFishCount < 0) m_nFishCount = 0;  // a negative count means no fish
  // 5 to 7.
  m_bDataRead = ok;
  DrawStillTank();
  // 8.
  FrameFromStillTank(true);
  // The still tank is on screen while the fish load (and while the sheets
  // for the frames are drawn and read).
  if (m_pWindow != nullptr && m_pFrameDC) m_pWindow->Update();
  PrepareFrameSheets();
  // 9.
  if (!ok) {
    m_nFishCount = 0;
    return false;
  }
  // 10.
  LoadKinds();
  // 12.
  // Bubbles and food are kept for the scene's life: counted in its budget.
  const auto KeptPicture = [this](const std::string& path) {
    auto dib = std::make_unique<CDIB>();
    dib->LimitPixels(m_budget.maxPixels);
    if (!dib->Load(path) || !m_budget.Keep(dib->BitsSize())) dib.reset();
    return dib;
  };
  m_pFoodImage = KeptPicture(m_strFoodImage);
  if (m_pFoodImage) {
    for (auto& p : m_pFood) p = std::make_unique<CFoodPellet>();
  }
  PrepareFoodUnderlay();
  // 13.
  m_pBubbleImage = KeptPicture(m_strBubbleImage);
  PrepareBubbleCells();
  // 14, 15.
  CreateFish();
  MoveFrontGlassFishBack();
  // 16, 17.
  ScatterBubbles(BubbleNo);
  m_bFeeding = 0;
  // 18.
  if (m_pWindow != nullptr) {
    m_pWindow->KillTimer(kTimerFrame);
    m_pWindow->SetTimer(kTimerFrame, Interval);
    m_pWindow->KillTimer(kTimerTwoMinutes);
    m_pWindow->SetTimer(kTimerTwoMinutes, kTwoMinutesMs);
    if (DataChangeTime != 0) {
      m_pWindow->KillTimer(kTimerDataChange);
      m_pWindow->SetTimer(kTimerDataChange, DataChangeTime);
    }
  }
  // 19.
  SetTankSound(Sound != 0);
  return true;
}

void CAquaWnd::SetTankSound(bool on) {
  if (m_strTankSound.empty()) return;
  if (on) {
    const std::string path = ResolvePath(m_strTankSound);
    if (!path.empty()) m_host.sound().PlayWaveLoop(path);
  } else {
    m_host.sound().StopWave();
  }
}

void CAquaWnd::SetMusic(bool on) {
  m_BgmPlayer.Close();
  if (!on) return;
  if (!m_BgmPlayer.m_strListFile.empty()) m_BgmPlayer.NextSong();
  m_BgmPlayer.Open();
}

void CAquaWnd::OnShow(platform::Window& /*w*/, bool /*shown*/) {
  if (BGM) m_BgmPlayer.Play();
}

void CAquaWnd::OnMessage(platform::Window& /*w*/, int msg, std::intptr_t /*wp*/, std::intptr_t /*lp*/) {
  if (msg != platform::kMsgMidiNotify || !BGM) return;
  // A notification caused by a close or by a newer play finds the device
  // gone or playing.
  if (m_BgmPlayer.GetMode() != "stopped") return;
  if (!m_BgmPlayer.m_strListFile.empty()) {
    m_BgmPlayer.Close();
    m_BgmPlayer.NextSong();
    m_BgmPlayer.Open();
  }
  m_BgmPlayer.Play();
}

void CAquaWnd::OnPaint(platform::Window& w) { ShowWholeFrame(w); }

void CAquaWnd::ShowWholeFrame(platform::Window& w) {
  if (!m_pFrameDC) return;
  const platform::Size s = w.ClientSize();
  // One pixel more each way, as the window rectangle's extent counts; the
  // copy clips it.
  if (m_pFrameDC.get() != &w.canvas()) {
    gfx::Blit(w.canvas(), 0, 0, s.w + 1, s.h + 1, *m_pFrameDC, 0, 0, gfx::Rop::Copy);
  }
  w.Invalidate({0, 0, s.w, s.h});
}

void CAquaWnd::FrameFromStillTank(bool show) {
  if (!m_pFrameDC || !m_pBackDC) return;
  m_nUnderFood = 0;  // the pellets go with everything else
  m_bFrameLeftovers = false;
  m_bFrameCut = false;
  m_frame.drawnFish = {};
  m_frame.swayedWhole = {};
  gfx::Surface& frame = *m_pFrameDC;
  gfx::Blit(frame, 0, 0, frame.width(), frame.height(), *m_pBackDC, 0, 0, gfx::Rop::Copy);
  if (!show || m_pWindow == nullptr) return;
  const platform::Size s = m_pWindow->ClientSize();
  if (!m_pFrameDC.IsCanvas()) gfx::Blit(m_pWindow->canvas(), 0, 0, s.w, s.h, *m_pBackDC, 0, 0, gfx::Rop::Copy);
  m_pWindow->Invalidate({0, 0, s.w, s.h});
}

void CAquaWnd::KeepFrameApart(bool apart) {
  m_bFrameApartForBlackOut = apart;
  PlaceFrame();
}

void CAquaWnd::PlaceFrame() {
  const bool onCanvas = m_bFrameFitsCanvas && !m_bFrameApartForBlackOut && !m_bFrameApartForFood;
  // Nothing to do touches no canvas (the screen may still be reading it).
  if (onCanvas == m_pFrameDC.IsCanvas() || !m_pFrameDC || m_pWindow == nullptr) return;
  const gfx::Surface& canvas = m_pWindow->canvas();
  const int w = m_pFrameDC->width(), h = m_pFrameDC->height();
  if (onCanvas) {
    gfx::Blit(m_pWindow->canvas(), 0, 0, w, h, *m_pFrameDC, 0, 0, gfx::Rop::Copy);
    m_pFrameDC.UseCanvas(*m_pWindow);
    return;
  }
  PutBackUnderFood();
  auto own = std::make_unique<gfx::Surface>(w, h);
  // Without the memory the frame stays where it is.
  if (!own->valid()) return;
  gfx::Blit(*own, 0, 0, w, h, canvas, 0, 0, gfx::Rop::Copy);
  m_pFrameDC.Own(std::move(own));
}

void CAquaWnd::OnDestroy(platform::Window& /*w*/) {}

void CAquaWnd::OnFinalDestroy(platform::Window& w) {
  if (&w == m_pWindow) {
    m_pWindow = nullptr;
    // A frame that was the canvas goes with it.
    if (m_pFrameDC.IsCanvas()) m_pFrameDC.reset();
    m_nUnderFood = 0;
    m_bFrameFitsCanvas = false;
  }
  if (m_bAutoDelete && !m_bInDestructor) delete this;
}

}  // namespace rw
