// Prints the editor's keys as the Markdown table of the README: one row per editing command,
// with its PC keys and its WordStar keys (control keys and the Ctrl+Q and Ctrl+K pairs), taken
// from the editor's key maps and from the menu bar's keys for the same commands (Alt+Backspace
// is Undo's key in the Edit menu). Exits 1, naming the command, when a map holds a command this
// tool has no description for, so a new key cannot reach the maps without reaching the README.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_menus.h"
#include "editor/commands.h"
#include "editor/text_editor.h"
#include "platform/keys.h"
#include "platform/menu.h"

namespace {

using namespace editor;

constexpr std::uint16_t prefixCommand = 0xFF00;

struct CommandText {
    std::uint16_t command;
    const char* text;
};

// The row order of the table: movement, editing, blocks and the clipboard, search, modes.
constexpr CommandText commandTexts[] = {
    {cmdCursorLeft, "Character left"},
    {cmdCursorRight, "Character right"},
    {cmdWordLeft, "Word left"},
    {cmdWordRight, "Word right"},
    {cmdLineUp, "Line up"},
    {cmdLineDown, "Line down"},
    {cmdLineHome, "Start of line"},
    {cmdLineEnd, "End of line"},
    {cmdPageUp, "Page up"},
    {cmdPageDown, "Page down"},
    {cmdBufferStart, "Start of text"},
    {cmdBufferEnd, "End of text"},
    {cmdNewLine, "New line"},
    {cmdBackspace, "Delete character left (or the selection)"},
    {cmdDeleteChar, "Delete character (or the selection)"},
    {cmdDeleteWord, "Delete word right"},
    {cmdDeleteToLineStart, "Delete to start of line"},
    {cmdDeleteToLineEnd, "Delete to end of line"},
    {cmdDeleteLine, "Delete line"},
    {cmdUndo, "Undo"},
    {cmdStartSelection, "Start selecting (cursor keys extend the selection)"},
    {cmdHideSelection, "Stop selecting, unselect"},
    {cmdCut, "Cut to the clipboard"},
    {cmdCopy, "Copy to the clipboard"},
    {cmdPaste, "Paste from the clipboard"},
    {cmdClear, "Delete the selection"},
    {cmdFind, "Find"},
    {cmdReplace, "Replace"},
    {cmdSearchAgain, "Search again"},
    {cmdToggleInsert, "Insert or overwrite"},
    {cmdToggleAutoIndent, "Automatic indent on or off"},
};

struct Row {
    std::vector<std::string> pcKeys;
    std::vector<std::string> wordStarKeys;
};

// A main-map entry with scan code 0 matches a control character whatever key typed it: name
// the Ctrl+letter and, where a PC key sends the same byte (Backspace, Enter), that key too.
void nameMainEntry(const KeyMapEntry& entry, Row& row) {
    const auto ch = static_cast<std::uint8_t>(entry.keyCode & 0xFF);
    if ((entry.keyCode >> 8) != 0) {
        row.pcKeys.push_back(platform::keyName(entry.keyCode, 0));
        return;
    }
    if (ch >= 1 && ch <= 26) {
        const auto letter = static_cast<char>('A' + ch - 1);
        const auto ctrlCode = static_cast<std::uint16_t>(platform::scanCodeOf(letter) << 8 | ch);
        row.wordStarKeys.push_back(platform::keyName(ctrlCode, 0));
        const std::uint16_t typed = platform::charKeyCode(ch);
        if (typed != ctrlCode) row.pcKeys.push_back(platform::keyName(typed, 0));
        return;
    }
    row.pcKeys.push_back(platform::keyName(platform::charKeyCode(ch), 0));
}

void addOnce(std::vector<std::string>& keys, std::string key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
}

std::string joined(const std::vector<std::string>& keys) {
    std::string s;
    for (const auto& k : keys) {
        if (!s.empty()) s += ", ";
        s += k;
    }
    return s.empty() ? "—" : s;
}

}  // namespace

int main() {
    std::vector<Row> rows(std::size(commandTexts));
    auto rowOf = [&rows](std::uint16_t command) -> Row* {
        for (std::size_t i = 0; i < std::size(commandTexts); ++i)
            if (commandTexts[i].command == command) return &rows[i];
        return nullptr;
    };

    // The key that leads to each prefix map, from the main map's prefix entries.
    std::vector<std::string> prefixNames(keyMaps.size());
    for (const auto& entry : keyMaps[keyStateNone]) {
        if (entry.command < prefixCommand) continue;
        const std::size_t target = entry.command & 0xFF;
        if (target < prefixNames.size()) {
            Row scratch;
            nameMainEntry(entry, scratch);
            prefixNames[target] = scratch.wordStarKeys.empty() ? scratch.pcKeys.front()
                                                               : scratch.wordStarKeys.front();
        }
    }

    bool complete = true;
    for (std::size_t map = 0; map < keyMaps.size(); ++map) {
        for (const auto& entry : keyMaps[map]) {
            if (entry.command >= prefixCommand) continue;
            Row* row = rowOf(entry.command);
            if (row == nullptr) {
                std::fprintf(stderr, "keytable: no description for command %u\n", entry.command);
                complete = false;
                continue;
            }
            if (map == keyStateNone) {
                nameMainEntry(entry, *row);
            } else {
                // Prefix maps are looked up with the letter in upper case.
                const auto ch = static_cast<std::uint8_t>(entry.keyCode & 0xFF);
                row->wordStarKeys.push_back(prefixNames[map] + " " +
                                            platform::keyName(platform::charKeyCode(ch), 0));
            }
        }
    }
    if (!complete) return 1;

    bool any = false;
    for (const auto& row : rows) any = any || !row.pcKeys.empty() || !row.wordStarKeys.empty();
    if (!any) return 0;  // no key maps yet: an empty table

    // The menus' keys for the same commands work in every editor window too.
    const std::unique_ptr<platform::View> bar{app::buildMenuBar({{0, 0}, {80, 1}})};
    if (const auto* menuBar = dynamic_cast<const platform::MenuBar*>(bar.get())) {
        for (const auto& menu : menuBar->menus())
            for (const auto& item : menu.items)
                if (Row* row = item.keyCode != 0 ? rowOf(item.command) : nullptr)
                    addOnce(row->pcKeys, platform::keyName(item.keyCode, 0));
    }

    std::printf("| Action | PC keys | WordStar keys |\n|---|---|---|\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].pcKeys.empty() && rows[i].wordStarKeys.empty()) continue;
        std::printf("| %s | %s | %s |\n", commandTexts[i].text, joined(rows[i].pcKeys).c_str(),
                    joined(rows[i].wordStarKeys).c_str());
    }
    // Shift is read with every movement command, whichever key gave it.
    std::printf(
        "| Select while moving | Shift with a movement key (Shift+Right, Ctrl+Shift+Left, "
        "Shift+End, ...) | Ctrl+K B, then movement keys |\n");
    return 0;
}
