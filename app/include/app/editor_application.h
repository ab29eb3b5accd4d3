#pragma once
// The editor program's application object: its menu bar and status line, the hidden clipboard
// window, and the commands that belong to the application rather than to a window (New, Open,
// Change dir, Calculator, Show clipboard, Save all, Close all).
#include <string_view>
#include <vector>

#include "editor/editor_window.h"
#include "platform/program.h"

namespace app {

class EditorApplication : public platform::Program {
public:
    explicit EditorApplication(platform::Backend& backend);
    ~EditorApplication() override;

    void handleEvent(platform::Event& event) override;
    void outOfMemory() override;
    void writeRecoveryFiles(std::vector<std::string>& report) override;

    // A new editor window covering the desktop, for a file or (empty name) untitled; nullptr
    // when none was inserted (no memory, or the file could not be read).
    editor::EditorWindow* openEditor(std::string_view fileName, bool visible);
    // The desktop's windows, front to back (the order questions are asked in).
    std::vector<platform::Window*> windowsFrontToBack() const;
    void saveAll();
    void closeAll();

    editor::EditorWindow* clipboardWindow = nullptr;

private:
    void openFile();
    void changeDirectory();
    void showClipboard();
};

}  // namespace app
