#pragma once
// The standard editor prompt, which the application installs into editorPrompt, and the find
// and replace dialogs with the records they exchange.
//
// standardEditorPrompt answers each prompt code as follows (info as editor_prompt.h lists it):
//   promptOutOfMemory, promptSearchFailed: an Error box with OK; cmdOK, or cmdCancel on Esc.
//   promptReadError, promptWriteError, promptCreateError: the same, naming the file.
//   promptSaveModified, promptSaveUntitled: an Information box with Yes, No and Cancel.
//   promptSaveAs: the save-as file dialog on the file name; cmdFileDialogAccept (800) when a name
//     was accepted (the full path is then in the string), else cmdCancel with it unchanged.
//   promptFind, promptReplace: the dialog run on the record; cmdOK with the record updated, or
//     cmdCancel with the record as it was.
//   promptReplaceConfirm: the replacement question with Yes, No and Cancel, at the top of the
//     desktop, or at its bottom while the cursor's screen line would be covered by it.
// Any other code, and every code while there is no application, answers cmdCancel.
#include <cstdint>
#include <string>

#include "platform/dialog_data.h"
#include "platform/geometry.h"

namespace platform {
class Dialog;
}

namespace editor {

// History list ids of the search and replacement texts (shared by both dialogs) and of the
// save-as name.
constexpr std::uint16_t historyFindText = 10;
constexpr std::uint16_t historyReplaceText = 11;
constexpr std::uint16_t historySaveAsName = 101;

// The find dialog's record: the text to find (at most 80 bytes) and the whole option word, of
// which the dialog shows and changes only flagCaseSensitive and flagWholeWordsOnly.
struct FindDialogData {
    std::string searchText;
    std::uint16_t options = 0;
    // Adds the fields to a record in the order of the dialog's controls.
    void bind(platform::DataRecord& record);
};

// The replace dialog's record: the text to find, its replacement (at most 80 bytes each) and
// the option word, of which the dialog shows the four search bits 0x0001 to 0x0008.
struct ReplaceDialogData {
    std::string searchText;
    std::string newText;
    std::uint16_t options = 0;
    void bind(platform::DataRecord& record);
};

std::uint16_t standardEditorPrompt(std::uint16_t code, void* info);
// The out-of-memory Error box, for the editor's prompt and the application's low-memory check.
std::uint16_t outOfMemoryMessage();

// The dialogs, built (centred when inserted, the focus on the first input line) but not run.
platform::Dialog* createFindDialog();
platform::Dialog* createReplaceDialog();

// Where the replacement question stands, in desktop coordinates, for a desktop of deskSize
// whose top-left cell is at deskOrigin on the screen and a cursor on screen line cursorLine.
platform::Rect replaceConfirmBounds(platform::Point deskOrigin, platform::Point deskSize,
                                    int cursorLine);

}  // namespace editor
