#pragma once

#include <QString>

// The folder of the program's data files, found from where the executable lies, so the build
// tree, any install prefix and a moved install all work.
QString resource_dir();
