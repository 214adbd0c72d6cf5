// Every test program keeps the standard locations it writes to (the cache with its shared files,
// the data folder with the preferences, the state folder) in a folder of its own, set before main() runs,
// whoever starts the program: CTest, a debugger, or a developer's shell whose HOME and XDG
// folders are the user's own. A test that clears the shared files therefore clears its own.
//
// Linked into every test program (kestova_test_support carries it as an interface source, and
// tst_services_alone lists it), so a new test program has it without asking. On Linux and the
// other XDG systems the folder is a temporary one under the temporary folder (TMPDIR: CTest gives
// each test its own), removed at exit; elsewhere Qt's test mode keeps the locations apart from the
// user's.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

class TestLocations {
public:
    TestLocations()
    {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
        m_root.emplace(QDir::tempPath() + QStringLiteral("/kestova-test-XXXXXX"));
        if (!m_root->isValid()) {
            std::fprintf(stderr, "No temporary folder for the test's locations: %s\n",
                         qPrintable(m_root->errorString()));
            std::abort();
        }
        // The folders the program writes to. The configuration folder is only read (by Qt and
        // fontconfig) and stays the user's: fontconfig pointed at an empty one leaks an allocation.
        for (const char *name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const QString folder = m_root->filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(folder);
            qputenv(name, QFile::encodeName(folder));
        }
#else
        QStandardPaths::setTestModeEnabled(true);
#endif
    }

private:
    std::optional<QTemporaryDir> m_root;
};

const TestLocations testLocations;

} // namespace
