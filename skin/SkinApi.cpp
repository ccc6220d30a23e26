/*
 * Keeps one skin in use for the whole program and hands out copies of its pictures and rectangles.
 * A setter loads a skin first and then swaps the shared pointer under a mutex. The getters take
 * their own shared pointer through CurrentSkin, so a skin replaced meanwhile stays alive until the
 * call has copied what it needs. If nothing was chosen before the first read, CurrentSkin loads
 * the built-in skin itself.
 */
#include "skin/SkinApi.h"

#include <cstdio>
#include <mutex>

#include "platform/ui/Gdi.h"
#include "skin/SkinLoader.h"

namespace varnel {
namespace {

// The skin in use: the one piece of module-wide state of the skin, chosen at
// start-up and read by every window that draws the panel.
struct SkinInUse {
  std::mutex mutex;
  std::shared_ptr<const Skin> skin;
};

SkinInUse& InUse() {
  static SkinInUse inUse;
  return inUse;
}

std::shared_ptr<const Skin> LoadBuiltIn() {
  std::string error;
  std::shared_ptr<const Skin> skin = SkinLoader::LoadBuiltIn(&error);
  if (!skin) {
    // Only a broken build gets here; an empty skin still leaves the program running.
    std::fprintf(stderr, "%s\n", error.c_str());
    skin = std::make_shared<Skin>();
  }
  return skin;
}

// The argument is loaded before the lock is taken, so slow file reading does not hold up readers.
void Set(std::shared_ptr<const Skin> skin) {
  std::lock_guard lock(InUse().mutex);
  InUse().skin = std::move(skin);
}

// A null face, from an unknown id, still writes null handles to the requested outputs, so none is
// left uninitialised.
void FillFace(const SkinFace* face, HBITMAP* normal, HBITMAP* hover, HBITMAP* pressed, HBITMAP* disabled) {
  HBITMAP* out[4] = {normal, hover, pressed, disabled};
  for (int s = 0; s < 4; ++s)
    if (out[s]) *out[s] = face && (*face)[s] ? CopyBitmap((*face)[s].Get()) : HBITMAP();
}

}  // namespace

std::shared_ptr<const Skin> CurrentSkin() {
  std::lock_guard lock(InUse().mutex);
  // Loading happens under the lock, so two first callers cannot load twice; LoadBuiltIn must
  // therefore not call CurrentSkin, as the mutex is not recursive.
  if (!InUse().skin) InUse().skin = LoadBuiltIn();
  return InUse().skin;
}

void UseBuiltInSkin() { Set(LoadBuiltIn()); }

bool UseSkinFolder(const std::string& folder) {
  std::string error;
  std::shared_ptr<const Skin> skin = SkinLoader::LoadFolder(folder, &error);
  if (!skin) {
    std::fprintf(stderr, "%s; using the built-in skin\n", error.c_str());
    UseBuiltInSkin();
    return false;
  }
  Set(std::move(skin));
  return true;
}

HBITMAP SMAPI_GetResourceBitmapHandle(unsigned short id) {
  const std::shared_ptr<const Skin> skin = CurrentSkin();
  const HBITMAP bitmap = skin->Bitmap(id);
  return bitmap ? CopyBitmap(bitmap) : HBITMAP();
}

void SMAPI_GetResourceBitmapHandle(unsigned short id, HBITMAP* normal, HBITMAP* hover, HBITMAP* pressed,
                                   HBITMAP* disabled) {
  const std::shared_ptr<const Skin> skin = CurrentSkin();
  FillFace(skin->NormalFace(id), normal, hover, pressed, disabled);
}

void SMAPI_GetResourceBitmapHandleEx(unsigned short id, HBITMAP* normal, HBITMAP* hover, HBITMAP* pressed,
                                     HBITMAP* disabled) {
  const std::shared_ptr<const Skin> skin = CurrentSkin();
  FillFace(skin->CheckedFace(id), normal, hover, pressed, disabled);
}

void SMAPI_GetResourceRect(unsigned short id, RECT* rect) {
  if (!rect) return;
  const std::optional<SkinRect> r = CurrentSkin()->Rect(id);
  *rect = r ? RECT{r->left, r->top, r->right, r->bottom} : RECT{};
}

}  // namespace varnel
