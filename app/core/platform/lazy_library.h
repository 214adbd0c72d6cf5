#pragma once

// A library loaded on its first use instead of with the program, so that start-up does not pay
// for what only a few screens need (the PDF engine, the Office file libraries, the PDF viewer).
// Given an absolute path only: never the working directory or the library search path, so a
// library planted there does not load.
//
//   static platform::LazyLibrary engine(platform::moduleFile(QStringLiteral("kestova_pdf_engine")));
//   QString error;
//   auto *entry = engine.function<const PdfEngine *(int)>("kestova_pdf_engine", &error);
//   if (!entry)
//       throw failures::StateError(QStringLiteral("The PDF engine could not be loaded: ") + error);
//
// Header only, so the host program can use it without linking the application library. Safe
// from any thread: the first call loads, later calls only look the symbol up. The library
// stays loaded until the process ends (its code may still be running on a worker thread).

#include <QFileInfo>
#include <QLibrary>
#include <QString>
#include <mutex>

namespace platform {

class LazyLibrary {
public:
    explicit LazyLibrary(QString absolutePath) : m_path(std::move(absolutePath)) {}
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    const QString &path() const { return m_path; }

    // The symbol's address, loading the library first when needed; null when the library is
    // missing, cannot be loaded or lacks the symbol, with the reason in `error`.
    QFunctionPointer resolve(const char *symbol, QString *error)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_library.isLoaded()) {
            if (!m_loadError.isEmpty()) {
                *error = m_loadError;
                return nullptr;
            }
            const QFileInfo file(m_path);
            if (!file.isAbsolute() || !file.isFile()) {
                // Not remembered: a library installed later may still be loaded.
                *error = QStringLiteral("no library at %1").arg(m_path);
                return nullptr;
            }
            m_library.setFileName(file.absoluteFilePath());
            if (!m_library.load()) {
                m_loadError = m_library.errorString();
                *error = m_loadError;
                return nullptr;
            }
        }
        const QFunctionPointer address = m_library.resolve(symbol);
        if (!address)
            *error = QStringLiteral("%1 lacks %2").arg(QFileInfo(m_path).fileName(), QString::fromLatin1(symbol));
        return address;
    }

    // The symbol as a function of the given type: `function<int(const char *)>("name", &error)`.
    template <typename Signature> Signature *function(const char *symbol, QString *error)
    {
        return reinterpret_cast<Signature *>(resolve(symbol, error));
    }

    // A module's interface: its entry `symbol`, a `const Interface *(int version)`, asked for
    // `version`; null when the entry cannot be had or the module was built for another version
    // (it answers null), with the reason in `error`.
    template <typename Interface> const Interface *entry(const char *symbol, int version, QString *error)
    {
        auto *make = function<const Interface *(int)>(symbol, error);
        if (!make)
            return nullptr;
        const Interface *found = make(version);
        if (!found)
            *error = QStringLiteral("%1 is not of this version of the program").arg(QFileInfo(m_path).fileName());
        return found;
    }

    // Fills a function pointer of a table of a C library's functions, typed from its header:
    // `decltype(&::zip_close) close; library.resolveInto(close, "zip_close", &error);`. False
    // (and the pointer null) when it cannot be resolved.
    template <typename Pointer> bool resolveInto(Pointer &slot, const char *symbol, QString *error)
    {
        slot = reinterpret_cast<Pointer>(resolve(symbol, error));
        return slot != nullptr;
    }

private:
    const QString m_path;
    std::mutex m_mutex;
    QLibrary m_library;
    QString m_loadError;
};

} // namespace platform
