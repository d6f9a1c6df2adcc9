#pragma once
// Every command the editor's menus, tool bars, strip menu and keys run, by id
// ("show.open", "frame.copy", "range.morphLinear", "effects.rotate.speed"):
// its texts, keys, icon and the controls that run it, and its body, which runs
// on the store and the document without a window. The menus and tool bars are
// built from this table; the timeline, the cue grid and OSC and MIDI call it.
//
// A command that asks the user something (a file name, whether to save) asks
// the table's host: the editor's window answers with its dialogs, a run
// without a window with the arguments it was given or a refusal.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class CommandHost;

using CommandArgs = QVariantList;

struct Command {
    QString id;
    // Texts in Russian, translated in the main window's context ("TBaseForm"):
    // the menu item's caption and the tool button's hint (either may be empty).
    const char* text = nullptr;
    const char* hint = nullptr;
    // The caption of its item in the strip's menu, when that differs from text.
    const char* stripText = nullptr;
    QList<QKeySequence> shortcuts; // the main menu item's keys, the first shown
    // The keys of its item in the strip's menu, which act from anywhere in the
    // main window too (F5 copies as Ctrl+C does).
    QList<QKeySequence> stripShortcuts;
    // The objectNames of the tool buttons and menu items that run it; a tool
    // button's icon is the tool glyph of its objectName.
    QStringList controls;
    // Runs the command; false when it was refused or did nothing (a command
    // that asked and was cancelled). Empty for a control that has no operation.
    std::function<bool(const CommandArgs&)> run;
    // Whether it may run now (empty: always). A control shows it disabled otherwise.
    std::function<bool()> enabled;

    bool isEnabled() const { return run && (!enabled || enabled()); }
    QString textTranslated() const;
    QString hintTranslated() const;
    QString stripTextTranslated() const; // the strip item's caption (text when it has none of its own)
};

class CommandTable {
public:
    CommandTable();
    ~CommandTable();
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // Adds a command, or, for an id already there, replaces its texts, keys and
    // controls (and its body and enabled test when the new entry has them).
    void add(Command command);
    // The same for a command with only an id, a menu text, a body and an enabled test.
    void add(const char* id, const char* text, std::function<bool(const CommandArgs&)> run,
             std::function<bool()> enabled = {});
    // Gives a listed command its body (and enabled test); false for an unknown id.
    bool setRun(const QString& id, std::function<bool(const CommandArgs&)> run,
                std::function<bool()> enabled = {});

    const Command* find(const QString& id) const;
    // The command a tool button or menu item runs; nullptr when none does.
    const Command* forControl(const QString& objectName) const;
    const std::vector<Command>& all() const { return commands_; }

    // Runs a command by id inside one document batch, so the views hear one
    // `changed`. False for an unknown id, a command without a body, one that
    // may not run now, or a refusal.
    bool run(const QString& id, const CommandArgs& args = {}) const;

    // Who answers questions; the table's own headless host when none is set.
    CommandHost& host() const;
    void setHost(CommandHost* host); // nullptr: back to the headless host

private:
    std::vector<Command> commands_;
    CommandHost* host_ = nullptr;
    std::unique_ptr<CommandHost> headless_;
};

// The editor's one table; every area registers its commands into it the first
// time it is asked for (RegisterAllCommands).
CommandTable& Commands();
