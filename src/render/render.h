// The render room: bitmaps in memory, and what is drawn from them.
#pragma once

// ---- bitmaps ---------------------------------------------------------------
// CDIB: a bitmap file held in memory as stored; drawn through gfx::StretchDib.
#include "render/dib.h"
#include "render/background.h"
