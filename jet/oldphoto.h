#pragma once
// Finds on this computer the photo that a roster from a Windows PC names.
// A stored path such as "C:\Documents and Settings\sensei\写真\tanaka.jpg",
// "..\photos\a.jpg" or "\\server\share\写真\a.jpg" leads nowhere here; once
// the teacher has copied the roster and its photos, the file is looked for by
// the end of its path under the given folders (the folder of the .mdb, and a
// photo folder the teacher names): the longest end first ("写真\tanaka.jpg",
// then "tanaka.jpg"). The path is split at "\" and "/"; a drive letter, or a
// UNC server and share, is no part of the end. Names are compared as Windows
// compares them, whatever their case, and after NFC normalisation, so that a
// name written decomposed (by a Mac) matches one written composed.

#include <QString>
#include <QStringList>

namespace jet {

enum class PhotoMatch { Found, Ambiguous, Missing };

struct PhotoLookup {
    PhotoMatch match = PhotoMatch::Missing;
    QString path;            // Found: the file
    QStringList candidates;  // Ambiguous: the files that fit equally well, sorted
};

PhotoLookup findOldPhoto(const QString& storedPath, const QStringList& folders);

}  // namespace jet
