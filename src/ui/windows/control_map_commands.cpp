/*
 * Registers a command that stops the laser output; it holds the outputs through a QPointer, so
 * running it after their destruction does nothing and still returns true.
 */
#include "ui/windows/control_map_commands.h"

#include "devices/laser_outputs.h"
#include "document/command_table.h"

#include <QPointer>
#include <QtGlobal>

void RegisterOutsideStop(LaserOutputs& outputs)
{
    Command stop;
    stop.id = QStringLiteral("output.stop");
    stop.text = QT_TRANSLATE_NOOP("TBaseForm", "Остановить лазерный выход");
    stop.run = [p = QPointer<LaserOutputs>(&outputs)](const CommandArgs&) {
        if (p)
            p->stop();
        return true; // stopped, or nothing was running
    };
    Commands().add(std::move(stop));
}
