#pragma once
// The editor program's application object: its menu bar and status line, the hidden clipboard
// window, and the commands that belong to the application rather than to a window (New, Open,
// Change dir, Calculator, Show clipboard, Save all, Close all). It keeps the timed recovery
// copies of modified texts in the user's recovery directory from its quiet moments, and offers
// back the copies an earlier lorapad left: on opening a file with a newer copy, and at start-up
// for untitled texts and files not named on the command line.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "editor/editor_window.h"
#include "editor/recovery_store.h"
#include "platform/program.h"

namespace app {

class EditorApplication : public platform::Program {
public:
    explicit EditorApplication(platform::Backend& backend);
    ~EditorApplication() override;

    void handleEvent(platform::Event& event) override;
    void outOfMemory() override;
    void writeRecoveryFiles(std::vector<std::string>& report) override;
    std::uint64_t quietWorkDue(std::uint64_t now) override;
    void quietWork() override;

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
    template <class F>
    void forEachDocument(F&& f) const;
    // A copy of the file newer than it, left by a lorapad that no longer runs, offered before
    // the file opens: its window when restored; `cancelled` when the user chose Cancel (or the
    // copy could not be restored), and nothing is to open.
    editor::EditorWindow* offerLeftCopy(std::string_view name, bool& cancelled);
    // The copies left for untitled texts and for files not among `named`, offered in one box.
    void offerLeftCopies(const std::vector<std::string>& named);
    editor::EditorWindow* restoreCopy(const editor::LeftCopy& left);

    std::vector<FileArgument> startFiles_;
    std::string startInput_;
    std::unique_ptr<editor::RecoveryStore> recovery_;
    editor::RecoveryStore* replacedStore_ = nullptr;
    bool leftCopiesOffered_ = false;
};

}  // namespace app
