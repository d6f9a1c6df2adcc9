#include "document/command_list.h"
#include "document/command_table.h"

void RegisterEditCommands(CommandTable& table)
{
    (void)table;
}
