// Menu opening: the handlers that rebuild a top menu's marks when it drops down.
#pragma once

// The voice-setup menu "随心设置": marks the item of the voices per system.
void XXSZ_Click();
