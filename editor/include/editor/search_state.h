#pragma once
// The search state of the whole program: one search text, one replacement and the option word,
// shared by every editor window for as long as the program runs.
#include <cstdint>
#include <string>

namespace editor {

// Bits of editorFlags.
enum : std::uint16_t {
    flagCaseSensitive = 0x0001,
    flagWholeWordsOnly = 0x0002,
    flagPromptOnReplace = 0x0004,
    flagReplaceAll = 0x0008,
    flagDoReplace = 0x0010,  // the last search command was Replace
    flagBackupFiles = 0x0100,
};

constexpr std::size_t maxSearchTextLength = 80;
constexpr std::uint16_t initialEditorFlags = flagPromptOnReplace | flagBackupFiles;  // 0x0104

extern std::string findText;     // at most maxSearchTextLength bytes
extern std::string replaceText;  // at most maxSearchTextLength bytes
extern std::uint16_t editorFlags;

}  // namespace editor
