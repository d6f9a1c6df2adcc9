// The value commands of the bound controls (control_bindings.h): one per
// binding, each taking one whole value in its control's range.
#include "document/command_list.h"
#include "document/command_table.h"
#include "document/control_bindings.h"

void RegisterEffectCommands(CommandTable& table)
{
    const auto& bindings = ControlBindings();
    for (int i = 0; i < int(bindings.size()); ++i) {
        Command c;
        c.id = QString::fromLatin1(bindings[size_t(i)].command);
        c.run = [i](const CommandArgs& args) { return args.size() == 1 && SetBoundValue(i, args.front()); };
        table.add(std::move(c));
    }
}
