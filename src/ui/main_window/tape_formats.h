#pragma once
// The window's dialogs take their filters from the document's show formats.
#include "document/show_formats.h"
