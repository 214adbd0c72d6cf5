#include "core/platform/modules.h"

#include <QDir>
#include <QFileInfo>
#include <iterator>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace platform {

namespace {
// The folder of the binary this code is part of: the application library, or a program that
// holds the services layer itself.
QString ownFolder()
{
#if defined(Q_OS_WIN)
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownFolder), &self))
        return {};
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(self, path, DWORD(std::size(path)));
    if (length == 0 || length >= std::size(path))
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&ownFolder), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
}
} // namespace

QString moduleFile(const QString &name)
{
    static const QString folder = ownFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).absoluteFilePath(moduleFileName(name));
}

} // namespace platform
