#include "platform/graphics/FontEngine.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/StartUp.h"

#include <iostream>

int main() {
    // fontconfig reads its set-up while SDL connects to the display and makes the window. First
    // thing, while the program has one thread: the set-up then runs in a copy of the process.
    pb::FontEngine::PrepareInBackground();
    pb::PlatformResult<std::unique_ptr<pb::Backend>> backend = pb::CreateSdlBackend();
    if (!backend) {
        std::cerr << "pacebook: the main window cannot be made: " << backend.Error().message
                  << '\n';
        return EXIT_WINDOW_CREATION_FAILED;
    }
    return RunPaceBook(std::move(backend).Value());
}
