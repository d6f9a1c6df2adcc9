#pragma once
// The last eight shows opened or saved, newest first, kept in the program's
// settings (a name that is not valid UTF-8 as its bytes).
#include <QString>
#include <QStringList>

inline constexpr int RecentShowCount = 8;

QStringList RecentShows();
void StoreRecentShows(const QStringList& files);
// Puts the show's absolute path first (a relative one is of the working folder).
void NoteRecentShow(const QString& path);
