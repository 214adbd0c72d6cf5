#pragma once

// Statements for the document tests: the worked example's rows, rows made by hand, and a
// snapshot of a screen showing them.

#include "fake_file_selection.h"
#include "statement_fixtures.h"
#include "test_env.h"

#include "core/platform/platform.h"
#include "core/platform/shared_files.h"
#include "core/util/clock.h"
#include "core/util/failures.h"
#include "core/util/settings.h"

#include "statements/services/statement_exports.h"
#include "statements/services/statement_lines.h"
#include "statements/services/statement_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <functional>

namespace statement_documents {

inline AccountTransactionsResponse workedExampleReply()
{
    return AccountTransactionsResponse::fromJson(statement_fixtures::workedExample());
}

// The worked example's rows as the screen builds them on 1 March 2024.
inline QList<StatementTransaction> workedExampleRows()
{
    return statement_rows::build(workedExampleReply(), {statement_fixtures::workedExampleNow()});
}

// A row of the given type with a business debit and a business credit.
inline StatementTransaction row(qint64 id, const QString &type, double debit, double credit = 0,
                                const QString &description = QStringLiteral("Fee"))
{
    StatementTransaction r;
    r.id = id;
    r.type = type;
    r.date = QStringLiteral("20240215");
    r.description = description;
    r.businessDebit = debit;
    r.businessCredit = credit;
    return r;
}

inline StatementAccountInfo account(const QString &acno = QStringLiteral("A12"))
{
    StatementAccountInfo a;
    a.acno = acno;
    a.party1 = QStringLiteral("Bank & Co");
    a.party2 = QStringLiteral("J Jones");
    a.address = QStringLiteral("1 Long Street");
    a.tel = QStringLiteral("021 555 0100");
    a.clientReference = QStringLiteral("CR-9");
    a.otherReference = QStringLiteral("OR-7");
    return a;
}

inline StatementSnapshot snapshot(QList<StatementTransaction> rows, StatementAccountInfo info = account(),
                                  statement_rows::Quantities quantities = {})
{
    AccountTransactionsResponse statement;
    statement.account = std::move(info);
    statement.transactions = rows;
    return {statement, std::move(rows), std::move(quantities), QStringLiteral("Drevanti Attorneys")};
}

// Rows of the tests that type a text into one field of a statement (column "field").
inline void typedFields()
{
    QTest::addColumn<QString>("field");
    for (const char *field : {"description", "party1", "party2", "address"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

// A statement of one fee of 250 whose `field` ("description", "party1", "party2" or "address")
// holds `typed`: its account and its lines.
inline std::pair<StatementAccountInfo, QList<statement_lines::Line>> typedInto(const QString &field,
                                                                               const QString &typed)
{
    StatementAccountInfo info = account();
    QString description = QStringLiteral("Fee");
    (field == u"description" ? description
     : field == u"party1"    ? info.party1
     : field == u"party2"    ? info.party2
                             : info.address) = typed;
    return {info, statement_lines::build({row(1, QStringLiteral("FEE"), 250, 0, description)}, {})};
}

// The display text of what `work` throws ("" when it throws nothing).
inline QString failureOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        return failures::displayText(e);
    }
    return QString();
}

inline bool wellFormed(const QString &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the firm's letterhead and bank lines in the settings (one holds a placeholder, one an
// ampersand, both to be printed as stored) and gives them, the letterhead first.
inline QStringList useLetterhead()
{
    Settings settings = Settings::get();
    settings.letterhead = {QStringLiteral("12 Kerk Street"),
                           QStringLiteral("Paarl 7646"),
                           QStringLiteral("E-mail: info@drevanti.test"),
                           QStringLiteral("PO Box 44"),
                           QStringLiteral("Paarl 7620 {{DATE}}"),
                           QStringLiteral("Tel: 021 555 0100"),
                           QStringLiteral("Cell: 082 555 0101")};
    settings.bankingDetails = {QStringLiteral("Bank: First Bank"), QStringLiteral("Account: 620 000 1234"),
                               QStringLiteral("Branch code: 250 655"), QStringLiteral("BIC: FIRBZAJJ & Co")};
    Settings::set(settings);
    return settings.letterhead + settings.bankingDetails;
}

// The test environment with the clock at 1 March 2024 09:00, a save dialog answering a path in
// a temporary folder, the recording launcher and, unless left out, the recording share service.
struct Exports {
    platform::ServiceRegistry registry; // outlives the environment, which lets go of it
    TestEnv env;
    FakeFileSelection files;
    QTemporaryDir dir;

    explicit Exports(bool withSharing = true)
    {
        app_clock::setNowFunction([] { return statement_fixtures::workedExampleNow(); });
        registry.add(&env.secureStore());
        registry.add(static_cast<platform::FileSelection *>(&files));
        if (withSharing)
            registry.add(static_cast<platform::Sharing *>(&env.sharing()));
        registry.add(static_cast<platform::UrlLaunching *>(&env.urlLaunching()));
        platform::setServices(&registry);
        QDir(shared_files::root()).removeRecursively();
    }
    // The save dialog answers this name in the folder ("" = cancel).
    void answer(const QString &name) { files.answer = name.isEmpty() ? QString() : dir.filePath(name); }
    // The bytes of the file an export opened last, which is then removed.
    QByteArray takeOpenedFile()
    {
        const QString path = env.urlLaunching().urls.value(env.urlLaunching().urls.size() - 1).toLocalFile();
        const QByteArray bytes = readFile(path);
        QFile::remove(path);
        return bytes;
    }
};

} // namespace statement_documents
