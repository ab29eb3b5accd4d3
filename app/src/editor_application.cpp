/*
 * Runs the editor's windows on top of the platform's Program: it opens, saves and closes them on
 * command and keeps recovery copies of their texts. The constructor sets up the memory limits, the
 * prompt hook, the recovery store and the hidden clipboard window, and the destructor takes the
 * hooks back before the windows go. Files from the command line wait in startFiles_ until idle has
 * asked about copies left behind; each is then opened through openNamed or openText. Message boxes
 * run event loops of their own that can re-enter idle, so the start list is emptied before one can
 * appear.
 */
#include "app/editor_application.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <typeinfo>

#include "app/app_menus.h"
#include "app/commands.h"
#include "calculator/calculator_dialog.h"
#include "editor/editor_dialogs.h"
#include "editor/file_names.h"
#include "editor/file_system.h"
#include "platform/chdir_dialog.h"
#include "platform/desktop.h"
#include "platform/dialog_data.h"
#include "platform/file_dialog.h"
#include "platform/format.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/text_stepper.h"

namespace app {
namespace {

// The movable-block area every editor takes its buffer from gets its limits before the
// platform application (and with it the memory manager) starts.
platform::Backend& limitMemory(platform::Backend& backend) {
    platform::MemoryManager& mm = platform::MemoryManager::instance();
    mm.setBudget(platform::MemoryManager::defaultBudget);
    mm.setReserve(platform::MemoryManager::defaultReserve);
    return backend;
}

platform::ProgramBuilders builders() {
    platform::ProgramBuilders b;
    b.menuBar = buildMenuBar;
    b.statusLine = buildStatusLine;
    return b;
}

}  // namespace

// The limits are set while the base class's argument is evaluated, the last moment before
// Program's constructor runs. The store is registered before the clipboard window is made, so that
// its editor already finds it in place.
EditorApplication::EditorApplication(platform::Backend& backend)
    : platform::Program(limitMemory(backend), builders()) {
    for (std::uint16_t cmd : commandsDisabledAtStart) setCommandEnabled(cmd, false);
    editor::editorPrompt = editor::standardEditorPrompt;
    recovery_ = std::make_unique<editor::RecoveryStore>(editor::RecoveryStore::userDirectory());
    replacedStore_ = editor::setRecoveryStore(recovery_.get());
    // The empty name skips the offer of left copies. If no window could be made, the program runs
    // on without a clipboard editor.
    clipboardWindow = openEditor("", false);
    if (clipboardWindow) {
        editor::clipboardEditor = clipboardWindow->documentEditor;
        editor::clipboardEditor->canUndo = false;
    }
}

// Asked before every wait: EditorWindow is final, so its type alone tells an editor's window,
// where a dynamic_cast would walk the bases of every view on the desktop.
template <class F>
void EditorApplication::forEachDocument(F&& f) const {
    if (!desktop) return;
    for (platform::View* v : desktop->subviews()) {
        if (typeid(*v) != typeid(editor::EditorWindow)) continue;
        if (auto* w = static_cast<editor::EditorWindow*>(v); w->documentEditor)
            f(*w->documentEditor);
    }
}

EditorApplication::~EditorApplication() {
    // The platform destroys the windows; nothing may reach them through the hooks meanwhile.
    editor::clipboardEditor = nullptr;
    clipboardWindow = nullptr;
    editor::editorPrompt = editor::silentEditorPrompt;
    // An application that ends, rather than a process that is killed, leaves no copy behind.
    forEachDocument([](editor::DocumentEditor& ed) { ed.discardRecoveryCopy(); });
    // recovery_ is destroyed after this body but before the base class, which destroys the
    // windows: a hook still pointing at the store would then dangle.
    editor::setRecoveryStore(replacedStore_);
}

// Returns the restored copy's window in place of the file's, and nullptr when the user cancelled
// the offer, so the caller cannot tell a cancel from a failed open.
editor::EditorWindow* EditorApplication::openEditor(std::string_view fileName, bool visible) {
    if (!desktop) return nullptr;
    bool cancelled = false;
    if (!fileName.empty())
        if (editor::EditorWindow* r = offerLeftCopy(fileName, cancelled); r || cancelled) return r;
    auto* w = new editor::EditorWindow(desktop->getExtent(), fileName, 0);
    if (!visible) w->hide();
    return insertWindow(w);
}

editor::EditorWindow* EditorApplication::openNamed(std::string_view name) {
    const std::optional<std::string> path = editor::fullPath(name);
    struct stat st {};
    // errno is read only after stat has failed, which the order of the tests ensures. Only a path
    // reported as missing goes on below; one that exists, cannot be resolved or fails for another
    // reason takes openEditor's way.
    if (!desktop || !path || editor::fileSystem().stat(path->c_str(), &st) == 0 || errno != ENOENT)
        return openEditor(name, true);
    bool cancelled = false;
    if (editor::EditorWindow* r = offerLeftCopy(*path, cancelled); r || cancelled) return r;
    auto* w = new editor::EditorWindow(desktop->getExtent(), "", 0);
    w->documentEditor->fileName = *path;
    // No file was there: one that another program makes meanwhile is a change on disk.
    w->documentEditor->diskStamp = editor::DiskStamp{};
    return insertWindow(w);
}

editor::EditorWindow* EditorApplication::openText(std::string_view bytes) {
    if (!desktop) return nullptr;
    auto* w = new editor::EditorWindow(desktop->getExtent(), "", 0);
    editor::DocumentEditor* e = w->documentEditor;
    // A failed load is kept as an invalid editor instead of being reported here, and insertWindow
    // then turns the window away. An editor that is already invalid is not given the text.
    if (e->isValid) e->isValid = e->loadUnsavedText(bytes);
    return insertWindow(w);
}

void EditorApplication::openAtStart(std::vector<FileArgument> files, std::string input) {
    startFiles_ = std::move(files);
    startInput_ = std::move(input);
}

void EditorApplication::idle() {
    platform::Program::idle();
    if (!leftCopiesOffered_) {
        // Set before the box opens, or the idle calls from its loop would offer the same copies
        // again.
        leftCopiesOffered_ = true;
        // The box runs a loop of its own, which comes back here: the files wait for its answer.
        std::vector<FileArgument> files = std::move(startFiles_);
        startFiles_.clear();
        std::vector<std::string> names;
        for (const FileArgument& f : files)
            if (!f.standardInput) names.push_back(f.name);
        offerLeftCopies(names);
        startFiles_ = std::move(files);
    }
    if (!startFiles_.empty()) openStartFiles();
}

void EditorApplication::openStartFiles() {
    // An error box runs a loop of its own, which comes back here: the list goes first.
    const std::vector<FileArgument> files = std::move(startFiles_);
    const std::string input = std::move(startInput_);
    startFiles_.clear();
    std::vector<editor::EditorWindow*> opened;
    for (const FileArgument& f : files) {
        editor::EditorWindow* w = f.standardInput ? openText(input) : openNamed(f.name);
        if (!w) continue;
        if (f.line > 0 || f.column > 0)
            w->documentEditor->placeCursor(std::max(f.line, 1) - 1, std::max(f.column, 1) - 1);
        opened.push_back(w);
    }
    // Each opened in front of the one before: bringing them forward from the last puts the
    // first named in front and the rest behind it in order.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) (*it)->select();
}

// The desktop keeps its views from back to front, so they are walked in reverse. The result is a
// copy, which lets callers close windows while they go through it.
std::vector<platform::Window*> EditorApplication::windowsFrontToBack() const {
    std::vector<platform::Window*> out;
    if (!desktop) return out;
    const auto& subs = desktop->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* w = dynamic_cast<platform::Window*>(*it)) out.push_back(w);
    return out;
}

// The platform and the windows go first, and an event they have used up no longer arrives as a
// command. What is handled here is cleared so that nobody acts on it twice; other commands return
// early and stay as they were.
void EditorApplication::handleEvent(platform::Event& event) {
    platform::Program::handleEvent(event);
    if (event.what != platform::eventCommand) return;
    switch (event.message.command) {
        case cmdNew: openEditor("", true); break;
        case cmdOpen: openFile(); break;
        case cmdChangeDir: changeDirectory(); break;
        case cmdCalculator: insertWindow(new calculator::CalculatorDialog()); break;
        case cmdShowClipboard: showClipboard(); break;
        case cmdSaveAll: saveAll(); break;
        case cmdCloseAll: closeAll(); break;
        default: return;
    }
    clearEvent(event);
}

void EditorApplication::openFile() {
    std::string name = "*.TXT";
    platform::DataRecord data;
    data.text(name, editor::maxPathLength);
    auto* dialog = new platform::FileDialog("*.TXT", "Open file", "~N~ame", 2, 100);
    if (executeDialog(dialog, &data) != platform::cmdCancel) openEditor(name, true);
}

void EditorApplication::changeDirectory() {
    executeDialog(new platform::ChDirDialog(0, 0), nullptr);
}

void EditorApplication::showClipboard() {
    if (!clipboardWindow) return;
    clipboardWindow->select();
    clipboardWindow->show();
}

// The first save that does not succeed ends the round, and the windows behind it keep their
// changes unsaved.
void EditorApplication::saveAll() {
    for (platform::Window* w : windowsFrontToBack()) {
        auto* ew = dynamic_cast<editor::EditorWindow*>(w);
        if (!ew || !ew->documentEditor || ew->documentEditor->isClipboard()) continue;
        if (ew->documentEditor->modified && !ew->documentEditor->save()) return;
    }
}

void EditorApplication::closeAll() {
    for (platform::Window* w : windowsFrontToBack()) {
        // Left alone because clipboardWindow and clipboardEditor point to it for as long as the
        // application runs.
        if (w == clipboardWindow) continue;
        // The list was taken before the closing began, so a window may be gone by now; this is
        // asked before anything is called on it.
        if (!desktop || desktop->indexOf(w) < 0) continue;
        w->close();
        // A window still on the desktop refused to close: the rest stay too.
        if (desktop->indexOf(w) >= 0) return;
    }
}

void EditorApplication::outOfMemory() { editor::outOfMemoryMessage(); }

// 0 says that no text has a copy due, so the first time found replaces it instead of being
// compared. Times of 5000 and 3000 give 3000.
std::uint64_t EditorApplication::quietWorkDue(std::uint64_t t) {
    std::uint64_t soonest = 0;
    forEachDocument([&](editor::DocumentEditor& ed) {
        if (const auto due = ed.recoveryDue(t))
            soonest = soonest == 0 ? *due : std::min(soonest, *due);
    });
    return soonest;
}

void EditorApplication::quietWork() {
    const std::uint64_t t = now();
    forEachDocument([&](editor::DocumentEditor& ed) {
        if (const auto due = ed.recoverySchedule.due(); due && *due <= t) ed.keepRecoveryCopy(t);
    });
}

namespace {

// Strictly later: equal times give false, so a copy stamped the same as the file is not offered.
// Nanoseconds count only when the seconds agree.
bool newer(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

constexpr std::uint16_t informationYesNoCancel =
    platform::messageInformation | platform::messageYesNoCancel;

}  // namespace

// Three outcomes: a window when the copy was restored, nullptr with cancelled set when nothing is
// to open, and nullptr alone when the caller should go on and open the file.
editor::EditorWindow* EditorApplication::offerLeftCopy(std::string_view name, bool& cancelled) {
    cancelled = false;
    const std::optional<std::string> path = editor::fullPath(name);
    if (!path || !recovery_) return nullptr;
    const std::vector<editor::LeftCopy> left = recovery_->leftCopies();
    struct stat st {};
    const bool exists = editor::fileSystem().stat(path->c_str(), &st) == 0;
    const editor::LeftCopy* newest = nullptr;  // the list runs from the oldest
    // Later matches overwrite earlier ones, which leaves the newest. A file changed since a copy
    // was written rules that copy out.
    for (const editor::LeftCopy& c : left)
        if (c.fileName == *path && (!exists || newer(c.written, st.st_mtim))) newest = &c;
    editor::EditorWindow* restored = nullptr;
    if (newest != nullptr) {
        switch (platform::messageBox("Unsaved changes to %s were recovered. Restore them?", {*path},
                                     informationYesNoCancel)) {
            case cmdYes:
                restored = restoreCopy(*newest);
                cancelled = restored == nullptr;  // the copy stays for another time
                break;
            case cmdNo: recovery_->discard(*newest); break;
            default: cancelled = true; break;
        }
    }
    // Each path that listed the copies comes through here to let them go.
    recovery_->releaseLeft();
    return restored;
}

// Copies of the named files are left out because opening those files asks about them; asking here
// too would put the same question twice. Untitled copies have no path to match and always belong
// here.
void EditorApplication::offerLeftCopies(const std::vector<std::string>& named) {
    if (!recovery_) return;
    std::vector<std::string> namedPaths;
    for (const std::string& n : named)
        if (auto p = editor::fullPath(n)) namedPaths.push_back(*p);
    const std::vector<editor::LeftCopy> left = recovery_->leftCopies();
    std::vector<const editor::LeftCopy*> offered;
    for (const editor::LeftCopy& c : left)
        if (c.fileName.empty() ||
            std::find(namedPaths.begin(), namedPaths.end(), c.fileName) == namedPaths.end())
            offered.push_back(&c);
    if (!offered.empty()) {
        switch (platform::messageBox("Texts from an earlier session were not saved. Open them?", {},
                                     informationYesNoCancel)) {
            case cmdYes:
                for (const editor::LeftCopy* c : offered) restoreCopy(*c);
                break;
            case cmdNo:
                for (const editor::LeftCopy* c : offered) recovery_->discard(*c);
                break;
            default: break;  // kept for the next start
        }
    }
    recovery_->releaseLeft();
}

editor::EditorWindow* EditorApplication::restoreCopy(const editor::LeftCopy& left) {
    const std::optional<editor::RecoveryText> text = recovery_->read(left);
    if (!text || !desktop) return nullptr;
    auto* w = new editor::EditorWindow(desktop->getExtent(), "", 0);
    // Until insertWindow takes the window nobody else owns it, so a failed restore deletes it
    // here.
    if (!w->documentEditor->restoreText(*text)) {
        delete w;
        return nullptr;
    }
    w = insertWindow(w);
    // The copy becomes this lorapad's; where it cannot, the text gets a new one.
    if (w != nullptr && !recovery_->adopt(left, w->documentEditor->recoveryCopy))
        w->documentEditor->recoverySchedule.reset();
    return w;
}

// Goes over the texts twice: first a recovery file for each modified one, with a line in report
// for success or failure, then the timed copies. One failure does not stop the others.
void EditorApplication::writeRecoveryFiles(std::vector<std::string>& report) {
    for (platform::Window* w : windowsFrontToBack()) {
        auto* ew = dynamic_cast<editor::EditorWindow*>(w);
        if (!ew || !ew->documentEditor) continue;
        editor::DocumentEditor* ed = ew->documentEditor;
        if (!ed->modified || ed->isClipboard()) continue;
        // Names go to the terminal outside the screen: none of their bytes may act on it.
        const platform::TextKind locale = platform::localeKind();
        const std::string what = ed->fileName.empty()
                                     ? std::string("untitled text")
                                     : platform::escapeControls(ed->fileName, locale);
        std::string where;
        if (ed->writeRecoveryFile(where))
            report.push_back("lorapad: " + what + " saved in " +
                             platform::escapeControls(where, locale));
        else
            report.push_back("lorapad: " + what + " could not be saved");
    }
    // The timed copies too, for the next start to offer.
    const std::uint64_t t = now();
    forEachDocument([&](editor::DocumentEditor& ed) { ed.keepRecoveryCopy(t); });
}

}  // namespace app
