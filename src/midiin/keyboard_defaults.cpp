#include "midiin/keyboard_defaults.h"

#include "editing/midi_key_entry.h"
#include "midiin/keyboard_form.h"
#include "model/score_grid.h"
#include "playback/midi_output.h"

int32_t KeyboardFormColour = 12632256;

void 预定() {
  // Beat strength patterns for one, two, three and four accompaniment beats.
  static const int kPatterns[16] = {127, 0,   0,   0,  127, 107, 0,   0,
                                    127, 117, 107, 0,  127, 107, 117, 97};
  for (int k = 0; k < 16; ++k) Sz(kAccompanimentStrengthBase + 4 + k) = static_cast<Single>(kPatterns[k]);
  Sz(kFlatMelodyVelocity) = 0;
  Sz(kKeyboardSoundMode) = 0;  // sounding mode 0
  Sz(kKeyboardBalance) = 64;   // balance
  KeyboardFormColour = 12632256;
  Sz(kKeyboardSpeed) = 72;  // speed
  StrSz(kKeyboardFacePicture) = "";  // no keyboard-face picture
  const uint32_t value = static_cast<uint32_t>(Sz(kKeyboardBalance));
  for (uint32_t channel = 0; channel <= 15; ++channel)
    MidiOutShortMsg(0xB0 + channel + 256 * 10 + 65536 * value);
}
