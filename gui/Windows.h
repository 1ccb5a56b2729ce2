#pragma once

// The modal windows the main window opens. Each shows its window, waits for
// it to close and hands back what the caller needs.

class QWidget;

namespace tarrik {

class GameSession;

// The level number chosen: `currentLevel` when cancelled or closed.
int showLevelSelectWindow(GameSession& session, int currentLevel, QWidget* parent);
// True when a new level was saved while the editor was open.
bool showLevelEditorWindow(GameSession& session, QWidget* parent);
void showSchemeDesignerWindow(GameSession& session, QWidget* parent);
// True when closed with 确定; the chosen names are then in session.names().
bool showSchemeChooserWindow(GameSession& session, QWidget* parent);
void showAboutWindow(GameSession& session, QWidget* parent);

}  // namespace tarrik
