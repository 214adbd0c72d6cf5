/*
 * Tests the save and share steps behind every exported document. platform::saveFile asks the
 * registered FileSelection service, here a fake, for a destination. It appends the request's
 * extension when the chosen name lacks it, writes the bytes atomically, and returns the path, or
 * an empty string when the dialog is cancelled; any failure is reduced to one reason by
 * file_write::failureReason. file_names::safe is checked to flatten any text into a single file
 * name. shared_files is checked to keep shared copies in per-share folders until removeOld clears
 * those a day old. Each test installs a local registry with platform::setServices before calling
 * in.
 */
#include "core/platform/file_save.h"
#include "core/platform/platform.h"
#include "core/platform/shared_files.h"
#include "core/util/clock.h"
#include "core/util/failures.h"
#include "core/util/file_names.h"
#include "core/util/file_write.h"

#include "await.h"
#include "failure_text.h"
#include "fake_file_selection.h"
#include "fake_platform_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The save step of every document: dialog, extension, atomic write, and the failure's reason.
class FileSaveTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function: each registry is a local of the test, so the global pointer
    // is cleared before that object goes out of scope.
    void cleanup() { platform::setServices(nullptr); }
    void saveFile_data();
    void saveFile();
    void writeFailureGivesTheBareReason();
    void fileNamesAreNeverPaths_data();
    void fileNamesAreNeverPaths();
    void suggestedNameIsOfferedClean();
    void sharedFilesStayForTheUser();
};

namespace {
// Set as request.appendedNameExists; when the name with the appended extension already exists, the
// save fails with "Bad state: " followed by this text.
const QString kRefusal = QStringLiteral(
    "A report with that extension already exists. Select its full filename in the Save dialog to confirm replacement.");

// Returns an empty array when the file can't be opened, so a missing file never matches the
// non-empty bytes the tests expect.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void FileSaveTest::saveFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("answer");   // relative to a temporary folder; "" = cancelled
    QTest::addColumn<QString>("existing"); // a file there before; "" = none
    QTest::addColumn<bool>("refuse");      // refuse an appended name that exists
    QTest::addColumn<QString>("written");  // relative; "" = nothing
    QTest::addColumn<QString>("reason");   // failureReason(); "" = no failure; "system" = the system's text
    // With no answer the dialog counts as cancelled: no file, no failure, and an empty result.
    QTest::newRow("cancelled") << ".xlsx"
                               << ""
                               << "" << true << ""
                               << "";
    QTest::newRow("workbook saved as chosen") << ".xlsx"
                                              << "march.xlsx"
                                              << "" << true << "march.xlsx"
                                              << "";
    // Only the extension is added to the chosen name, so "march" with ".xlsx" becomes "march.xlsx"
    // in the same folder.
    QTest::newRow("workbook extension appended") << ".xlsx"
                                                 << "march"
                                                 << "" << true << "march.xlsx"
                                                 << "";
    QTest::newRow("document extension appended") << ".docx"
                                                 << "statement"
                                                 << "" << true << "statement.docx"
                                                 << "";
    QTest::newRow("pdf extension appended") << ".pdf"
                                            << "march"
                                            << "" << true << "march.pdf"
                                            << "";
    // The extension is matched without regard to case, so "March.XLSX" is kept and nothing is
    // appended.
    QTest::newRow("upper-case extension kept") << ".xlsx"
                                               << "March.XLSX"
                                               << "" << true << "March.XLSX"
                                               << "";
    // Only the request's extension counts: "march.pdf" for a workbook becomes "march.pdf.xlsx".
    QTest::newRow("another extension gets ours") << ".xlsx"
                                                 << "march.pdf"
                                                 << "" << true << "march.pdf.xlsx"
                                                 << "";
    // The name became "march.pdf" by appending, and that file exists, so the save is refused and
    // the earlier file keeps its content (checked below).
    QTest::newRow("appended name that exists refused")
        << ".pdf"
        << "march"
        << "march.pdf" << true << "" << QStringLiteral("Bad state: ") + kRefusal;
    // With no refusal text set, the appended name simply replaces the existing file.
    QTest::newRow("appended name that exists replaced when asked") << ".pdf"
                                                                   << "march"
                                                                   << "march.pdf" << false << "march.pdf"
                                                                   << "";
    // A name the user typed in full replaces an existing file even when a refusal text is set;
    // only appended names are refused.
    QTest::newRow("chosen name that exists replaced") << ".pdf"
                                                      << "march.pdf"
                                                      << "march.pdf" << true << "march.pdf"
                                                      << "";
    QTest::newRow("missing folder") << ".docx"
                                    << "nowhere/statement.docx"
                                    << "" << true << ""
                                    << "system";
    // "folder" gets ".docx" appended, which names the directory created below, so the write fails
    // with the system's reason.
    QTest::newRow("a folder of that name") << ".docx"
                                           << "folder"
                                           << "" << false << ""
                                           << "system";
}

void FileSaveTest::saveFile()
{
    QFETCH(QString, extension);
    QFETCH(QString, answer);
    QFETCH(QString, existing);
    QFETCH(bool, refuse);
    QFETCH(QString, written);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // "folder.docx" exists for the last row; both folders are part of the expected listing at the
    // end.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.docx")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    if (!existing.isEmpty()) {
        QFile file(dir.filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier report");
    }
    FakeFileSelection dialog;
    // An empty answer stays a null QString, which the fake treats as a cancelled dialog.
    dialog.answer = answer.isEmpty() ? QString() : dir.filePath(answer);
    platform::ServiceRegistry registry;
    // The cast fixes the interface under which the fake is registered, so saveFile finds it as its
    // FileSelection.
    registry.add(static_cast<platform::FileSelection *>(&dialog));
    platform::setServices(&registry);

    const QByteArray bytes = "PK\x03\x04 a document";
    platform::SaveRequest request(QStringLiteral("Save Excel reconciliation statement"),
                                  QStringLiteral("bank_reconciliation_trust_2026_03.xlsx"), extension,
                                  QStringLiteral("Reports"));
    if (refuse)
        request.appendedNameExists = kRefusal;
    QString result;
    QString failure;
    try {
        // Failures of the save arrive here as exceptions, so every failing row passes through the
        // catch below.
        result = testing::await(platform::saveFile(bytes, request));
    } catch (const std::exception &e) {
        failure = file_write::failureReason(e);
        // The system's text varies by platform. The row therefore checks that the exception is a
        // WriteFailure with a non-empty reason, that failureReason gives only that reason, and
        // that the display text keeps the full prefix. It then records "system" to match the row.
        if (reason == u"system") {
            const auto *write = dynamic_cast<const file_write::WriteFailure *>(&e);
            QVERIFY(write);
            QVERIFY(!write->reason().isEmpty());
            QCOMPARE(failure, write->reason());
            QVERIFY(failures::displayText(e).startsWith(QStringLiteral("FileSystemException: Cannot write file")));
            failure = QStringLiteral("system");
        }
    }

    // The dialog is asked exactly once, even on cancel or failure. Its filter is built from the
    // request, e.g. "Reports (*.pdf)" for ".pdf".
    QCOMPARE(dialog.questions.size(), 1);
    QCOMPARE(dialog.questions[0].title, QStringLiteral("Save Excel reconciliation statement"));
    QCOMPARE(dialog.questions[0].suggestedName, QStringLiteral("bank_reconciliation_trust_2026_03.xlsx"));
    QCOMPARE(dialog.questions[0].nameFilters, QStringList{QStringLiteral("Reports (*") + extension + u')'});
    QCOMPARE(failure, reason);
    // A cancelled or failed save returns an empty string, not a partial path.
    QCOMPARE(result, written.isEmpty() ? QString() : dir.filePath(written));
    if (!written.isEmpty())
        QCOMPARE(contentOf(result), bytes);
    else if (!existing.isEmpty())
        QCOMPARE(contentOf(dir.filePath(existing)), QByteArray("earlier report"));
    // Nothing else is left in the folder: no stray or half-written file.
    QStringList expected{QStringLiteral("folder"), QStringLiteral("folder.docx")};
    // The folder listing must equal the two fixture folders, plus the earlier file, plus the
    // written file; anything more would be a leftover temporary file.
    if (!existing.isEmpty())
        expected << existing;
    // A replaced file has the same name as the earlier one and is listed only once.
    if (!written.isEmpty() && written != existing)
        expected << written;
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
}

// Writing into a missing folder throws a WriteFailure carrying the path and the bare system
// reason. failureReason returns only that reason, so a caller's own prefix ("Report could not be
// created: ") is not doubled. A StateError instead gets the "Bad state: " prefix.
void FileSaveTest::writeFailureGivesTheBareReason()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    try {
        file_write::writeFileAtomically(path, "bytes");
        QFAIL("a file was written into a missing folder");
    } catch (const file_write::WriteFailure &e) {
        QCOMPARE(e.path(), path);
        QVERIFY(!e.reason().isEmpty());
        QCOMPARE(e.displayText(),
                 QStringLiteral("FileSystemException: Cannot write file, path = '%1' (%2)").arg(path, e.reason()));
        QCOMPARE(QStringLiteral("Report could not be created: ") + file_write::failureReason(e),
                 QStringLiteral("Report could not be created: ") + e.reason());
    }
    const failures::StateError state(QStringLiteral("The report file was not generated correctly."));
    QCOMPARE(file_write::failureReason(state),
             QStringLiteral("Bad state: The report file was not generated correctly."));
}

// Each row maps a raw name to the single file name safe must return; unsafe characters become "_",
// and unusable names get a fallback or a leading "_".
void FileSaveTest::fileNamesAreNeverPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain name kept") << "Statement_A100 2.pdf"
                                     << "Statement_A100 2.pdf";
    QTest::newRow("letters of other scripts kept")
        << QString::fromUtf16(u"Zoë Ndlovu_Clients.pdf") << QString::fromUtf16(u"Zoë Ndlovu_Clients.pdf");
    // Each slash and each ".." becomes one "_": five slashes and four ".." give the nine
    // underscores.
    QTest::newRow("climbs out of the folder") << "Statement_x/../../../../Users/Public/Desktop/owned.pdf"
                                              << "Statement_x_________Users_Public_Desktop_owned.pdf";
    // The colon and both backslashes each become "_", so no drive or folder survives.
    QTest::newRow("windows separators and drive") << "C:\\Windows\\win.ini"
                                                  << "C__Windows_win.ini";
    QTest::newRow("characters windows refuses") << "a*b?c\"d<e>f|g.pdf"
                                                << "a_b_c_d_e_f_g.pdf";
    // Newline, tab and DEL each become one "_".
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x7f.pdf") << "a_b_c_.pdf";
    QTest::newRow("right-to-left override") << QString::fromUtf16(u"invoice\u202Efdp.exe") << "invoice_fdp.exe";
    // A name with nothing usable left after trimming falls back to "document".
    QTest::newRow("dots only") << ".."
                               << "document";
    QTest::newRow("blank") << "   "
                           << "document";
    // A leading dot is dropped, so the result is never a hidden file.
    QTest::newRow("hidden file") << ".profile"
                                 << "profile";
    QTest::newRow("trailing dots and blanks") << "report. . "
                                              << "report";
    // A reserved device name, alone or before an extension, gets a leading "_". This covers COM
    // and LPT ports 0 to 9 or superscript one to three, even with blanks before the extension.
    QTest::newRow("device name") << "con.pdf"
                                 << "_con.pdf";
    QTest::newRow("device name with digit") << "LPT1"
                                            << "_LPT1";
    QTest::newRow("device name with zero") << "COM0"
                                           << "_COM0";
    QTest::newRow("printer port zero") << "lpt0.docx"
                                       << "_lpt0.docx";
    QTest::newRow("device name with a superscript one")
        << QString::fromUtf16(u"COM\u00B9.pdf") << QString::fromUtf16(u"_COM\u00B9.pdf");
    QTest::newRow("printer port with a superscript two")
        << QString::fromUtf16(u"LPT\u00B2") << QString::fromUtf16(u"_LPT\u00B2");
    QTest::newRow("superscript three") << QString::fromUtf16(u"com\u00B3.xlsx")
                                       << QString::fromUtf16(u"_com\u00B3.xlsx");
    QTest::newRow("console input") << "CONIN$"
                                   << "_CONIN$";
    QTest::newRow("console output with an extension") << "conout$.pdf"
                                                      << "_conout$.pdf";
    QTest::newRow("device name, blanks before the extension") << "CON .pdf"
                                                              << "_CON .pdf";
    QTest::newRow("numbered device, blanks before the extension") << "COM1   .tar.gz"
                                                                  << "_COM1   .tar.gz";
    // These rows mark the limits: a longer word, a two-digit port, superscript four, or "CON"
    // followed by more text is left unchanged.
    QTest::newRow("not a device") << "console.pdf"
                                  << "console.pdf";
    QTest::newRow("a port beyond nine") << "COM10.pdf"
                                        << "COM10.pdf";
    QTest::newRow("a superscript four is no port")
        << QString::fromUtf16(u"COM\u2074.pdf") << QString::fromUtf16(u"COM\u2074.pdf");
    QTest::newRow("a device name inside a word") << "CON LIST.pdf"
                                                 << "CON LIST.pdf";
    // 400 letters plus ".docx" are cut to 145 letters plus ".docx", 150 characters in all, keeping
    // the extension.
    QTest::newRow("long name keeps its extension")
        << QString(400, u'a') + QStringLiteral(".docx") << QString(145, u'a') + QStringLiteral(".docx");
}

void FileSaveTest::fileNamesAreNeverPaths()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(file_names::safe(name), safe);
}

// The suggested name passes through safe before the dialog sees it. With no answer set, the save
// is cancelled and returns an empty string.
void FileSaveTest::suggestedNameIsOfferedClean()
{
    FakeFileSelection dialog;
    platform::ServiceRegistry registry;
    registry.add(static_cast<platform::FileSelection *>(&dialog));
    platform::setServices(&registry);
    platform::SaveRequest request(QStringLiteral("Save PDF"),
                                  QStringLiteral("Statement_x/../../Users/Public/owned.pdf"), QStringLiteral(".pdf"),
                                  QStringLiteral("PDF files"));
    QCOMPARE(testing::await(platform::saveFile("%PDF", request)), QString());
    QCOMPARE(dialog.questions.size(), 1);
    QCOMPARE(dialog.questions[0].suggestedName, QStringLiteral("Statement_x_____Users_Public_owned.pdf"));
}

// A shared file is still there when the share has ended (the folder opened in place of a share
// sheet shows it); the next start removes what is older than a day.
void FileSaveTest::sharedFilesStayForTheUser()
{
    // Starts from an empty root so that the removal counts at the end cover only these shares.
    QDir(shared_files::root()).removeRecursively();
    FakeSharing sharing;
    platform::ServiceRegistry registry;
    registry.add(static_cast<platform::Sharing *>(&sharing));
    platform::setServices(&registry);

    // Two shares with the same name both succeed and must land at different paths (checked below).
    QVERIFY(testing::await(platform::shareFileData("%PDF first", QStringLiteral("Firm_Clients.pdf"),
                                                   QStringLiteral("application/pdf"), QStringLiteral("Clients")))
                .shared);
    QVERIFY(testing::await(platform::shareFileData("%PDF second", QStringLiteral("Firm_Clients.pdf"),
                                                   QStringLiteral("application/pdf"), QStringLiteral("Clients")))
                .shared);
    // Nothing took the third: it stays all the same, where the answer says.
    sharing.refuse = true;
    // A refused share still leaves its file on disk under a safe name. The returned path is the
    // one handed to the Sharing service.
    const platform::SharedFile third = testing::await(platform::shareFileData(
        "x", QStringLiteral("../x/../../escape.docx"), QStringLiteral("application/msword"), QStringLiteral("x")));
    QVERIFY(!third.shared);
    QCOMPARE(sharing.shares.size(), 3);
    QCOMPARE(third.path, sharing.shares[2].path);
    QCOMPARE(sharing.shares[0].data, QByteArray("%PDF first"));
    QCOMPARE(sharing.shares[1].data, QByteArray("%PDF second"));
    QCOMPARE(QFileInfo(sharing.shares[0].path).fileName(), QStringLiteral("Firm_Clients.pdf"));
    QVERIFY(sharing.shares[0].path != sharing.shares[1].path);
    QCOMPARE(QFileInfo(sharing.shares[2].path).fileName(), QStringLiteral("_x_____escape.docx"));
    for (const auto &share : std::as_const(sharing.shares)) {
        // Each in a folder of its own, directly under the root.
        QCOMPARE(QFileInfo(QFileInfo(share.path).path()).path(), shared_files::root());
        QVERIFY(QFileInfo::exists(share.path));
    }
    // Empty data fails before Sharing is reached, so the share count stays at three.
    QCOMPARE(testing::failureOf(platform::shareFileData(QByteArray(), QStringLiteral("empty.pdf"),
                                                        QStringLiteral("application/pdf"), QString())),
             QStringLiteral("Bad state: There is no document to share."));
    QCOMPARE(sharing.shares.size(), 3);

    // Within a day everything stays; a day and more later it goes, folder and all.
    const QDateTime now = QDateTime::currentDateTime();
    // removeOld returns how many shares it removed: none an hour on, all three a day and a minute
    // on. Their folders go too, leaving the root empty.
    QCOMPARE(shared_files::removeOld(now.addSecs(3600)), 0);
    QVERIFY(QFileInfo::exists(sharing.shares[0].path));
    QCOMPARE(shared_files::removeOld(now.addDays(1).addSecs(60)), 3);
    QVERIFY(!QFileInfo::exists(sharing.shares[0].path));
    QVERIFY(!QFileInfo::exists(QFileInfo(sharing.shares[0].path).path()));
    QVERIFY(QDir(shared_files::root()).isEmpty());
}

// Runs the tests without a widget application.
QTEST_GUILESS_MAIN(FileSaveTest)
#include "tst_file_save.moc"
