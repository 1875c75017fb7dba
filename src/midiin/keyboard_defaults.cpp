#include "midiin/keyboard_defaults.h"

#include "model/score_grid.h"
#include "playback/midi_output.h"

int32_t KeyboardFormColour = 12632256;

void 预定() {
  // Beat strength patterns for one, two, three and four accompaniment beats.
  static const int kPatterns[16] = {127, 0,   0,   0,  127, 107, 0,   0,
                                    127, 117, 107, 0,  127, 107, 117, 97};
  for (int k = 0; k < 16; ++k) Sz(889 + k) = static_cast<Single>(kPatterns[k]);
  Sz(883) = 0;
  Sz(13) = 0;     // sounding mode 0
  Sz(1064) = 64;  // balance
  KeyboardFormColour = 12632256;
  Sz(796) = 72;   // speed
  StrSz(34) = "";  // no keyboard-face picture
  const uint32_t value = static_cast<uint32_t>(Sz(1064));
  for (uint32_t channel = 0; channel <= 15; ++channel)
    MidiOutShortMsg(0xB0 + channel + 256 * 10 + 65536 * value);
}
