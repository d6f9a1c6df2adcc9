#include "document/command_list.h"
#include "document/command_table.h"

void RegisterFileCommands(CommandTable& table)
{
    (void)table;
}
