#include "model/line_settings_state.h"

int32_t LineSettingsLineInPage = 0;
