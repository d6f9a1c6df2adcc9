#pragma once
// The guide's pictures of the cue grid window ("Пульт") and the control map
// window, with pads and mappings as a show would have them.
#include <functional>

class QImage;

void LiveControlPictures(const std::function<void(const QImage&, const char*)>& save);
