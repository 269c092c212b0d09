// The main loop: from the panes' set-up to ALT+Q.
#pragma once

// Returns when the user quits (ALT+Q); an outside command leaves through RunOutside.
void MainLoop();
