#pragma once

class QWidget;

// Shows the program's version.
void info_version(QWidget *app);

// Offers to open the maker's homepage in the web browser.
void info_homepage(QWidget *app);
