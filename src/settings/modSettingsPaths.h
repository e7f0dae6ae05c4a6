#pragma once

// The paths the settings window stores (report files, the logo, the backup folders) are
// read by the till they belong to, which may be another computer than this one (a Windows
// till beside this Linux monitor): a stored path is the path on the till that reads it.
// A file or folder chosen here therefore never silently replaces another computer's path
// to a file of the same name.

#include <QString>

// The last part of a path written with either separator ("C:\Vela\logo.bmp" and
// "/srv/vela/logo.bmp" both give "logo.bmp"); separators at the end are ignored.
QString PathFileName(const QString &path);

// What to store when the user chose `chosen` on this computer where `stored` stood: stored
// when it names a file or folder of the same name (letter case ignored) that this computer
// does not have, i.e. the same file on the till that reads it; otherwise chosen.
QString KeptPath(const QString &stored, const QString &chosen);
