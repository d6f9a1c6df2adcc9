#pragma once
// The commands of the tool bars, the menus and the strip's menu, with their
// texts, keys and controls (command_list.cpp), and each area's bodies.
class CommandTable;

void ListMenuCommands(CommandTable& table);  // texts, keys and controls; no bodies
void RegisterFrameCommands(CommandTable& table);  // frame.*, range.*, strip.*
void RegisterFileCommands(CommandTable& table);   // show.*, frame.openInsert, frame.save, settings.*
void RegisterEditCommands(CommandTable& table);   // edit.undo, edit.redo, view.refresh
void RegisterFigureCommands(CommandTable& table); // figure.*
void RegisterEffectCommands(CommandTable& table); // effects.*, beam.*, playback.*, output.*

// All of the above, in that order.
void RegisterAllCommands(CommandTable& table);
