// The one-time start values of the settings array and the shared tables.
#pragma once

// Gives Sz and the shared tables their start values; run once at start-up.
void InitDefaults();
