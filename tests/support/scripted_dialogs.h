#pragma once
// Answers the program's dialogs and message boxes from a script and records
// what was asked.
#include "ui/toolkit/dialogs.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

struct AskedMessage {
    MessageKind kind;
    QString text;
    QList<MessageButton> buttons;
};

class ScriptedDialogs final : public DialogService {
public:
    ScriptedDialogs() { SetDialogService(this); }
    ~ScriptedDialogs() override { SetDialogService(nullptr); }

    // Queue the answer to the next file dialog: a path, or nullopt to cancel; a
    // save dialog also takes the filter (empty: the one it showed first).
    void answerFile(std::optional<QString> path, QString filter = {})
    {
        files.push_back({std::move(path), std::move(filter)});
    }
    // Queue the button that the next message box returns (Ok when nothing is queued).
    void answerMessage(MessageButton button) { buttons.push_back(button); }
    // Queue the answer to the next colour dialog: a colour, or nullopt to cancel
    // (also when nothing is queued).
    void answerColour(std::optional<QColor> colour) { colours.push_back(colour); }

    std::optional<QString> openFile(QWidget*, const FileDialog& d) override { return nextFile(d, nullptr); }
    std::optional<QString> saveFile(QWidget*, const FileDialog& d, QString* selectedFilter) override
    {
        return nextFile(d, selectedFilter);
    }
    MessageButton message(QWidget*, MessageKind kind, const QString& text, const QList<MessageButton>& b) override
    {
        messages.push_back({kind, text, b});
        if (buttons.empty())
            return b.value(0, MessageButton::Ok);
        const MessageButton answer = buttons.front();
        buttons.pop_front();
        return answer;
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor& initial, const QString& title) override
    {
        colourDialogs.push_back({initial, title});
        if (colours.empty())
            return std::nullopt;
        const std::optional<QColor> answer = colours.front();
        colours.pop_front();
        return answer;
    }
    void runModal(QDialog* dialog) override
    {
        modals << dialog->objectName();
        if (onModal)
            onModal(dialog);
    }

    struct FileAnswer {
        std::optional<QString> path;
        QString filter;
    };
    std::deque<FileAnswer> files;
    std::deque<MessageButton> buttons;
    QList<FileDialog> fileDialogs; // every file dialog shown, as it was shown
    QList<AskedMessage> messages;
    QStringList modals;
    std::deque<std::optional<QColor>> colours;
    struct ColourDialog {
        QColor initial;
        QString title;
    };
    QList<ColourDialog> colourDialogs; // every colour dialog shown, as it was shown
    std::function<void(QDialog*)> onModal;

private:
    std::optional<QString> nextFile(const FileDialog& d, QString* selectedFilter)
    {
        fileDialogs.push_back(d);
        if (files.empty())
            return std::nullopt;
        const std::optional<QString> path = files.front().path;
        if (selectedFilter && !files.front().filter.isEmpty())
            *selectedFilter = files.front().filter;
        files.pop_front();
        return path;
    }
};
