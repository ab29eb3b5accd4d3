#pragma once
// The editor program's application object: its menu bar and status line, the hidden clipboard
// window, and the commands that belong to the application rather than to a window (New, Open,
// Change dir, Calculator, Show clipboard, Save all, Close all).
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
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
    // An untitled window holding text from elsewhere (standard input), marked modified, as a
    // file with those bytes would be held; nullptr, after the out-of-memory message, when the
    // text does not fit.
    editor::EditorWindow* openText(std::string_view bytes);
    // The files are opened once the event loop runs, so that an error box shows over the drawn
    // screen; afterwards they stand front to back in the order given, each cursor where the
    // command line put it. `input` is the text of the one that stands for standard input.
    void openAtStart(std::vector<FileArgument> files, std::string input = {});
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

    std::vector<FileArgument> startFiles_;
    std::string startInput_;
};

}  // namespace app
