#include "platform/graphics/FontEngine.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/StartUp.h"

#include <iostream>

int main() {
    // The screens' faces are matched while SDL connects to the display and makes the window, in
    // the face helper; first thing, while the program has one thread, so that a copy of the
    // process can do it where the helper is missing.
    pb::FontEngine::PrepareInBackground();
    pb::PlatformResult<std::unique_ptr<pb::Backend>> backend = pb::CreateSdlBackend();
    if (!backend) {
        std::cerr << "pacebook: the main window cannot be made: " << backend.Error().message
                  << '\n';
        return EXIT_WINDOW_CREATION_FAILED;
    }
    return RunPaceBook(std::move(backend).Value());
}
