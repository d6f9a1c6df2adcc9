#pragma once
// The laser output window's number fields in one table, in the form of the
// editor's control bindings (document/control_bindings.h): each field by its
// control's objectName, with its caption, the key it is kept under in the
// program's settings (group "LaserOutput/"), the whole values it takes and its
// form (its value before anything was kept). The window builds its fields, loads
// and saves them and makes each take effect only whole from this table.
#include <QString>

#include <vector>

struct OutputFieldBinding {
    const char* control; // the objectName of the field
    const char* caption; // its label, translated in the window's context ("TLaserOutputForm")
    const char* key;     // the program's settings key under "LaserOutput/"
    int min, max;        // the whole values it takes
    int form;            // its value before anything was kept
};

// The table, in the order the window lays the fields out (two to a row).
const std::vector<OutputFieldBinding>& OutputFieldBindings();
// The binding of a field by its control's objectName; nullptr when none.
const OutputFieldBinding* OutputFieldBindingOf(const QString& control);
