// The user's pick in the laser output window's list, forwarded to the outputs
// (which keep it and the device of the last session).
#include "ui/windows/laser_output_form.h"

#include <QListWidget>

void TLaserOutputForm::ListBoxDevicesChange()
{
    const QList<QListWidgetItem*> selected = ListBoxDevices->selectedItems();
    const int row = selected.isEmpty() ? -1 : ListBoxDevices->row(selected.front());
    const auto [kind, index] =
        row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)] : std::pair(LaserDeviceKind::None, -1);
    outputs_.pick(kind, index);
}
