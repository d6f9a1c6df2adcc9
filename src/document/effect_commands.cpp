#include "document/command_list.h"
#include "document/command_table.h"

void RegisterEffectCommands(CommandTable& table)
{
    (void)table;
}
