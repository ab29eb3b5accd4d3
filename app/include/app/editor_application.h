#pragma once
// The editor program's application object: its menu bar and status line, the hidden clipboard
// window, and the commands that belong to the application rather than to a window (New, Open,
// Change dir, Calculator, Show clipboard, Save all, Close all).
#include <string>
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
    // A file named on the command line: opened as File Open would, except that a name that
    // does not exist yet gives an empty window with that name, which the first save creates.
    editor::EditorWindow* openNamed(std::string_view name);
    // The names are opened once the event loop runs, so that an error box shows over the drawn
    // screen; afterwards they stand front to back in the order given.
    void openAtStart(std::vector<std::string> names);
    void idle() override;
    // The desktop's windows, front to back (the order questions are asked in).
    std::vector<platform::Window*> windowsFrontToBack() const;
    void saveAll();
    void closeAll();

    editor::EditorWindow* clipboardWindow = nullptr;

private:
    void openFile();
    void changeDirectory();
    void showClipboard();
    void openStartFiles();

    std::vector<std::string> startFiles_;
};

}  // namespace app
