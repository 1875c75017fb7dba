/*
 * Defines the shared drawing surfaces; both pointers start on pictures defined here, so neither
 * begins null.
 */
#include "platform/surfaces.h"

namespace {
ImageSurface UnsetOutputPicture;
}  // namespace

ImageSurface MainPicture;
Surface* MainSurface = &MainPicture;
Surface* OutputTarget = &UnsetOutputPicture;
int16_t SysInfoValue = 0;
