// Commands of the tools menu.
#pragma once

// "加小节线": adds the automatic bar lines, then redraws the whole page.
void jxjx_Click();
