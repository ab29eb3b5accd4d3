#pragma once
// The hook through which every editor asks the user something. Editors never show anything
// themselves: they call editorPrompt with a code and one pointer-sized argument and act on the
// command that comes back.
#include <cstdint>

namespace editor {

enum : std::uint16_t {
    promptOutOfMemory = 0,      // info: null
    promptReadError = 1,        // info: std::string* the editor's fileName
    promptWriteError = 2,       // info: std::string* fileName
    promptCreateError = 3,      // info: std::string* fileName
    promptSaveModified = 4,     // info: std::string* fileName
    promptSaveUntitled = 5,     // info: std::string* fileName (empty)
    promptSaveAs = 6,           // info: std::string* fileName, which the prompt may overwrite
    promptFind = 7,             // info: FindDialogData*, which the prompt may overwrite
    promptSearchFailed = 8,     // info: null
    promptReplace = 9,          // info: ReplaceDialogData*, which the prompt may overwrite
    promptReplaceConfirm = 10,  // info: not a pointer; column in the low 16 bits, line above
    promptChangedOnDisk = 11,   // info: std::string* fileName
};

using EditorPrompt = std::uint16_t (*)(std::uint16_t code, void* info);

// Answers every code with cmdCancel and shows nothing.
std::uint16_t silentEditorPrompt(std::uint16_t code, void* info);

// Starts as silentEditorPrompt; the application installs its own.
extern EditorPrompt editorPrompt;

// Packs a screen position for promptReplaceConfirm into the info argument, and back.
void* packScreenPosition(std::int16_t column, std::int16_t line);
void unpackScreenPosition(void* info, std::int16_t& column, std::int16_t& line);

}  // namespace editor
