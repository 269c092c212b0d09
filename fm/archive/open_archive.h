// Opening the file under a pane's cursor as an archive ("O"), and leaving the archive
// back to the directory ("ESC", "CTRL+HOME", "SHIFT+HOME", or "O" again).
#pragma once

// Lists the archive under the cursor in the pane, keeping the cursor for the way back.
// A directory does nothing; a file the archive reader cannot list shows "Unknown
// archive type!" until a key is pressed and leaves the pane as it was. True when the
// pane now lists the archive (it is read before the next key).
bool OpenArchive(int pane);
// Shows the pane's directory again, with the cursor where it was when the archive was
// opened.
void LeaveArchive(int pane);
