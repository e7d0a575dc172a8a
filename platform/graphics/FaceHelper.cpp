// The face helper: the program starts it from its helper folder at start-up to read fontconfig's
// set-up and match the screens' faces while the program connects to the display, and reads the
// answers from its standard output.

#include "platform/graphics/FaceMatching.h"

#include <unistd.h>

int main() {
    // Ends at once: the answers are written, and fontconfig's caches go with the process.
    _exit(pb::WriteScreenFaceChoices(STDOUT_FILENO) ? 0 : 1);
}
