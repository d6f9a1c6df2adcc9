#pragma once
// Pictures of the real windows for the user guide, taken from the running
// editor (the main window already shown over the whole screen).
#include <QString>

// Writes the guide's pictures into dir; returns the number that could not be written.
int WriteGuidePictures(const QString& dir);
