/*
 * Holds the program's one shared skin behind a mutex and gives callers copies of its bitmaps and
 * rectangles. Each lookup takes its own reference through CurrentSkin, so a skin replaced
 * meanwhile stays alive until the lookup is done. The built-in skin is loaded at the first lookup
 * if none was chosen.
 */
#include "skin/SkinApi.h"

#include <mutex>

#include "platform/DebugPrint.h"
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

// A local static is built at the first call, under the language's own lock, so start-up order does
// not matter.
SkinInUse& InUse() {
  static SkinInUse inUse;
  return inUse;
}

std::shared_ptr<const Skin> LoadBuiltIn() {
  Result<std::shared_ptr<const Skin>> skin = SkinLoader::LoadBuiltIn();
  if (skin) return *skin;
  // Only a broken build gets here (the skin's tests load it); an empty skin
  // still leaves the program running.
  DebugPrint("%s\n", skin.Failure().text.c_str());
  return std::make_shared<Skin>();
}

void Set(std::shared_ptr<const Skin> skin) {
  std::lock_guard lock(InUse().mutex);
  InUse().skin = std::move(skin);
}

void FillFace(const SkinFace* face, HBITMAP* normal, HBITMAP* hover, HBITMAP* pressed, HBITMAP* disabled) {
  HBITMAP* out[4] = {normal, hover, pressed, disabled};
  // Every output given is written, with null when the face or that picture is absent, so callers
  // need not clear them first.
  for (int s = 0; s < 4; ++s)
    if (out[s]) *out[s] = face && (*face)[s] ? CopyBitmap((*face)[s].Get()) : HBITMAP();
}

}  // namespace

std::shared_ptr<const Skin> CurrentSkin() {
  std::lock_guard lock(InUse().mutex);
  // Loading under the lock stops two first callers from both loading. LoadBuiltIn must not call
  // CurrentSkin, as the mutex cannot be taken twice by one thread.
  if (!InUse().skin) InUse().skin = LoadBuiltIn();
  return InUse().skin;
}

void UseBuiltInSkin() { Set(LoadBuiltIn()); }

Result<void> UseSkinFolder(const std::string& folder) {
  Result<std::shared_ptr<const Skin>> skin = SkinLoader::LoadFolder(folder);
  if (!skin) {
    // The fallback also replaces a folder skin that was in use before.
    UseBuiltInSkin();
    return skin.Failure();
  }
  Set(std::move(*skin));
  return {};
}

HBITMAP SMAPI_GetResourceBitmapHandle(unsigned short id) {
  // The local reference keeps the skin's bitmap alive while it is copied.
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
