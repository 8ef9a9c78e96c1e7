#pragma once

class QMainWindow;

// Builds the main window with its menus, texts, button and f key, ready to be shown.
QMainWindow *build_app();
