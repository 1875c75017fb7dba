// The one-time start values of the settings array and the shared tables of
// every subsystem, and the hooks by which the windows follow the score.
#pragma once

// Gives Sz and the shared tables their start values; run once at start-up.
void InitDefaults();
