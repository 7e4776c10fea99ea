// Texts the application derives: its title, and the text of an error box.
#pragma once

#include <QString>
#include <string_view>

// The application title from the executable's path: its file name cut at the first ".", the
// first character kept as it is and the rest lower-cased by the user locale's rules
// ("/opt/LAUNCH.EXE" gives "Launch", "my.tool" gives "My").
QString applicationTitle(std::string_view executablePath);

// An error message as an error box shows it: a "." is added when the text is not empty and its
// last character's code is above that of "." (so "Disk full" gets one, "Done!" does not).
QString errorBoxText(const QString& message);
