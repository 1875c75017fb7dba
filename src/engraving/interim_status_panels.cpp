// Interim: the status panels land with the page engraving.
#include "engraving/status_panels.h"

void UpdateStatusPanels() {}
