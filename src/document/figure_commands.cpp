#include "document/command_list.h"
#include "document/command_table.h"

void RegisterFigureCommands(CommandTable& table)
{
    (void)table;
}
