#pragma once
// Pictures of the real windows for the user guide, taken from the running
// editor (the main window already shown over the whole screen).
#include <QString>

// Writes the guide's pictures into dir; returns the number that could not be written.
int WriteGuidePictures(const QString& dir);

// The timeline's pictures (guide_timeline_pictures.cpp), each handed to save
// with its file name; returns the number that could not be made.
#include <QImage>
#include <functional>
int WriteTimelinePictures(const std::function<void(const QImage&, const char*)>& save);
