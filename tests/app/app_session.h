#pragma once
// The whole application on a headless terminal, in a scratch directory that is also the working
// directory while it lives, and a check of the screen against a full redraw.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/editor_application.h"
#include "editor/search_state.h"
#include "platform/cp437.h"
#include "platform/headless_backend.h"

namespace test_support {

struct AppSession {
    platform::HeadlessBackend term;
    std::unique_ptr<app::EditorApplication> app;
    std::filesystem::path dir;
    std::filesystem::path savedCwd;

    explicit AppSession(platform::Point size = {80, 25}) : term(size) {
        char tmpl[] = "/tmp/lorapad-app-XXXXXX";
        dir = mkdtemp(tmpl);
        savedCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        editor::editorFlags = editor::initialEditorFlags;
        app = std::make_unique<app::EditorApplication>(term);
    }
    ~AppSession() {
        app.reset();
        std::filesystem::current_path(savedCwd);
        std::filesystem::remove_all(dir);
    }
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;
};

inline std::string gridRow(const platform::ScreenBuffer& s, int y) {
    std::string row;
    for (int x = 0; x < s.size().x; ++x) row += platform::cp437ToUtf8(s.at(x, y).ch);
    return row + '|';
}

// The rows where the screen as drawn differs (in a glyph or a colour) from a full redraw into
// a cleared buffer; empty when they agree. The redrawn screen stays, so a next step starts from
// a sound screen.
inline std::string differenceFromFullRedraw(platform::Program& app) {
    platform::ScreenBuffer& s = app.screen();
    platform::ScreenBuffer drawn = s;
    platform::Point n = s.size();
    for (int y = 0; y < n.y; ++y)
        for (int x = 0; x < n.x; ++x) s.at(x, y) = platform::Cell{'?', 0xEE};
    app.redrawScreen();
    std::ostringstream out;
    for (int y = 0; y < n.y; ++y) {
        bool same = true;
        for (int x = 0; x < n.x; ++x) same = same && drawn.at(x, y) == s.at(x, y);
        if (!same) out << "row " << y << " drawn   " << gridRow(drawn, y) << "\n       redrawn " << gridRow(s, y) << '\n';
    }
    return out.str();
}

}  // namespace test_support
