#pragma once
// A test fixture that starts the program's four windows offscreen in a fresh
// temporary working directory, from a clean lasting state.
#include "core/app_settings.h"
#include "state/lasting_state.h"
#include "support/scripted_dialogs.h"
#include "ui/application.h"
#include "ui/main_window/base_form.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AppFixture : public ::testing::Test {
protected:
    // Work that must happen before the windows exist (an INI file to start from).
    virtual void beforeStart() {}

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ResetLastingState();
        // Each test starts without program settings of its own, as on a first start.
        SetAppSettingsFile(dir.filePath(QStringLiteral("orv-animator-settings.ini")));
        beforeStart();
        CreateAppWindows();
        form = BaseForm;
    }
    void TearDown() override
    {
        DestroyAppWindows();
        // Written now, while the folder exists: a later write would make it again.
        AppSettings().sync();
        QDir::setCurrent(previousDir);
    }

    template <class T = QWidget> T* find(const QString& name) const { return FindControl<T>(form, name); }
    // The control of that objectName in window, a test failure when there is none.
    template <class T = QWidget> static T* FindControl(const QWidget* window, const QString& name)
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            ADD_FAILURE() << "no control named " << name.toStdString() << " in " << window->objectName().toStdString();
        return w;
    }
    QString path(const QString& file) const { return dir.filePath(file); }

    QTemporaryDir dir;
    QString previousDir;
    ScriptedDialogs dialogs;
    TBaseForm* form = nullptr;
};
