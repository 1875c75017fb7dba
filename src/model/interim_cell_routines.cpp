#include "model/cell_routines.h"

int16_t IsBarLineCode(int code) { return (code == 4 || (code >= 241 && code <= 251) || code == 253) ? 1 : 0; }
