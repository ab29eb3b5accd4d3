#pragma once
// The editor program's application object: its menus, status line, clipboard window and the
// commands that belong to the application rather than to a window.
#include "platform/program.h"

namespace app {

class EditorApplication : public platform::Program {
public:
    explicit EditorApplication(platform::Backend& backend);
    void handleEvent(platform::Event& event) override;
};

}  // namespace app
