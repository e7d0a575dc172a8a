/*
 * Turns one help command into calls on the file loader and the viewer, reporting file problems
 * inside the viewer and only owner or viewer failures to the caller.
 */
#include "platform/help/Help.h"

#include "platform/help/HelpFile.h"
#include "platform/help/HelpViewer.h"

#include <string>

namespace pb {

PlatformStatus WinHelp(WindowId owner, std::string_view helpFile, HelpCommand command,
                       uint32_t context) {
    // Comes before the owner check, so the viewer can be closed even when its owner is already
    // gone.
    if (command == HelpCommand::Quit) {
        CloseHelpViewer();
        return PlatformStatus::Ok();
    }
    if (owner != NO_WINDOW && !IsWindow(owner)) {
        return PlatformError{PlatformErrorCode::NoSuchWindow, "the help's owner does not exist"};
    }
    // Read afresh each time, so the viewer always shows the file as it is now.
    const std::string path(helpFile);
    HelpFileResult file = LoadHelpFile(path);
    // Opened even if loading failed, because the viewer is where that failure is shown.
    auto viewer = OpenHelpViewer(owner);
    if (!viewer) {
        return viewer.Error();
    }
    if (!file) {
        ShowHelpMessage(viewer.Value(),
                        "The help file " + path + " cannot be opened: " + file.Error().reason);
    } else if (command == HelpCommand::Index) {
        ShowHelpIndex(viewer.Value(), std::move(file).Value());
    } else {
        ShowHelpTopic(viewer.Value(), std::move(file).Value(), context);
    }
    return PlatformStatus::Ok();
}

} // namespace pb
