/*
 * Keeps the output target pointing at a real picture from start-up.
 */
#include "engraving/surfaces.h"

namespace {
ImageSurface UnsetOutputPicture;
}  // namespace

ImageSurface MainSurface;
Surface* OutputTarget = &UnsetOutputPicture;
