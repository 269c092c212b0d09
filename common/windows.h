// Framed boxes drawn straight into video memory, growing from their centre and
// casting a shadow; the four screen slots that dialogs save the screen into before
// they draw; screen image files; the one-line message box.
#pragma once

#include <string>
#include <string_view>

// Coordinates (1-based) give the box's interior; the frame lies around it. Styles:
// 1 single, 2 double, 3 double sides, 4 double top and bottom, 5 half blocks; others
// draw no frame. Shadow: 0 none, -1/-2 black/grey on the left, -3 and below grey on
// the right, above 0 a solid shadow of shade characters in that attribute.
void DrawWindow(int top, int left, int bottom, int right, int style, int foreground, int background,
                int explodeDelay, int shadow, int labelColour, std::string_view label, int page,
                bool fastWrite);
// The box of every dialog: double frame, grey shadow on the right.
void Box(int left, int top, int right, int bottom, int foreground, int background, int explodeDelay);

// Screen slots 1-4: 1 dialog boxes, 2 the DOS screen and full-screen actions, 3 dialogs
// that open dialogs, 4 the main loop. Kept in video pages (or, without EGA, in the
// files "TEMP.001" to "TEMP.004" in the home directory).
void SaveScreen(int slot);
void RestoreScreen(int slot);
// The visible screen to or from a screen image file in the home directory, all its
// rows (a 50-row screen makes an image 8000 bytes long). Return 0 or a DOS error
// number; a file that cannot be read leaves the screen as it is.
int SaveScreenFile(std::string_view fileName);
int LoadScreenFile(std::string_view fileName, int deleteFlag);

// Saves the screen into slot 1 and shows the text in a box (position 0 centred on
// column 20, 1 on column 60, else 40). It neither waits nor restores.
void MessageBox(std::string_view text, int position);
// The same box for work under way that takes it away again by itself ("Reading
// directory..."): drawn at once, never exploding, since the animation would only make
// the work wait.
void ProgressBox(std::string_view text, int position);
