/*
 * Opens shared libraries on demand and looks up entry functions in them. OwnModuleEntry keeps each
 * opened library in a map under its module name, so a later call for that module goes straight to
 * the lookup. One lock is held for the whole call, so two threads that ask for the same module
 * load it once.
 */
#include "core/own_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#ifndef ORV_MODULE_DIR_FROM_PROGRAM
#define ORV_MODULE_DIR_FROM_PROGRAM "../lib/orv-animator/modules"
#endif

namespace {
struct OpenModules {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<QLibrary>> byName;
};

OpenModules& Modules()
{
    static OpenModules modules;
    return modules;
}

// Where the running program is: the build keeps its modules beside it, an
// installation in the library folder named relative to it.
QString ProgramFolder()
{
    // The link leads to the executable itself; Qt's answer serves only where the link cannot be
    // read.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    return target.isEmpty() ? QCoreApplication::applicationDirPath() : QFileInfo(target).absolutePath();
}
} // namespace

OwnModuleEntryFunction OwnModuleEntry(const char* module, const char* entry, QString* error)
{
    OpenModules& modules = Modules();
    const std::lock_guard guard(modules.lock);
    // A new name gets an empty entry here, filled once a library loads. On failure the entry is
    // erased, which ends this reference, so the function returns right after.
    std::unique_ptr<QLibrary>& library = modules.byName[module];
    if (!library) {
        const QString file = QString::fromLatin1(module) + QStringLiteral(".so");
        const QDir program(ProgramFolder());
        const QStringList places{program.filePath(file),
                                 program.filePath(QStringLiteral(ORV_MODULE_DIR_FROM_PROGRAM "/") + file)};
        QString why;
        for (const QString& place : places) {
            if (!QFileInfo::exists(place))
                continue;
            auto candidate = std::make_unique<QLibrary>(place);
            if (candidate->load()) {
                library = std::move(candidate);
                break;
            }
            // A file that does not open does not end the search: the next place is still tried,
            // and the last reason is kept.
            why = candidate->errorString();
        }
        if (!library) {
            // An empty reason means that neither place had the file, which tells "not found" from
            // "does not open".
            if (error)
                *error = why.isEmpty()
                    ? QCoreApplication::translate("OwnModule", "Модуль %1 не найден рядом с программой").arg(file)
                    : QCoreApplication::translate("OwnModule", "Модуль %1 не открывается: %2").arg(file, why);
            modules.byName.erase(module); // looked for again next time
            return nullptr;
        }
    }
    const QFunctionPointer found = library->resolve(entry);
    if (!found && error)
        *error = QCoreApplication::translate("OwnModule", "В модуле %1 нет входа %2")
                     .arg(QString::fromLatin1(module), QString::fromLatin1(entry));
    // The returned type carries no signature, so the caller must cast it to the entry's real one
    // before the call.
    return reinterpret_cast<OwnModuleEntryFunction>(found);
}
