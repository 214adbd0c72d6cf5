#include "core/office/office_libraries.h"
#include "core/platform/lazy_library.h"
#include "core/platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

// Libraries loaded on first use: where the application's modules are looked for, which paths are
// loaded at all, and what a caller is told when one cannot be.
class LazyLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void modulesAreBesideTheApplicationLibrary();
    void loadsAnAbsolutePathOnFirstUse();
    void refusals_data();
    void refusals();
    void officeLibrariesLoadOnFirstUse();
};

namespace {
// The file Qt Core was loaded from, a library every test program has.
QString qtCoreFile()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&qVersion), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

// Whether the process has loaded a library whose file name starts with `prefix`.
bool loaded(const QByteArray &prefix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/" + prefix);
}
} // namespace

void LazyLibraryTest::modulesAreBesideTheApplicationLibrary()
{
    // The test programs sit in the build folder, the application library in its data folder.
    const QString expected = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data"));
    const QFileInfo module(platform::moduleFile(QStringLiteral("kestova_example")));
    QVERIFY(module.isAbsolute());
    QCOMPARE(module.absolutePath(), expected);
    QCOMPARE(module.fileName(), QStringLiteral("libkestova_example.so"));
    QVERIFY(QFileInfo::exists(QDir(expected).absoluteFilePath(QStringLiteral("libapp.so"))));
}

void LazyLibraryTest::loadsAnAbsolutePathOnFirstUse()
{
    const QString file = qtCoreFile();
    QVERIFY(QFileInfo(file).isAbsolute());
    platform::LazyLibrary library(file);
    QString error;
    auto *version = library.function<const char *()>("qVersion", &error);
    QVERIFY2(version, qPrintable(error));
    QCOMPARE(QByteArray(version()), QByteArray(qVersion()));
}

void LazyLibraryTest::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("symbol");
    QTest::addColumn<QString>("reason");

    static QTemporaryDir folder;
    const QString notALibrary = folder.filePath(QStringLiteral("libnot.so"));
    QFile text(notALibrary);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();

    QTest::newRow("missing file") << folder.filePath(QStringLiteral("libmissing.so")) << QByteArray("qVersion")
                                  << QStringLiteral("no library at ");
    // The search path would find it; a bare name must never be looked up there (nor in the
    // working folder, where a planted library could wait).
    QTest::newRow("bare name") << QFileInfo(qtCoreFile()).fileName() << QByteArray("qVersion")
                               << QStringLiteral("no library at ");
    QTest::newRow("relative path") << QStringLiteral("data/libapp.so") << QByteArray("qVersion")
                                   << QStringLiteral("no library at ");
    QTest::newRow("not a library") << notALibrary << QByteArray("qVersion") << QStringLiteral("libnot.so");
    QTest::newRow("missing symbol") << qtCoreFile() << QByteArray("kestova_no_such_entry")
                                    << QStringLiteral(" lacks kestova_no_such_entry");
}

void LazyLibraryTest::refusals()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, symbol);
    QFETCH(QString, reason);
    platform::LazyLibrary library(path);
    // Asked twice: a library that could not be loaded stays refused, with the same reason.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString error;
        QVERIFY(!library.resolve(symbol.constData(), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
}

void LazyLibraryTest::officeLibrariesLoadOnFirstUse()
{
    // This program links neither library itself, so only the first use loads them.
    QVERIFY(!loaded("libzip.so"));
    QVERIFY(!loaded("libxlsxwriter.so"));
    const office::ZipFunctions &zip = office::zipLibrary();
    QVERIFY(zip.zip_open_from_source && zip.zip_strerror);
    QVERIFY(loaded("libzip.so"));
    const office::XlsxFunctions &xlsx = office::xlsxLibrary();
    QVERIFY(xlsx.workbook_new_opt && xlsx.worksheet_write_string);
    QVERIFY(loaded("libxlsxwriter.so"));
    // Loaded once: the same tables again.
    QCOMPARE(&office::zipLibrary(), &zip);
    QCOMPARE(&office::xlsxLibrary(), &xlsx);
}

QTEST_GUILESS_MAIN(LazyLibraryTest)
#include "tst_lazy_library.moc"
