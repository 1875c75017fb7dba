// The option defaults that "musj.ini" holds.
#pragma once

// Sets every option that the settings file keeps to its default.
void 预定1();
