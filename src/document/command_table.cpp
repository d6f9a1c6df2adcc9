/*
 * Keeps the commands in the order they were added and finds them by id or control name with a
 * linear search. Texts and bodies can arrive separately, so adding a known id merges the new entry
 * with the old one. Running a command looks it up, tests whether it is enabled and calls its body
 * inside one document batch. Questions go to the host that was set, or else to the headless one
 * the table owns.
 */
#include "document/command_table.h"

#include "document/command_host.h"
#include "document/command_list.h"
#include "document/show_document.h"

#include <QCoreApplication>

QString Command::textTranslated() const
{
    return text ? QCoreApplication::translate("TBaseForm", text) : QString();
}

QString Command::hintTranslated() const
{
    return hint ? QCoreApplication::translate("TBaseForm", hint) : QString();
}

QString Command::stripTextTranslated() const
{
    return stripText ? QCoreApplication::translate("TBaseForm", stripText) : textTranslated();
}

CommandTable::CommandTable() : headless_(std::make_unique<CommandHost>()) {}

CommandTable::~CommandTable() = default;

void CommandTable::add(const char* id, const char* text, std::function<bool(const CommandArgs&)> run,
                       std::function<bool()> enabled)
{
    Command c;
    c.id = QString::fromLatin1(id);
    c.text = text;
    c.run = std::move(run);
    c.enabled = std::move(enabled);
    add(std::move(c));
}

void CommandTable::add(Command command)
{
    for (Command& c : commands_) {
        if (c.id != command.id)
            continue;
        if (!command.run)
            command.run = std::move(c.run);
        if (!command.enabled)
            command.enabled = std::move(c.enabled);
        c = std::move(command);
        return;
    }
    // Growing the vector can move the entries, so a pointer from find() or forControl() must not
    // be kept across an add(). That includes run(): a body must not add commands while it is
    // running.
    commands_.push_back(std::move(command));
}

bool CommandTable::setRun(const QString& id, std::function<bool(const CommandArgs&)> run,
                          std::function<bool()> enabled)
{
    for (Command& c : commands_) {
        if (c.id == id) {
            // Unlike add(), this overwrites both functions: leaving out enabled drops an earlier
            // test.
            c.run = std::move(run);
            c.enabled = std::move(enabled);
            return true;
        }
    }
    return false;
}

const Command* CommandTable::find(const QString& id) const
{
    for (const Command& c : commands_)
        if (c.id == id)
            return &c;
    return nullptr;
}

const Command* CommandTable::forControl(const QString& objectName) const
{
    for (const Command& c : commands_)
        if (c.controls.contains(objectName))
            return &c;
    return nullptr;
}

bool CommandTable::run(const QString& id, const CommandArgs& args) const
{
    const Command* c = find(id);
    if (!c || !c->isEnabled())
        return false;
    // Opened after the checks, so a refused id starts no batch, and held until the body has
    // returned.
    ShowDocument::Batch batch(Document());
    return c->run(args);
}

CommandHost& CommandTable::host() const
{
    return host_ ? *host_ : *headless_;
}

void CommandTable::setHost(CommandHost* host)
{
    host_ = host;
}

CommandTable& Commands()
{
    static CommandTable* table = [] {
        static CommandTable t;
        RegisterAllCommands(t);
        return &t;
    }();
    return *table;
}
