#include "document/command_list.h"
#include "document/command_table.h"

void RegisterFrameCommands(CommandTable& table)
{
    (void)table;
}
