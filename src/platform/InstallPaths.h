#pragma once

#include <QString>

namespace platform {

// Where an installed Vela keeps its shared files (the chime, the schemas and the demo data):
// <prefix>/share/vela, fixed when the program is built.
QString InstalledDataFolder();

// True when the running program is the installed one (it lives in <prefix>/bin). An
// installed program writes nothing beside itself: its files go to the user's data folder.
bool RunsInstalled();

// The folder the program's own files (report logs) are written to: beside the program
// when it runs from a build folder, the user's data folder (~/.local/share/vela-kitchen for
// the monitor) when it runs installed. Needs the application object.
QString ProgramFilesFolder();

} // namespace platform
