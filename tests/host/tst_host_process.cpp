// quillmark started as a process: a copy of the program beside a "data" folder that holds one
// of the stand-in application libraries (fake_app/fake_app.cpp), exactly as it is installed.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A file the build made, given relative to this test program's folder.
QString built(const QString &relative)
{
    // Resolves against the test executable's folder, not the working directory, which run()
    // changes.
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

// The tests compare the whole of standard error with this, so on these failure paths the program
// must write nothing else there.
const QByteArray kNoView = "Failed to create view controller.\n";

// The defaults of -1 and CrashExit stay in place when run() gives up on a process that does not
// finish, so exit checks then fail.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray stdErr;
    QList<QByteArray> report;
};

// Everything lives in a temporary folder that is deleted when the object goes, so each test starts
// from a fresh copy.
class Installation {
public:
    // The program in a folder of its own; with `app` (a stand-in's name), its library in data/.
    explicit Installation(const QString &app = {})
    {
        QVERIFY(m_dir.isValid());
        m_program = m_dir.filePath(QStringLiteral("quillmark"));
        QVERIFY(QFile::copy(built(QStringLiteral(KESTOVA_QUILLMARK)), m_program));
        // Makes sure the owner can execute the copied program.
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFile::ExeOwner));
        if (!app.isEmpty())
            placeLibrary(app, m_dir.path());
        m_runtime = m_dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(m_runtime));
        // The runtime folder is made owner-only, as XDG runtime folders are expected to be;
        // XDG_RUNTIME_DIR points here.
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static void placeLibrary(const QString &app, const QString &folder)
    {
        QVERIFY(QDir(folder).mkpath(QStringLiteral("data")));
        QVERIFY(QFile::copy(built(QStringLiteral(KESTOVA_FAKE_APPS_DIR "/%1/libapp.so").arg(app)),
                            folder + QStringLiteral("/data/libapp.so")));
    }

    QString path() const { return m_dir.path(); }

    // Starts the program with the arguments exactly as bytes (not all of them are valid text).
    Run run(const QList<QByteArray> &arguments, const QString &workingDirectory = {})
    {
        const QString reportPath = m_dir.filePath(QStringLiteral("report.txt"));
        QFile::remove(reportPath);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTOVA_FAKE_APP_REPORT"), reportPath);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        // The offscreen platform lets the window open and paint with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // The default is the install folder; neverLoadsALibraryFromTheWorkingDirectory passes
        // another folder.
        process.setWorkingDirectory(workingDirectory.isEmpty() ? m_dir.path() : workingDirectory);
        // QProcess passes its arguments as text; a small launcher passes them on as raw bytes.
        QStringList launch{m_program};
        for (const QByteArray &a : arguments)
            launch << QString::fromLatin1(a.toHex());
        // exec_bytes replaces itself with quillmark, so the exit code and standard error read
        // below are quillmark's own.
        process.setProgram(built(QStringLiteral(KESTOVA_EXEC_BYTES)));
        process.setArguments(launch);
        process.start();
        Run result;
        // It allows 30 s to start and 120 s to finish. On a timeout the process is killed and a
        // default Run is returned.
        if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            qWarning() << "quillmark did not end:" << process.readAllStandardError();
            return result;
        }
        result.exitCode = process.exitCode();
        result.status = process.exitStatus();
        result.stdErr = process.readAllStandardError();
        QFile report(reportPath);
        if (report.open(QIODevice::ReadOnly))
            result.report = report.readAll().split('\n');
        // The last line ends in a newline, so split leaves an empty last element; this drops it
        // and any other blank line.
        result.report.removeAll(QByteArray());
        return result;
    }

private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_runtime;
};

QList<QByteArray> argLines(const QList<QByteArray> &report)
{
    QList<QByteArray> out;
    for (const QByteArray &line : report)
        if (line.startsWith("arg="))
            out << QByteArray::fromHex(line.mid(4));
    return out;
}
} // namespace

class HostProcessTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheWindowAndEndsWhenItCloses()
    {
        Installation installation(QStringLiteral("ok"));
        const Run run = installation.run({});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.stdErr.contains("Failed"), run.stdErr.constData());
        // In order: the application starts with all eight services registered in their order,
        // its view draws its first frame embedded in the hidden "Kestova" window, then the window
        // shows that frame at its place and size; closing it stops the application.
        const QList<QByteArray> expected = {
            "start argc=0",
            "services order=01234567 all=1",
            "first-paint window-visible=0 embedded=1 title=Kestova",
            "on-screen frame=10,10 1280x720 view-fills=1",
            "stop",
        };
        // Comparing the full list checks the order of the steps and that no extra report line
        // appears.
        QCOMPARE(run.report, expected);
    }

    void passesArgumentsInOrder_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("none") << QList<QByteArray>{} << QList<QByteArray>{};
        // The empty argument and the one that looks like a Qt option must both reach the
        // application unchanged and in place.
        const QList<QByteArray> text = {"one", "two words", "M\xC3\xBCller", "\xF0\x9F\x98\x80", "", "-platform"};
        QTest::newRow("text, unchanged and in order") << text << text;
        // A UTF-8-encoded surrogate and a Latin-1 byte are not valid UTF-8. Each becomes empty but
        // keeps its position, so argc is still 4.
        QTest::newRow("invalid text becomes empty in its place")
            << QList<QByteArray>{"first", "\xED\xA0\x80", "M\xFCller", "last"}
            << QList<QByteArray>{"first", "", "", "last"};
    }
    void passesArgumentsInOrder()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QList<QByteArray>, expected);
        Installation installation(QStringLiteral("ok"));
        const Run run = installation.run(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.report.contains("start argc=" + QByteArray::number(expected.size())));
        QCOMPARE(argLines(run.report), expected);
    }

    void endsWithCodeOneWithoutAView_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("started");
        QTest::newRow("no library") << QString() << false;
        QTest::newRow("no entry symbol") << QStringLiteral("no_start") << false;
        QTest::newRow("another contract version") << QStringLiteral("bad_abi") << false;
        QTest::newRow("no root view") << QStringLiteral("no_root") << true;
    }
    void endsWithCodeOneWithoutAView()
    {
        QFETCH(QString, app);
        QFETCH(bool, started);
        Installation installation(app);
        // With one argument, a start that did run reports "start argc=1".
        const Run run = installation.run({"an argument"});
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.stdErr, kNoView);
        QCOMPARE(run.report.contains("start argc=1"), started);
        // No first-paint line means no view was ever drawn.
        QVERIFY(!run.report.contains(QByteArray("first-paint")));
    }

    void neverLoadsALibraryFromTheWorkingDirectory()
    {
        Installation installation; // no data folder beside the program
        QTemporaryDir elsewhere;
        Installation::placeLibrary(QStringLiteral("ok"), elsewhere.path());
        // The working folder has data/libapp.so, but the program must look only beside itself, so
        // it ends with code 1 and no report.
        const Run run = installation.run({}, elsewhere.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.stdErr, kNoView);
        QVERIFY(run.report.isEmpty());
    }

    // The real program and application library, up to the first frame: the libraries that only
    // documents, Office files, printing, the statement's PDF viewer and requests need are not
    // loaded yet.
    void firstFrameLoadsNoDocumentLibraries()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // HOME and the XDG folders are pointed into a temporary folder, so the user's own settings
        // and caches cannot affect what gets loaded.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("runtime")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTOVA_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        process.setProcessEnvironment(env);
        process.setProgram(built(QStringLiteral(KESTOVA_QUILLMARK)));
        process.start();
        QVERIFY(process.waitForStarted(30000));
        QByteArray said;
        // The accumulated buffer matters because the marker line may arrive across several reads;
        // the macro polls until the marker appears or 120 s pass.
        QTRY_VERIFY_WITH_TIMEOUT((said += process.readAllStandardError()).contains("quillmark: first frame"), 120000);
        // The mappings are read while the process is still alive at its first frame, before it is
        // killed.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        process.kill();
        process.waitForFinished();
        // This checks that the application library is present, so that the absence checks below
        // run against a real start.
        QVERIFY2(mapped.contains("/libapp.so"), "the application library is not loaded");
        for (const QByteArray name : {"/libpoppler", "/libQt6Pdf", "/libQt6PrintSupport", "/libzip.so",
                                      "/libxlsxwriter.so", "/libcrypto.so", "/libQt6Network"})
            QVERIFY2(!mapped.contains(name), name.constData());
    }
};

QTEST_GUILESS_MAIN(HostProcessTest)
#include "tst_host_process.moc"
