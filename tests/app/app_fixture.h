#pragma once
// The whole application on an 80x25 headless terminal, working in a fresh directory of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "app/editor_application.h"
#include "editor/search_state.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"

namespace app_test {

struct HeadlessApp : ::testing::Test {
    platform::HeadlessBackend term{{80, 25}};
    std::unique_ptr<app::EditorApplication> app;
    std::filesystem::path dir;
    std::filesystem::path savedCwd;

    void SetUp() override {
        char tmpl[] = "/tmp/lorapad-app-XXXXXX";
        dir = mkdtemp(tmpl);
        savedCwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        editor::editorFlags = editor::initialEditorFlags;
        app = std::make_unique<app::EditorApplication>(term);
    }
    void TearDown() override {
        app.reset();
        std::filesystem::current_path(savedCwd);
        std::filesystem::remove_all(dir);
    }
    void run() { app->run(); }
    bool shows(std::string_view text) const { return term.screenText().find(text) != std::string::npos; }
    // Visible editor windows but the clipboard's, front to back.
    std::vector<editor::EditorWindow*> editors() const {
        std::vector<editor::EditorWindow*> out;
        for (platform::Window* w : app->windowsFrontToBack())
            if (auto* e = dynamic_cast<editor::EditorWindow*>(w); e && e != app->clipboardWindow) out.push_back(e);
        return out;
    }
};

}  // namespace app_test
