#include "app/editor_application.h"

#include "platform/commands.h"
#include "platform/keys.h"

namespace app {

EditorApplication::EditorApplication(platform::Backend& backend) : platform::Program(backend) {}

void EditorApplication::handleEvent(platform::Event& event) {
    // Until the menu bar carries Exit's key.
    if (event.what == platform::eventKeyDown && event.keyDown.keyCode == platform::keyAltX) {
        clearEvent(event);
        endModal(platform::cmdQuit);
        return;
    }
    platform::Program::handleEvent(event);
}

}  // namespace app
